#include <gtest/gtest.h>

#include "Simulator/device_library_interface/error_manager_proxy.h"
#include "Simulator/device_library_interface/message_format.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"

namespace {

using wavepath_test::host_call;
using wavepath_test::test_host;

class ErrorManagerProxy : public ::testing::Test {
 protected:
  void SetUp() override { wavepath_test::reset_error_manager_proxy(); }
  void TearDown() override { wavepath_test::reset_error_manager_proxy(); }
  vesko::error_manager_proxy& proxy = vesko::global_error_manager_proxy;
};

TEST_F(ErrorManagerProxy, MissingHostFunctionsAssertWithMemberNameAndAnswerFallbacks) {
  wavepath_test::recording_assertions asserts;
  proxy.post(7, 4, std::string("text"), "key");
  EXPECT_EQ(proxy.enumerate_group("models", 0), 0xFFFFFFFFu);
  proxy.apply_filter(7, 2);
  EXPECT_EQ(proxy.effective_filter_level(7), 5);
  EXPECT_FALSE(proxy.check_filter(7, 4));
  EXPECT_EQ(proxy.register_string("x"), nullptr);
  EXPECT_EQ(proxy.group_name(7), "");
  EXPECT_FALSE(proxy.post_progress(0.5, true));
  proxy.set_progress_sweep_step_count(3);
  proxy.set_progress_sweep_step_index(2);
  const std::vector<std::string> expected = {
      "m_post",         "m_enumerate_group", "m_apply_filter",
      "m_effective_filter_level", "m_check_filter", "m_register_string",
      "m_group_name",   "m_post_progress",   "m_set_progress_sweep_step_count",
      "m_set_progress_sweep_step_index"};
  EXPECT_EQ(asserts.texts(), expected);
}

TEST_F(ErrorManagerProxy, ForwardsToHostAndTranslatesCurrentGroupToZero) {
  test_host host;
  vesko::system_proxy system;
  wavepath_test::install_host(host, system);
  host.clear_records();

  EXPECT_EQ(proxy.enumerate_group("models", 1), 100u);
  proxy.apply_filter(1, 2);
  host.filter_level = 2;
  EXPECT_EQ(proxy.effective_filter_level(9), 2);
  host.filter_passes = true;
  EXPECT_TRUE(proxy.check_filter(1, 3));
  host.group_names[9] = "nine";
  EXPECT_EQ(proxy.group_name(9), "nine");
  EXPECT_EQ(proxy.group_name(8), "");  // the host answered null
  EXPECT_FALSE(proxy.post_progress(0.25, true));  // the host's answer is not used
  proxy.set_progress_sweep_step_count(5);
  proxy.set_progress_sweep_step_index(1);
  proxy.post(1, 3, std::string("message"), "the key");
  proxy.post(4, 0, "plain");

  const std::vector<host_call> expected = {
      {"enumerate_group", {"models", "0"}},
      {"apply_filter", {"0", "2"}},
      {"effective_filter_level", {"9"}},
      {"check_filter", {"0", "3"}},
      {"group_name", {"9"}},
      {"group_name", {"8"}},
      {"post_progress", {"0.25", "1"}},
      {"set_progress_sweep_step_count", {"5"}},
      {"set_progress_sweep_step_index", {"1"}},
      {"post", {"0", "3", "message", "the key"}},
      {"post", {"4", "0", "plain", "plain"}},
  };
  EXPECT_EQ(host.calls, expected);
  const char* key = proxy.register_string("listing");
  ASSERT_NE(key, nullptr);
  EXPECT_STREQ(key, "listing");
}

TEST_F(ErrorManagerProxy, LockedPostChecksFilterThenPostsFilledTextWithFormatAsKey) {
  test_host host;
  vesko::system_proxy system;
  wavepath_test::install_host(host, system);
  host.clear_records();

  vesko::post_message_locked(proxy, 12, 3, "parameter $1 unknown", "XYZ");
  vesko::post_message_locked(proxy, 12, 0, "$1 / $2 / $3", std::uint64_t{5}, std::uint32_t{2},
                             std::uint32_t{1});
  host.filter_passes = false;
  vesko::post_message_locked(proxy, 12, 4, "dropped $1", "x");
  const std::vector<host_call> expected = {
      {"check_filter", {"12", "3"}},
      {"post", {"12", "3", "parameter XYZ unknown", "parameter $1 unknown"}},
      {"check_filter", {"12", "0"}},
      {"post", {"12", "0", "5 / 2 / 1", "$1 / $2 / $3"}},
      {"check_filter", {"12", "4"}},
  };
  EXPECT_EQ(host.calls, expected);
}

TEST_F(ErrorManagerProxy, LockedPostWithoutFilterFunctionPostsNothing) {
  wavepath_test::recording_assertions asserts;
  test_host host;
  host.omit_hook(29);
  vesko::system_proxy system;
  wavepath_test::install_host(host, system);
  vesko::post_message_locked(proxy, 12, 4, "lost $1", "x");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(asserts.texts(), std::vector<std::string>{"m_check_filter"});
}

}  // namespace
