/*
 * Emits the two waveguide topology instantiations that the header declares extern.
 */
#include "models/builds/wavepath_models/gen/rectangular_waveguide_topology.h"

namespace vesko {

template struct topology<rectangular_waveguide, 0>;
template struct topology<rectangular_waveguide, 1>;

}  // namespace vesko
