#include "Simulator/device_library_common/generated_batch.h"

namespace vesko {

std::uint32_t choose_ranked_evaluation(const std::array<std::int32_t, NUM_EVALUATION_KINDS>& ranks,
                                       std::uint32_t proposed_evaluation_id,
                                       std::uint32_t alternative_evaluation_id) {
  const std::int32_t rp =
      proposed_evaluation_id < NUM_EVALUATION_KINDS ? ranks[proposed_evaluation_id] : UNSUPPORTED_EVALUATION;
  const std::int32_t ra = alternative_evaluation_id < NUM_EVALUATION_KINDS ? ranks[alternative_evaluation_id]
                                                                           : UNSUPPORTED_EVALUATION;
  if (rp == UNSUPPORTED_EVALUATION) {
    return ra == UNSUPPORTED_EVALUATION ? to_index(evaluation_identifier::max) : alternative_evaluation_id;
  }
  if (ra == UNSUPPORTED_EVALUATION) {
    return proposed_evaluation_id;
  }
  // Ties go to the proposed kind.
  return rp <= ra ? proposed_evaluation_id : alternative_evaluation_id;
}

}  // namespace vesko
