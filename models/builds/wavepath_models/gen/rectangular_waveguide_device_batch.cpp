/*
 * Emits the batch code that the header declares as extern.
 */
#include "models/builds/wavepath_models/gen/rectangular_waveguide_device_batch.h"

namespace vesko {

template struct generated_batch<rectangular_waveguide>;

}  // namespace vesko
