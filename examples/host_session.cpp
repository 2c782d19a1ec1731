// A host session against the built library: loads it as a simulator would
// and reports what it offers.
#include <cstdio>
#include <string>

#include "host/library_api.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "./libwavepath_models.so";
  wavepath_test::library_api api = wavepath_test::library_api::load(path);
  if (!api.complete()) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), api.error.c_str());
    return 1;
  }
  const unsigned version = api.get_version();
  std::printf("library  %s\n", path.c_str());
  std::printf("version  %u.%u.%u (0x%x), build %s, compiler %s\n", version >> 16,
              (version >> 8) & 0xff, version & 0xff, version, api.get_build_type(),
              api.get_compiler_name());
  const int count = api.num_models_supported();
  std::printf("models   %d\n", count);
  for (int i = 0; i < count; ++i) std::printf("  %d  %s\n", i, api.model_name(i));
  api.unload();
  return 0;
}
