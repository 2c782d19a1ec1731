/*
 * Supplies the node and parameter names of the two-port waveguide and declares its topology
 * instantiations extern, leaving their code to one .cpp.
 */
#ifndef MODELS_BUILDS_WAVEPATH_MODELS_GEN_RECTANGULAR_WAVEGUIDE_TOPOLOGY_H
#define MODELS_BUILDS_WAVEPATH_MODELS_GEN_RECTANGULAR_WAVEGUIDE_TOPOLOGY_H

#include <array>

#include "Simulator/device_library_common/topology.h"
#include "models/builds/wavepath_models/rectangular_waveguide_parameters.h"

namespace vesko {

template <>
struct topology_names<rectangular_waveguide> {
  // Two nodes, matching the two parent terminals that setup_instance asks expand_waveguide to
  // wire.
  static constexpr std::array<const char*, 2> node_names{{"n1", "n2"}};
  static constexpr std::array<const char*, 0> model_parameter_names{};
  static constexpr std::array<const char*, 4> instance_parameter_names{{"A", "B", "p", "substrate"}};
};

extern template struct topology<rectangular_waveguide, 0>;
extern template struct topology<rectangular_waveguide, 1>;

}  // namespace vesko

#endif
