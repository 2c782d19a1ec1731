#include <gtest/gtest.h>

#include <omp.h>

#include <limits>

#include "Simulator/device_library_interface/system_proxy.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"

namespace {

using wavepath_test::host_call;
using wavepath_test::test_host;
using vesko::system_proxy;

class SystemProxy : public ::testing::Test {
 protected:
  void SetUp() override { wavepath_test::reset_error_manager_proxy(); }
  void TearDown() override { wavepath_test::reset_error_manager_proxy(); }
  void install() { wavepath_test::install_host(host, proxy); host.clear_records(); }

  test_host host;
  system_proxy proxy;
};

TEST_F(SystemProxy, ConstructionPublishesProcessWidePointers) {
  EXPECT_EQ(vesko::current_error_manager, &vesko::global_error_manager_proxy);
  EXPECT_EQ(vesko::current_system_proxy(), &proxy);
  EXPECT_EQ(vesko::current_file_name_resolver, &proxy.resolver());
  {
    system_proxy other;
    EXPECT_EQ(vesko::current_system_proxy(), &other);
  }
  EXPECT_EQ(vesko::current_file_name_resolver, nullptr);
  EXPECT_EQ(vesko::CONST_OUTPUT_PARAMETER_PREFIX, "TORVEL$$CONST_OUTPUT_PARAM.");
  EXPECT_EQ(vesko::CONST_OUTPUT_PARAMETER_PREFIX.size(), 27u);
  EXPECT_TRUE(proxy.m_current_name.empty());
  EXPECT_EQ(proxy.m_error_category, 0u);
}

TEST_F(SystemProxy, InstallAnswersPreviousParentOnlyForHookTwo) {
  int a = 0, b = 0;
  EXPECT_EQ(proxy.install_hook(2, &a), nullptr);
  EXPECT_EQ(proxy.install_hook(2, &b), &a);
  EXPECT_EQ(proxy.m_current_parent, &b);
  EXPECT_EQ(proxy.install_hook(0, &a), nullptr);
  for (std::uint32_t ignored : {22u, 23u, 24u, 32u, 92u, 1000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(proxy.install_hook(ignored, &a), nullptr) << ignored;
    EXPECT_EQ(proxy.kept_hook(ignored), nullptr) << ignored;
  }
  EXPECT_EQ(proxy.install_hook(45, &a), nullptr);
  EXPECT_EQ(proxy.kept_hook(45), &a);
}

TEST_F(SystemProxy, ThreadOptionSizesTheSlots) {
  struct option_case {
    std::optional<double> answer;
    std::size_t slots;
  };
  const option_case cases[] = {
      {std::nullopt, 1}, {4.9, 4}, {1.0, 1}, {0.5, 1}, {-3.0, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1}, {std::numeric_limits<double>::infinity(), 1},
      {16.0, 16}};
  for (const option_case& c : cases) {
    system_proxy fresh;
    host.num_threads = c.answer;
    host.clear_records();
    fresh.install_hook(36, host.hook_value(36));
    EXPECT_EQ(fresh.thread_slots().size(), c.slots);
    EXPECT_EQ(host.calls, (std::vector<host_call>{{"get_real_option", {"num_threads", "1"}}}));
  }
  system_proxy without_function;
  without_function.install_hook(36, nullptr);
  EXPECT_EQ(without_function.thread_slots().size(), 1u);
}

TEST_F(SystemProxy, ThreadValueGoesToTheCallersSlotAndNowhereElse) {
  int value = 0;
  proxy.install_hook(31, &value);  // no slots yet: ignored
  EXPECT_TRUE(proxy.thread_slots().empty());
  host.num_threads = 2;
  proxy.install_hook(36, host.hook_value(36));
  proxy.install_hook(31, &value);
  ASSERT_EQ(proxy.thread_slots().size(), 2u);
  EXPECT_EQ(proxy.thread_slots()[0], &value);
  EXPECT_EQ(proxy.thread_slots()[1], nullptr);
  int other = 0;
#pragma omp parallel num_threads(4)
  {
    if (omp_get_thread_num() == 3) proxy.install_hook(31, &other);  // beyond the slots
  }
  EXPECT_EQ(proxy.thread_slots().size(), 2u);
  EXPECT_EQ(proxy.thread_slots()[0], &value);
}

TEST_F(SystemProxy, LoaderStateIsCopiedOnlyWhenTheHostGivesOne) {
  int w0 = 0, w1 = 0;
  proxy.install_hook(77, nullptr);  // hook 76 missing: nothing happens
  EXPECT_EQ(proxy.current_loader_state(), nullptr);
  proxy.install_hook(0, host.loader());
  proxy.install_hook(76, host.hook_value(76));
  proxy.install_hook(77, nullptr);  // the host answers its words, both null
  ASSERT_NE(proxy.current_loader_state(), nullptr);
  host.loader_state[0] = &w0;
  host.loader_state[1] = &w1;
  proxy.install_hook(77, nullptr);
  const vesko::loader_state* state = proxy.current_loader_state();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->words[0], &w0);
  EXPECT_EQ(state->words[1], &w1);
  EXPECT_EQ(state->address, static_cast<void*>(host.loader_state));
  EXPECT_TRUE(state->borrowed);
  EXPECT_EQ(host.calls_to("get_loader_state").size(), 2u);
}

TEST_F(SystemProxy, NullLoaderStateAnswerLeavesNoRecord) {
  struct null_state_host {
    static void* answer(void*) { return nullptr; }
  };
  proxy.install_hook(0, host.loader());
  proxy.install_hook(76, host.hook_value(76));
  proxy.install_hook(77, nullptr);
  ASSERT_NE(proxy.current_loader_state(), nullptr);
  // A null answer replaces the earlier record too.
  proxy.install_hook(76, reinterpret_cast<void*>(&null_state_host::answer));
  proxy.install_hook(77, nullptr);
  EXPECT_EQ(proxy.current_loader_state(), nullptr);
}

TEST_F(SystemProxy, NullObjectReportsGoToModelsGroupWithoutCallingTheSetter) {
  install();
  proxy.set_model_parameter(nullptr, "n", 2.0);
  proxy.set_model_parameter(nullptr, "n", std::int8_t{1});
  proxy.set_model_parameter(nullptr, "spacing", std::string("NONUNIFORM"));
  proxy.set_instance_parameter(nullptr, "zo", 50.0);
  proxy.set_instance_parameter(nullptr, "zo", std::uint8_t{5});
  proxy.set_instance_parameter(nullptr, "t", std::string("x"));
  proxy.set_const_output_parameter(nullptr, "v", 1.0);
  proxy.commit_model_modifications(nullptr);
  proxy.commit_instance_modifications(nullptr);
  const char* model_text = "Trying to set parameter on non-existing model";
  const char* instance_text = "Trying to set parameter on non-existing instance";
  const std::vector<std::string> texts = {
      model_text,    model_text,    model_text, instance_text, instance_text, instance_text,
      instance_text, "Trying to commit modifications on non-existing model",
      "Trying to commit modifications on non-existing instance"};
  ASSERT_EQ(host.message_texts(), texts);
  for (const auto& message : host.messages) {
    EXPECT_EQ(message.group, host.group_ids.at("0/models"));
    EXPECT_EQ(message.severity, 4);
    EXPECT_EQ(message.key, message.text);
  }
  EXPECT_TRUE(host.calls_to("check_filter").empty());
  EXPECT_TRUE(host.calls_to("set_real_model_parameter").empty());
  EXPECT_TRUE(host.calls_to("commit_model").empty());
}

TEST_F(SystemProxy, ReportsWithoutHostMessageFunctionsAreDropped) {
  host.omit_hook(30);
  install();
  proxy.set_model_parameter(nullptr, "n", 2.0);
  wavepath_test::reset_error_manager_proxy();
  proxy.install_hook(30, host.hook_value(30));  // a post, but no group enumeration
  proxy.post_models_error("nowhere");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SystemProxy, WrappersCallTheHostWithLoaderAndParents) {
  install();
  proxy.m_current_parent = nullptr;
  void* model = proxy.add_model("m1", "s_element");
  ASSERT_NE(model, nullptr);
  void* instance = proxy.add_instance("s", "m1");
  proxy.install_hook(2, host.current_parent());
  proxy.add_model("m2", "s_element");
  proxy.set_model_parameter(model, "n", 2.0);
  proxy.set_model_parameter(model, "spacing", std::string("NONUNIFORM"));
  proxy.set_vector_model_parameter(model, "data", {});
  proxy.set_vector_model_parameter(model, "data", {1.0, 2.5});
  proxy.commit_model_modifications(model);
  proxy.set_instance_parameter(instance, "zo", 50.0);
  proxy.set_instance_parameter(instance, "flag", std::int8_t{-1});
  proxy.set_const_output_parameter(instance, "v", 3.0);
  proxy.add_node(instance, "n1", 0);
  proxy.m_current_name = "X1.W";
  proxy.add_node(nullptr, "0", 1);
  proxy.add_node(nullptr, "0", 0);
  proxy.add_parent_node(instance, 1);
  proxy.commit_instance_modifications(instance);
  proxy.add_dependency("X1.W", "sub");
  proxy.declare_time_source();
  proxy.declare_continuation_source(model);
  const double* frequencies = nullptr;
  std::uint32_t count = 0;
  host.frequencies = {1e9, 2e9};
  proxy.get_analysis_frequencies(&frequencies, &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(frequencies, host.frequencies.data());
  EXPECT_EQ(*proxy.get_current_sweep_dependence(), host.sweep_dependence);
  std::string option = "kept";
  proxy.get_string_option("opt", option);
  EXPECT_EQ(option, "kept");

  const std::vector<host_call> expected = {
      {"add_model", {"loader", "m1", "s_element", "default_parent"}},
      {"add_instance", {"loader", "s", "m1", "null"}},
      {"add_model", {"loader", "m2", "s_element", "current_parent"}},
      {"set_real_model_parameter", {"model:m1", "n", "2"}},
      {"set_string_model_parameter", {"model:m1", "spacing", "NONUNIFORM"}},
      {"set_vector_model_parameter", {"model:m1", "data", "2"}},
      {"commit_model", {"loader", "model:m1"}},
      {"set_real_instance_parameter", {"instance:s", "zo", "50"}},
      {"set_real_instance_parameter", {"instance:s", "flag", "-1"}},
      {"set_real_instance_parameter", {"instance:s", "TORVEL$$CONST_OUTPUT_PARAM.v", "3"}},
      {"add_node", {"instance:s", "n1", "0"}},
      {"add_node", {"current_parent", "X1.W.0", "1"}},
      {"add_node", {"current_parent", "0", "0"}},
      {"add_parent_node", {"instance:s", "1"}},
      {"commit_instance", {"loader", "instance:s"}},
      {"add_dependency", {"current_parent", "X1.W", "sub"}},
      {"declare_source", {"current_parent", "vesko_time_source", "0"}},
      {"declare_source", {"model:m1", "vesko_continuation_source", "0"}},
      {"get_analysis_frequencies", {"loader"}},
      {"get_current_sweep_dependence", {"loader"}},
      {"get_string_option", {"opt"}},
  };
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(host.find_object("model", "m1")->vectors.at("data"), (std::vector<double>{1.0, 2.5}));
}

TEST_F(SystemProxy, MissingFunctionsBehindAssertionsAreNotCalled) {
  wavepath_test::recording_assertions asserts;
  EXPECT_EQ(proxy.add_model("m", "t"), nullptr);
  EXPECT_EQ(proxy.add_instance("i", "m"), nullptr);
  proxy.set_vector_model_parameter(nullptr, "data", {1.0});
  proxy.add_node(nullptr, "n", 0);
  proxy.add_parent_node(nullptr, 0);
  const std::vector<std::string> expected = {
      "m_loader != 0", "m_add_model != 0",   "m_loader != 0",
      "m_add_instance != 0", "m_set_vector_model_parameter != 0", "m_add_node != 0",
      "instance != 0", "m_add_parent_node != 0"};
  EXPECT_EQ(asserts.texts(), expected);
}

TEST_F(SystemProxy, ResolverCopiesAndReleasesHostTexts) {
  install();
  const std::string base = "/models";
  const vesko::file_name_context context{nullptr, &base};
  std::string error = "stale";
  EXPECT_EQ(proxy.resolver().resolve("a.s2p", &context, &error, nullptr, 1), "/models/a.s2p");
  EXPECT_EQ(error, "");
  const std::vector<host_call> expected = {{"resolve_file_name", {"a.s2p", "/models", "1"}},
                                           {"free_string", {"/models/a.s2p"}}};
  EXPECT_EQ(host.calls, expected);
}

}  // namespace
