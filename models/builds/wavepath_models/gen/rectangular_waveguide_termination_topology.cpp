/*
 * Holds the explicit instantiations that the header's extern template declarations refer to.
 */
#include "models/builds/wavepath_models/gen/rectangular_waveguide_termination_topology.h"

namespace vesko {

template struct topology<rectangular_waveguide_termination, 0>;
template struct topology<rectangular_waveguide_termination, 1>;

}  // namespace vesko
