#ifndef SIMULATOR_DEVICE_LIBRARY_COMMON_GENERATED_BATCH_H
#define SIMULATOR_DEVICE_LIBRARY_COMMON_GENERATED_BATCH_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "Simulator/device_library_common/identifiers.h"
#include "Simulator/device_library_common/topology.h"
#include "Simulator/device_library_common/topology_base.h"
#include "vesko_utility/vesko_assert.h"

namespace vesko {

// The host calls evaluation functions with its own argument lists; the
// library only hands out their addresses.
using evaluation_function = void (*)();

// Specialised in each model's generated device-batch header: `name`, the
// model's literal name, and `evaluation_ranks`, sixteen ranks indexed by
// evaluation_identifier (-1 unsupported, otherwise lower is better).
template <class M>
struct batch_description;

// The rank that marks an evaluation kind the model cannot do.
constexpr std::int32_t UNSUPPORTED_EVALUATION = -1;

// Picks between two evaluation kinds by rank; an id outside the table counts
// as unsupported. Answers the chosen id, or evaluation_identifier::max.
std::uint32_t choose_ranked_evaluation(const std::array<std::int32_t, NUM_EVALUATION_KINDS>& ranks,
                                       std::uint32_t proposed_evaluation_id,
                                       std::uint32_t alternative_evaluation_id);

// One do-nothing function per model and evaluation kind. Each keeps its own
// address in a volatile local, so no two have the same code and no optimiser
// can fold them into one: the host tells the kinds apart by address.
template <class M, unsigned K>
void evaluation_stub() {
  void (*volatile self)() = &evaluation_stub<M, K>;
  static_cast<void>(self);
}

template <class M, unsigned... K>
constexpr std::array<evaluation_function, NUM_EVALUATION_KINDS> make_evaluation_table(
    std::integer_sequence<unsigned, K...>) {
  return {{&evaluation_stub<M, K>...}};
}

// The batch operations that every model generates; device_batch<M> forwards
// its overrides of them here.
template <class M>
struct generated_batch {
  static query_result batch_query_18() {
    VESKO_ASSERT(0);
    return 0;
  }

  static topology_base* get_topology(std::uint32_t index) {
    switch (index) {
      case 0: return &topology<M, 0>::object;
      case 1: return &topology<M, 1>::object;
      default:
        VESKO_ASSERT(0);
        return nullptr;
    }
  }

  static std::uint32_t choose_evaluation(std::uint32_t proposed_evaluation_id,
                                         std::uint32_t alternative_evaluation_id) {
    static constexpr std::array<std::int32_t, NUM_EVALUATION_KINDS> evaluation_ranks =
        batch_description<M>::evaluation_ranks;
    VESKO_ASSERT(proposed_evaluation_id < evaluation_identifier::max);
    VESKO_ASSERT(alternative_evaluation_id < evaluation_identifier::max);
    return choose_ranked_evaluation(evaluation_ranks, proposed_evaluation_id, alternative_evaluation_id);
  }

  static evaluation_function evaluation_tag(std::uint32_t evaluation_id) {
    VESKO_ASSERT(evaluation_id < evaluation_identifier::max);
    return evaluation_id < evaluation_identifier::max ? evaluation_table[evaluation_id] : nullptr;
  }

  static const char* model_name() {
    static const std::string name(batch_description<M>::name);
    return name.c_str();
  }

  static constexpr std::array<evaluation_function, NUM_EVALUATION_KINDS> evaluation_table =
      make_evaluation_table<M>(std::make_integer_sequence<unsigned, NUM_EVALUATION_KINDS>{});
};

}  // namespace vesko

#endif
