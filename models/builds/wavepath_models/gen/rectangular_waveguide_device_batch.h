/*
 * Describes the rectangular waveguide to the generic batch template.
 */
#ifndef MODELS_BUILDS_WAVEPATH_MODELS_GEN_RECTANGULAR_WAVEGUIDE_DEVICE_BATCH_H
#define MODELS_BUILDS_WAVEPATH_MODELS_GEN_RECTANGULAR_WAVEGUIDE_DEVICE_BATCH_H

#include <array>
#include <cstdint>

#include "Simulator/device_library_common/generated_batch.h"
#include "models/builds/wavepath_models/gen/rectangular_waveguide_topology.h"

namespace vesko {

// Entries omitted from evaluation_ranks would become 0, not -1.
template <>
struct batch_description<rectangular_waveguide> {
  static constexpr const char* name = "rectangular_waveguide";
  // The device offers the host no evaluation of its own.
  static constexpr std::array<std::int32_t, NUM_EVALUATION_KINDS> evaluation_ranks{
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
};

// Stops including files from instantiating the batch; linking needs the one explicit
// instantiation.
extern template struct generated_batch<rectangular_waveguide>;

}  // namespace vesko

#endif
