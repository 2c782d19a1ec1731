/*
 * Supplies the rwg topology's names, nearly all of them model parameters because the medium lives
 * on its model card, and declares the instantiations extern.
 */
#ifndef MODELS_BUILDS_WAVEPATH_MODELS_GEN_RWG_TOPOLOGY_H
#define MODELS_BUILDS_WAVEPATH_MODELS_GEN_RWG_TOPOLOGY_H

#include <array>

#include "Simulator/device_library_common/topology.h"
#include "models/builds/wavepath_models/rwg_parameters.h"

namespace vesko {

template <>
struct topology_names<rwg> {
  static constexpr std::array<const char*, 1> node_names{{"ignore"}};
  // Same eleven entries in the same order as model_parameter_table, in lower case here.
  static constexpr std::array<const char*, 11> model_parameter_names{
      {"type", "er", "ur", "tand", "met1", "t1", "met2", "t2", "met3", "t3", "rgh"}};
  static constexpr std::array<const char*, 0> instance_parameter_names{};
};

extern template struct topology<rwg, 0>;
extern template struct topology<rwg, 1>;

}  // namespace vesko

#endif
