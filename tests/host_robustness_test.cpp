#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Simulator/device_library_common/named_object_registry.h"
#include "host/host_session.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"

// Sessions of a host that lacks functions or answers badly: reproducers of
// what the fuzz target found. The library must neither crash nor call null.

namespace {

using wavepath_test::host_session;
using wavepath_test::test_host;

constexpr std::uint32_t NO_HANDLE = 0xFFFFFFFFu;

class HostRobustness : public ::testing::Test {
 protected:
  void SetUp() override {
    wavepath_test::reset_error_manager_proxy();
    vesko::named_object_registry().erase("ROBUST_SUB");
  }
  void TearDown() override {
    vesko::named_object_registry().erase("ROBUST_SUB");
    wavepath_test::reset_error_manager_proxy();
  }

  wavepath_test::library_api api = wavepath_test::library_api::linked();
  wavepath_test::recording_assertions assertions;
};

// Found by the fuzz target: a host without the frequency, parameter, commit,
// dependency and sweep functions made the expansion call null.
TEST_F(HostRobustness, MissingUncheckedHostFunctionsAreSkipped) {
  for (const char* model : {"rectangular_waveguide", "rectangular_waveguide_termination"}) {
    test_host bare;
    for (std::uint32_t id : {5u, 6u, 13u, 16u, 17u, 19u, 38u, 70u, 90u}) bare.omit_hook(id);
    bare.frequencies = {1e10};
    host_session media(api, bare, "rwg");
    media.install_host_functions();
    void* card = media.new_model();
    media.set_name(card, "ROBUST_SUB");
    EXPECT_GE(media.commit_model(card), 0) << model;
    host_session devices(api, bare, model);
    devices.install_host_functions();
    ASSERT_EQ(devices.add_model("M"), 0) << model;
    void* m = devices.new_instance(0);
    devices.set_name(m, "W1");
    devices.set_real(m, "a", 0.02286);
    devices.set_real(m, "b", 0.01016);
    devices.set_string(m, "substrate", "ROBUST_SUB");
    EXPECT_NE(devices.commit_instance(m), NO_HANDLE) << model;
    // Only the functions the host has are called; without a frequency list
    // the element carries none.
    EXPECT_TRUE(bare.calls_to("get_analysis_frequencies").empty());
    EXPECT_TRUE(bare.calls_to("commit_model").empty());
    EXPECT_EQ(bare.calls_to("add_model").size(), 1u) << model;
    EXPECT_EQ(bare.calls_to("add_node").size(), 1u) << model;
  }
  // The sweep flags are asserted, and nothing else.
  for (const std::string& text : assertions.texts())
    EXPECT_EQ(text, "m_get_current_sweep_dependence != 0");
}

}  // namespace
