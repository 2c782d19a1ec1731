/*
 * Fills a library_api table with the library functions linked into this program, so callers reach
 * them through its members.
 */
#include "Simulator/device_library_common/basic_device_library.h"
#include "host/library_api.h"

namespace wavepath_test {

library_api library_api::linked() {
  library_api api;
  api.get_device_batch = [](const char* name) -> void* { return ::get_device_batch(name); };
  // The table passes a batch as void*, so the lambda casts it back to its base type first.
  api.destroy_device_batch = [](void* batch) {
    ::destroy_device_batch(static_cast<vesko::device_batch_base*>(batch));
  };
  api.num_models_supported = &::num_models_supported;
  api.model_name = &::model_name;
  api.get_library_hook_server = &::get_library_hook_server;
  api.get_version = &::get_version;
  api.get_build_type = &::get_build_type;
  api.get_compiler_name = &::get_compiler_name;
  return api;
}

}  // namespace wavepath_test
