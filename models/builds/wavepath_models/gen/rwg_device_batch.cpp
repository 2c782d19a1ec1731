/*
 * Instantiates the rwg batch templates and registers their factory under "rwg" while
 * namespace-scope objects are being constructed, before any explicit call into this code.
 */
#include "models/builds/wavepath_models/gen/rwg_device_batch.h"

#include "Simulator/device_library_common/basic_device_library.h"
#include "Simulator/device_library_common/device_batch.h"
#include "Simulator/device_library_interface/init_order.h"

namespace vesko {

template struct generated_batch<rwg>;
template class device_batch<rwg>;

namespace {

device_batch_base* make_batch() { return new device_batch<rwg>(); }

const model_registration registration WAVEPATH_INIT_MODELS("rwg", &make_batch);

}  // namespace
}  // namespace vesko
