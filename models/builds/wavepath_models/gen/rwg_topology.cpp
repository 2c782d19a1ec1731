/*
 * Emits the two rwg topology instantiations that the header declares extern.
 */
#include "models/builds/wavepath_models/gen/rwg_topology.h"

namespace vesko {

template struct topology<rwg, 0>;
template struct topology<rwg, 1>;

}  // namespace vesko
