/*
 * Binds a host's view of the shared library by symbol name. Loading opens the file, then looks up
 * one typed pointer for each export, gathering missing names in `error` instead of stopping at the
 * first, so callers check `complete()` before calling anything.
 */
#include "host/library_api.h"

#include <dlfcn.h>


namespace wavepath_test {

namespace {
template <class F>
bool resolve(void* handle, const char* name, F& target, std::string& error) {
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    error += std::string("missing export ") + name + "; ";
    return false;
  }
  target = reinterpret_cast<F>(symbol);
  return true;
}
}  // namespace

library_api library_api::load(const std::string& path) {
  library_api api;
  // RTLD_NOW makes an unresolved function symbol fail here, with a reason from dlerror, rather
  // than at its first call.
  api.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!api.handle) {
    const char* why = dlerror();
    api.error = why ? why : "dlopen failed";
    return api;
  }
  resolve(api.handle, "get_device_batch", api.get_device_batch, api.error);
  resolve(api.handle, "destroy_device_batch", api.destroy_device_batch, api.error);
  resolve(api.handle, "num_models_supported", api.num_models_supported, api.error);
  resolve(api.handle, "model_name", api.model_name, api.error);
  resolve(api.handle, "get_library_hook_server", api.get_library_hook_server, api.error);
  resolve(api.handle, "get_version", api.get_version, api.error);
  resolve(api.handle, "get_build_type", api.get_build_type, api.error);
  resolve(api.handle, "get_compiler_name", api.get_compiler_name, api.error);
  return api;
}

// The reset matters because the export pointers could otherwise lead into unmapped code; a null
// handle skips only the close.
void library_api::unload() {
  if (handle) dlclose(handle);
  *this = library_api();
}

bool library_api::complete() const {
  return get_device_batch && destroy_device_batch && num_models_supported && model_name &&
         get_library_hook_server && get_version && get_build_type && get_compiler_name;
}

}  // namespace wavepath_test
