#ifndef TESTS_HOST_LIBRARY_API_H
#define TESTS_HOST_LIBRARY_API_H

#include <cstdint>
#include <string>

namespace wavepath_test {

// The library's exports as a host sees them: resolved from the shared
// library with dlopen, or bound to the library objects linked into a test.
struct library_api {
  void* (*get_device_batch)(const char*) = nullptr;
  void (*destroy_device_batch)(void*) = nullptr;
  std::int32_t (*num_models_supported)() = nullptr;
  const char* (*model_name)(std::int32_t) = nullptr;
  void* (*get_library_hook_server)(std::int32_t, std::int32_t) = nullptr;
  std::uint32_t (*get_version)() = nullptr;
  const char* (*get_build_type)() = nullptr;
  const char* (*get_compiler_name)() = nullptr;

  void* handle = nullptr;  // dlopen handle, null when linked
  std::string error;

  // Loads the shared library; on failure every export is null and `error`
  // says why.
  static library_api load(const std::string& path);
  static library_api linked();
  void unload();
  bool complete() const;
};

}  // namespace wavepath_test

#endif
