#include "models/builds/wavepath_models/gen/rwg_device_batch.h"

namespace vesko {

template struct generated_batch<rwg>;

}  // namespace vesko
