/*
 * Instantiates the termination's batch templates and registers a factory for them under the device
 * name. Registration is a side effect of constructing a namespace-scope constant, so no function
 * here has to be called.
 */
#include "models/builds/wavepath_models/gen/rectangular_waveguide_termination_device_batch.h"

#include "Simulator/device_library_common/basic_device_library.h"
#include "Simulator/device_library_common/device_batch.h"
#include "Simulator/device_library_interface/init_order.h"

namespace vesko {

template struct generated_batch<rectangular_waveguide_termination>;
template class device_batch<rectangular_waveguide_termination>;

namespace {

// The batch is heap-allocated and handed over as a raw base pointer.
device_batch_base* make_batch() { return new device_batch<rectangular_waveguide_termination>(); }

const model_registration registration WAVEPATH_INIT_MODELS("rectangular_waveguide_termination", &make_batch);

}  // namespace
}  // namespace vesko
