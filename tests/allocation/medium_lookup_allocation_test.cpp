#include <gtest/gtest.h>

#include <string>

#include "Simulator/device_library_common/system_proxy_overlay.h"
#include "allocation/failing_allocation.h"

// A medium look-up walks every enclosing scope of the instance's name; its
// candidates must not be built one by one, or the work grows with the square
// of the name's length.

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(MediumLookup, AScopeOfAnyDepthCostsNoAllocationBeyondItsLength) {
  vesko::system_proxy system;
  Substrate* found = nullptr;
  // Builds the registry before anything is counted.
  vesko::system_proxy_overlay::find_named_object(system, "MISSING", &found, "");
  const std::string scopes[] = {std::string(1 << 16, '.'), repeated("x.", 1 << 15),
                                repeated("level.", 1 << 12) + "W1"};
  for (const std::string& scope : scopes) {
    const std::size_t before = wavepath_test::allocated_bytes();
    EXPECT_FALSE(vesko::system_proxy_overlay::find_named_object(system, "MISSING", &found, scope));
    EXPECT_LE(wavepath_test::allocated_bytes() - before, scope.size() + 64)
        << "scope of " << scope.size() << " characters";
  }
  EXPECT_EQ(found, nullptr);
}

}  // namespace
