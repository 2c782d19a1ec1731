/*
 * Supplies the node and parameter names of the termination's topology and declares its two
 * instantiations extern, so including files rely on the definitions in the .cpp.
 */
#ifndef MODELS_BUILDS_WAVEPATH_MODELS_GEN_RECTANGULAR_WAVEGUIDE_TERMINATION_TOPOLOGY_H
#define MODELS_BUILDS_WAVEPATH_MODELS_GEN_RECTANGULAR_WAVEGUIDE_TERMINATION_TOPOLOGY_H

#include <array>

#include "Simulator/device_library_common/topology.h"
#include "models/builds/wavepath_models/rectangular_waveguide_termination_parameters.h"

namespace vesko {

template <>
struct topology_names<rectangular_waveguide_termination> {
  static constexpr std::array<const char*, 1> node_names{{"n1"}};
  static constexpr std::array<const char*, 0> model_parameter_names{};
  // A and B are also in the numeric offset table; substrate is text and is reached through
  // instance_text_field instead.
  static constexpr std::array<const char*, 3> instance_parameter_names{{"A", "B", "substrate"}};
};

extern template struct topology<rectangular_waveguide_termination, 0>;
extern template struct topology<rectangular_waveguide_termination, 1>;

}  // namespace vesko

#endif
