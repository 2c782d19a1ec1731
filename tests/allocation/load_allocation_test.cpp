#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "allocation/failing_allocation.h"

// The library loads with memory exhausted: nothing its loading builds may
// allocate, and the entry that first needs what loading left out answers
// its failure value until memory is there again.

namespace {

template <class F>
F entry(void* library, const char* name) {
  return reinterpret_cast<F>(dlsym(library, name));
}

// Exit codes of the child, each naming the step that went wrong.
void load_and_ask() {
  wavepath_test::fail_allocations(true);
  void* library = dlopen(WAVEPATH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!library) _exit(10);
  const auto count = entry<std::int32_t (*)()>(library, "num_models_supported");
  const auto name = entry<const char* (*)(std::int32_t)>(library, "model_name");
  const auto batch = entry<void* (*)(const char*)>(library, "get_device_batch");
  const auto destroy = entry<void (*)(void*)>(library, "destroy_device_batch");
  const auto version = entry<std::uint32_t (*)()>(library, "get_version");
  if (!count || !name || !batch || !destroy || !version) _exit(11);
  if (version() != 0x60000) _exit(12);
  if (count() != 0) _exit(13);
  if (name(0) != nullptr) _exit(14);
  if (batch("rwg") != nullptr) _exit(15);
  wavepath_test::fail_allocations(false);
  if (count() != 3) _exit(16);
  if (!name(2) || std::strcmp(name(2), "rwg") != 0) _exit(17);
  void* made = batch("rwg");
  if (!made) _exit(18);
  destroy(made);
  _exit(0);
}

TEST(LoadAllocationDeathTest, TheLibraryLoadsWithMemoryExhaustedAndAnswersOnceMemoryIsBack) {
  EXPECT_EXIT(load_and_ask(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
