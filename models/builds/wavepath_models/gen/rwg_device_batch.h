/*
 * Describes the rwg batch to the generic batch templates and keeps its instantiation in a single
 * .cpp.
 */
#ifndef MODELS_BUILDS_WAVEPATH_MODELS_GEN_RWG_DEVICE_BATCH_H
#define MODELS_BUILDS_WAVEPATH_MODELS_GEN_RWG_DEVICE_BATCH_H

#include <array>
#include <cstdint>

#include "Simulator/device_library_common/generated_batch.h"
#include "models/builds/wavepath_models/gen/rwg_topology.h"

namespace vesko {

// All sixteen ranks are written out because std::array zero-fills missing entries, and 0 differs
// from -1.
template <>
struct batch_description<rwg> {
  static constexpr const char* name = "rwg";
  // The device offers the host no evaluation of its own.
  static constexpr std::array<std::int32_t, NUM_EVALUATION_KINDS> evaluation_ranks{
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
};

extern template struct generated_batch<rwg>;

}  // namespace vesko

#endif
