#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "Simulator/device_library_common/basic_device_library.h"
#include "host/host_session.h"
#include "support/host_fixture.h"
#include "support/recording_assert.h"
#include "support/sample_model.h"

namespace {

using wavepath_test::host_session;
using wavepath_test::sample_hooks;
using wavepath_test::test_host;
using vesko::device_batch;
using vesko::sample_model;

constexpr std::uint32_t NO_HANDLE = 0xFFFFFFFFu;

vesko::device_batch_base* make_sample_batch() { return new device_batch<sample_model>(); }

class SampleBatch : public ::testing::Test {
 protected:
  SampleBatch() {
    wavepath_test::reset_error_manager_proxy();
    sample_hooks::current().reset();
    vesko::register_model("sample_model", &make_sample_batch);
    session.reset(new host_session(api, host, "Sample_Model"));
    session->install_host_functions();
    host.clear_records();
  }
  ~SampleBatch() override {
    session.reset();
    wavepath_test::reset_error_manager_proxy();
  }

  device_batch<sample_model>& batch() {
    return *static_cast<device_batch<sample_model>*>(
        static_cast<vesko::device_batch_base*>(session->batch()));
  }
  const vesko::model_entry<sample_model>& entry(std::uint32_t id) {
    return batch().model_entries()[id];
  }
  std::vector<std::uint32_t> run_counts(std::uint32_t id) {
    std::vector<std::uint32_t> counts;
    for (const auto& run : entry(id).instance_runs()) counts.push_back(run.second);
    return counts;
  }
  std::uint32_t add_instance(std::uint32_t model, const char* name, double x) {
    void* m = session->new_instance(model);
    session->set_name(m, name);
    EXPECT_EQ(session->set_real(m, "x", x), 1);
    return session->commit_instance(m);
  }
  std::vector<std::string> texts() const { return host.message_texts(); }

  wavepath_test::library_api api = wavepath_test::library_api::linked();
  test_host host;
  std::unique_ptr<host_session> session;
  sample_hooks& hooks = sample_hooks::current();
};

TEST_F(SampleBatch, FreshBatchCountsNothingAndReportsZeros) {
  EXPECT_STREQ(session->model_name(), "sample_model");
  EXPECT_EQ(session->total_instance_count(), 0u);
  session->message(1);
  const std::vector<std::string> expected = {
      "sample_model batch break down...",
      "number of model entries = 0, number of inst runs = 0, total inst = 0"};
  EXPECT_EQ(texts(), expected);
  for (const auto& message : host.messages) {
    EXPECT_EQ(message.group, host.group_ids.at("0/device_batch"));
    EXPECT_EQ(message.severity, 0);
  }
}

TEST_F(SampleBatch, ModelCommitRunsHooksUnderCurrentNameAndStoresRecord) {
  void* m = session->new_model();
  EXPECT_EQ(session->is_instance(m), 0);
  EXPECT_FALSE(session->is_modify(m));
  session->set_name(m, "M1");
  EXPECT_EQ(session->set_real(m, "k", 5.0), 1);
  EXPECT_EQ(session->commit_model(m), 0);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"setup_model(K=5, name=M1)", "check_model(new=1)"}));
  EXPECT_TRUE(batch().system().m_current_name.empty());
  // Committing again without reopening makes a further model.
  EXPECT_EQ(session->commit_model(m), 1);
  void* reader = session->model_parameter_reader(0);
  double value = 0;
  EXPECT_TRUE(session->get_real(reader, "K", &value));
  EXPECT_EQ(value, 5.0);
  EXPECT_FALSE(session->get_real(reader, "k", &value));
  const char* text = nullptr;
  EXPECT_FALSE(session->get_string(reader, "K", &text));
  EXPECT_FALSE(session->get_vector_element(reader, "K", &value, 0));

  void* modify = session->modify_model(1);
  EXPECT_TRUE(session->is_modify(modify));
  EXPECT_EQ(session->set_real(modify, "L", 7.0), 1);
  EXPECT_EQ(session->commit_model(modify), 1);
  EXPECT_EQ(entry(1).model_record().L, 7.0);
  EXPECT_EQ(entry(0).model_record().L, 0.0);
  EXPECT_EQ(session->status(modify), 0u);
}

TEST_F(SampleBatch, RefusedOrThrowingModelCommitsAnswerMinusOne) {
  hooks.check_model_answer = 0;
  EXPECT_EQ(session->add_model("M1"), -1);
  EXPECT_TRUE(host.messages.empty());
  hooks.check_model_answer = 1;
  hooks.in_setup_model = [] { throw std::domain_error("Dielectric constant must be greater or equal to 1"); };
  EXPECT_EQ(session->add_model("M1"), -1);
  hooks.in_setup_model = [] { throw std::bad_alloc(); };
  EXPECT_EQ(session->add_model("M2"), -1);
  EXPECT_EQ(texts(), (std::vector<std::string>{"M1 - unknown error", "M2 - memory allocation failed"}));
  for (const auto& message : host.messages) EXPECT_EQ(message.severity, 4);
  EXPECT_TRUE(batch().model_entries().empty());
  hooks.in_setup_model = nullptr;
  EXPECT_EQ(session->add_model("M3"), 0);
}

TEST_F(SampleBatch, CommittedInstancesCountAfterConsolidation) {
  ASSERT_EQ(session->add_model("M1"), 0);
  const std::uint32_t h0 = add_instance(0, "X0", 1.0);
  EXPECT_EQ(h0, 0u);
  EXPECT_EQ(session->total_instance_count(), 0u);  // still in a temporary run
  EXPECT_FALSE(session->remove_instance(h0));
  const std::uint32_t h1 = add_instance(0, "X1", 1.0);
  const std::uint32_t h2 = add_instance(0, "X2", 2.0);
  EXPECT_EQ(session->total_instance_count(), 0u);
  host.clear_records();
  session->message(1);
  EXPECT_EQ(texts()[1], "number of model entries = 1, number of inst runs = 2, total inst = 3");
  EXPECT_EQ(session->total_instance_count(), 3u);
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(session->instance_index(h0), 0u);
  EXPECT_EQ(session->instance_index(h1), 1u);
  EXPECT_EQ(session->instance_index(h2), 2u);
  EXPECT_TRUE(session->instance_less(h0, h2));
  EXPECT_FALSE(session->instance_less(h2, h1));

  // Remove the first of a run: the one behind it moves down, its handle stays.
  EXPECT_TRUE(session->remove_instance(h0));
  EXPECT_FALSE(session->remove_instance(h0));
  EXPECT_EQ(session->total_instance_count(), 2u);
  EXPECT_EQ(session->instance_index(h1), 0u);
  EXPECT_EQ(batch().instance_from_handle(h1).index_in_run(), 0);
  // The freed handle is handed out again.
  EXPECT_EQ(add_instance(0, "X3", 9.0), h0);
}

// The flat index of every consolidated instance, counted from the runs
// themselves, after each step of a random sequence over several models.
TEST_F(SampleBatch, InstanceIndexFollowsEveryChangeOfTheRuns) {
  wavepath_test::recording_assertions asserts;
  ASSERT_EQ(session->add_model("M0"), 0);
  ASSERT_EQ(session->add_model("M1"), 1);
  // Model 0 with runs of 2 and 1, model 1 with one run of 3.
  std::vector<std::uint32_t> handles;
  for (double x : {1.0, 1.0, 2.0}) handles.push_back(add_instance(0, "A", x));
  for (int k = 0; k < 3; ++k) handles.push_back(add_instance(1, "B", 1.0));
  session->message(1);
  EXPECT_EQ(session->instance_index(handles[5]), 5u);

  auto consolidated_before = [&](const vesko::instance_identifier& id) {
    std::uint32_t earlier = 0;
    for (std::int32_t m = 0; m <= id.model_index(); ++m) {
      const auto& runs = entry(static_cast<std::uint32_t>(m)).instance_runs();
      const std::size_t last = m < id.model_index() ? runs.size() : id.run_index();
      for (std::size_t r = 0; r < last; ++r) earlier += runs[r].second;
    }
    return earlier + static_cast<std::uint32_t>(id.index_in_run());
  };
  std::mt19937 random(1511u);
  std::uint32_t models = 2;
  for (int step = 0; step < 600; ++step) {
    const unsigned op = random() % 100;
    const std::uint32_t h = handles[random() % handles.size()];
    if (op < 40) {
      handles.push_back(add_instance(random() % models, "C", double(random() % 6)));
    } else if (op < 55) {
      session->message(1);
    } else if (op < 70) {
      session->remove_instance(h);
    } else if (op < 90) {
      session->isolate(h);
    } else if (op < 95) {
      ASSERT_EQ(session->add_model("M"), static_cast<std::int32_t>(models));
      ++models;
    } else if (batch().instance_from_handle(h).is_valid()) {
      if (void* m = session->modify_instance(h)) {
        session->set_real(m, "X", double(random() % 6));
        session->commit_instance(m);
      }
    }
    asserts.clear();
    for (std::uint32_t handle : handles) {
      const vesko::instance_identifier id = batch().instance_from_handle(handle);
      if (!id.is_valid()) continue;
      const auto& runs = entry(static_cast<std::uint32_t>(id.model_index())).instance_runs();
      if (static_cast<std::size_t>(id.run_index()) >= runs.size() ||
          static_cast<std::uint32_t>(id.index_in_run()) >= runs[id.run_index()].second)
        continue;  // still in a temporary run
      ASSERT_EQ(session->instance_index(handle), consolidated_before(id))
          << "step " << step << ", handle " << handle;
    }
    ASSERT_TRUE(asserts.texts().empty()) << "step " << step;
  }
}

TEST_F(SampleBatch, IsolationAndModificationKeepHandlesAndRuns) {
  ASSERT_EQ(session->add_model("M1"), 0);
  std::vector<std::uint32_t> handles;
  for (const char* name : {"A", "B", "C"}) handles.push_back(add_instance(0, name, 4.0));
  session->message(1);
  ASSERT_EQ(run_counts(0), (std::vector<std::uint32_t>{3}));

  {
    wavepath_test::recording_assertions asserts;
    // Not alone in its run: refused, and nothing moves.
    EXPECT_EQ(session->modify_instance(handles[1]), nullptr);
    EXPECT_FALSE(asserts.texts().empty());
    EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{3}));
  }
  EXPECT_TRUE(session->isolate(handles[1]));
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(batch().instance_from_handle(handles[1]).run_index(), 1);
  EXPECT_EQ(batch().instance_from_handle(handles[2]).index_in_run(), 1);
  EXPECT_FALSE(session->isolate(handles[1]));

  void* m = session->modify_instance(handles[1]);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(session->is_modify(m));
  EXPECT_EQ(session->set_real(m, "X", 6.0), 1);
  EXPECT_EQ(session->commit_instance(m), handles[1]);
  EXPECT_FALSE(session->is_modify(m));
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(entry(0).instance_runs()[1].first.X, 6.0);
  EXPECT_EQ(entry(0).instance_runs()[0].first.X, 4.0);
  double x = 0;
  EXPECT_TRUE(session->get_real(session->instance_parameter_reader(handles[1]), "X", &x));
  EXPECT_EQ(x, 6.0);
}

TEST_F(SampleBatch, RealModelParameterOnInstanceDerivesModelOnlyWhenItDiffers) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* m = session->new_instance(0);
  session->set_name(m, "X1.R1");
  EXPECT_EQ(session->has_parameter(m, "k"), 1);
  EXPECT_EQ(session->has_parameter(m, "label"), 1);
  EXPECT_EQ(session->has_parameter(m, "zz"), 0);
  EXPECT_EQ(session->set_real(m, "K", 3.0), 1);  // the model's own value
  EXPECT_EQ(batch().instance_modifier()->bound_model_modifier(), nullptr);
  EXPECT_EQ(session->set_real(m, "K", 2.5), 1);
  ASSERT_NE(batch().instance_modifier()->bound_model_modifier(), nullptr);
  EXPECT_EQ(session->set_real(m, "L", 3.0), 1);  // straight to the bound modifier
  hooks.calls.clear();
  const std::uint32_t handle = session->commit_instance(m);
  ASSERT_NE(handle, NO_HANDLE);
  const std::vector<std::string> expected = {
      "setup_model(K=2.5, name=X1.R1 . .)", "check_model(new=1)",
      "setup_instance(K=2.5, X=1, ports=0, name=X1.R1)", "check_instance(new=1, name=X1.R1)"};
  EXPECT_EQ(hooks.calls, expected);
  EXPECT_EQ(batch().instance_from_handle(handle).model_index(), 1);
  EXPECT_EQ(entry(1).model_record().L, 3.0);
  EXPECT_EQ(entry(0).model_record().K, 3.0);

  // A lower-case name is not found by the comparison, so it derives.
  void* again = session->new_instance(0);
  EXPECT_EQ(session->set_real(again, "k", 3.0), 1);
  EXPECT_NE(batch().instance_modifier()->bound_model_modifier(), nullptr);
}

TEST_F(SampleBatch, ModelParametersAreRefusedOnAModifiedInstance) {
  ASSERT_EQ(session->add_model("M1"), 0);
  const std::uint32_t handle = add_instance(0, "X1", 1.0);
  session->message(1);
  void* m = session->modify_instance(handle);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(session->set_real(m, "K", 9.0), -1);
  EXPECT_EQ(session->set_integer(m, "K", 9), -1);
  EXPECT_EQ(session->set_boolean(m, "K", true), -1);
  EXPECT_EQ(batch().instance_modifier()->bound_model_modifier(), nullptr);
  EXPECT_EQ(session->commit_instance(m), handle);
  EXPECT_EQ(batch().model_entries().size(), 1u);
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{1}));
}

TEST_F(SampleBatch, InstanceCommitFailuresReportAndPlaceNothing) {
  ASSERT_EQ(session->add_model("M1"), 0);
  hooks.setup_instance_answer = 0;
  void* m = session->new_instance(0);
  const std::uint32_t allocated = 0;
  session->set_name(m, "X1.T1");
  EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
  EXPECT_EQ(session->status(m), 0u);
  EXPECT_FALSE(batch().instance_from_handle(allocated).is_valid());
  EXPECT_TRUE(host.messages.empty());

  hooks.setup_instance_answer = 1;
  hooks.in_setup_instance = [] { throw std::domain_error("Dielectric constant must be greater or equal to 1"); };
  m = session->new_instance(0);
  session->set_name(m, "X1.T1");
  EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
  hooks.in_setup_instance = [] { throw std::bad_alloc(); };
  m = session->new_instance(0);
  session->set_name(m, "X1.T2");
  EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
  hooks.in_setup_instance = [] { throw 7; };
  m = session->new_instance(0);
  session->set_name(m, "X1.T3");
  EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
  const std::vector<std::string> expected = {
      "X1.T1 - Dielectric constant must be greater or equal to 1",
      "X1.T2 - memory allocation failed", "X1.T3 - unknown error"};
  EXPECT_EQ(texts(), expected);
  session->message(1);
  EXPECT_EQ(session->total_instance_count(), 0u);
  EXPECT_TRUE(batch().system().m_current_name.empty());
}

TEST_F(SampleBatch, SetupRefusalWithMinusOneRemovesTheDerivedModel) {
  ASSERT_EQ(session->add_model("M1"), 0);
  hooks.setup_instance_answer = -1;
  void* m = session->new_instance(0);
  EXPECT_EQ(session->set_real(m, "K", 8.0), 1);
  EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
  EXPECT_EQ(batch().model_entries().size(), 2u);
  EXPECT_TRUE(batch().is_free_model_id(1));
  EXPECT_EQ(batch().instance_modifier()->bound_model_modifier(), nullptr);
  hooks.setup_instance_answer = 1;
  EXPECT_EQ(session->add_model("M2"), 1);  // the id comes back
}

std::string last_assertion_file;
void note_assertion_file(const char*, const char* file, int) { last_assertion_file = file; }

TEST_F(SampleBatch, SecondCommitWithoutReopeningRunsNoHook) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* m = session->new_instance(0);
  ASSERT_NE(session->commit_instance(m), NO_HANDLE);
  hooks.calls.clear();
  {
    wavepath_test::recording_assertions asserts;
    EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(asserts.texts(), std::vector<std::string>{"m_obj_type != invalid"});
  }
  // The failure is reported as the instance modifier's own.
  const vesko::assertion_handler previous = vesko::set_assertion_handler(&note_assertion_file);
  session->commit_instance(m);
  vesko::set_assertion_handler(previous);
  EXPECT_NE(last_assertion_file.find("Simulator/device_library_common/instance_parameter_modifier"),
            std::string::npos)
      << last_assertion_file;
}

TEST_F(SampleBatch, RefusedIsolationAndModificationAssertOnlyWhatFails) {
  ASSERT_EQ(session->add_model("M1"), 0);
  std::vector<std::uint32_t> handles;
  for (const char* name : {"A", "B", "C"}) handles.push_back(add_instance(0, name, 4.0));
  session->message(1);
  const std::uint32_t temporary = add_instance(0, "D", 5.0);
  const std::string not_first =
      "instance_id.index_in_run() == 0 && \"Necessary condition for isolation not satisfied.\"";
  const std::string not_alone =
      "run_index == instance_id.run_index() && index_in_run == instance_id.index_in_run() && "
      "\"Instance identifier not isolated. Cannot modify.\"";
  const std::string not_consolidated =
      "static_cast<index_t>(index_in_run) < m_inst_param_rls[run_index].second";
  const struct {
    bool isolate;
    std::uint32_t handle;
    std::vector<std::string> texts;
  } cases[] = {
      {false, handles[0], {not_alone}},
      {false, handles[1], {not_first, not_alone}},
      {false, temporary, {not_alone}},
      {true, temporary, {not_consolidated}},
  };
  for (const auto& c : cases) {
    wavepath_test::recording_assertions asserts;
    if (c.isolate)
      EXPECT_FALSE(session->isolate(c.handle));
    else
      EXPECT_EQ(session->modify_instance(c.handle), nullptr);
    EXPECT_EQ(asserts.texts(), c.texts) << c.isolate << " " << c.handle;
    EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{3, 0}));
  }
}

TEST_F(SampleBatch, ModelCommitBetweenNewInstanceAndItsCommitKeepsTheInstanceRight) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* instance = session->new_instance(0);
  EXPECT_EQ(session->set_real(instance, "X", 5.0), 1);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(session->add_model("more"), i + 1);
  const std::uint32_t handle = session->commit_instance(instance);
  ASSERT_NE(handle, NO_HANDLE);
  session->message(1);
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(entry(0).instance_runs()[0].first.X, 5.0);
}

TEST_F(SampleBatch, RemovedModelIdsAreReusedOnceAndOnlyWhenEmpty) {
  ASSERT_EQ(session->add_model("M0"), 0);
  ASSERT_EQ(session->add_model("M1"), 1);
  const std::uint32_t handle = add_instance(1, "X", 1.0);
  {
    wavepath_test::recording_assertions asserts;
    EXPECT_FALSE(session->remove_model(1));  // a temporary run holds an instance
    session->message(1);
    EXPECT_FALSE(session->remove_model(1));
    EXPECT_FALSE(session->remove_model(9));
    EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"m_model_entries[model_id].size() == 0",
                                                         "model_id < m_model_entries.size()"}));
  }
  EXPECT_TRUE(session->remove_instance(handle));
  EXPECT_TRUE(session->remove_model(1));
  EXPECT_FALSE(session->remove_model(1));  // not twice on the free list
  EXPECT_TRUE(session->remove_model(0));
  EXPECT_EQ(session->add_model("again"), 0);  // the last freed first
  EXPECT_EQ(session->add_model("again"), 1);
  EXPECT_TRUE(entry(1).instance_runs().empty());
  EXPECT_EQ(session->add_model("new"), 2);
}

TEST_F(SampleBatch, MarksPrintingAndReaderTexts) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* m = session->new_instance(0);
  session->set_name(m, "X1.W1");
  EXPECT_EQ(session->set_string(m, "Label", "first"), 1);
  const std::uint32_t handle = session->commit_instance(m);
  {
    wavepath_test::recording_assertions asserts;
    EXPECT_EQ(session->mark_device(handle), 0);  // not consolidated yet
    EXPECT_EQ(asserts.texts(), std::vector<std::string>{"0 && \"device out of bounds\""});
  }
  session->message(1);
  EXPECT_EQ(session->mark_device(handle), 1);
  EXPECT_EQ(entry(0).marked_devices().size(), 1u);
  EXPECT_EQ(session->unmark_device(handle), 1);
  EXPECT_EQ(session->mark_device(handle), 1);
  EXPECT_EQ(session->clear_marked_devices(), 1);
  EXPECT_TRUE(entry(0).marked_devices().empty());
  {
    wavepath_test::recording_assertions asserts;
    EXPECT_EQ(session->mark_device(77), 0);
    EXPECT_EQ(session->unmark_device(77), 0);
    EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"handle < m_instance_from_handle.size()",
                                                         "handle < m_instance_from_handle.size()"}));
  }

  void* reader = session->instance_parameter_reader(handle);
  const char* text = nullptr;
  ASSERT_TRUE(session->get_string(reader, "LABEL", &text));
  EXPECT_STREQ(text, "first");
  ASSERT_TRUE(session->get_string(reader, "label", &text));

  host.clear_records();
  EXPECT_EQ(session->print_parameters(handle), 1);
  const std::vector<std::string> expected = {"\nmodel parameters", "K = 3", "L = 0",
                                             "\ninstance parameters", "X = 1", "Y = 2"};
  EXPECT_EQ(texts(), expected);
  for (const auto& message : host.messages) EXPECT_EQ(message.severity, 0);
  EXPECT_EQ(host.messages[1].key, "K = $1");
}

TEST_F(SampleBatch, HostIndicesOutsideTheTablesAnswerFailures) {
  wavepath_test::recording_assertions asserts;
  EXPECT_EQ(session->new_instance(0), nullptr);
  EXPECT_EQ(session->modify_model(3), nullptr);
  EXPECT_EQ(session->model_parameter_reader(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(session->instance_parameter_reader(5), nullptr);
  EXPECT_EQ(session->modify_instance(5), nullptr);
  EXPECT_EQ(session->instance_index(5), NO_HANDLE);
  EXPECT_FALSE(session->isolate(5));
  EXPECT_FALSE(session->remove_instance(5));
  EXPECT_EQ(session->print_parameters(5), 0);
  EXPECT_EQ(session->mark_device(5), 0);
  EXPECT_EQ(session->get_topology(2), nullptr);
  EXPECT_NE(session->get_topology(0), nullptr);
  EXPECT_NE(session->get_topology(1), nullptr);
  EXPECT_EQ(session->choose_evaluation(0, 1), 16u);
  EXPECT_FALSE(asserts.texts().empty());
  for (const std::string& text : asserts.texts()) EXPECT_FALSE(text.empty());
  EXPECT_EQ(asserts.texts()[0], "static_cast<index_t>(model_id) < m_model_entries.size()");
}

TEST_F(SampleBatch, MessageCodesCheckTheirArgumentsAndTheTemperaturePointer) {
  wavepath_test::recording_assertions asserts;
  session->message(0);
  session->message(8);
  EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"0 && \"unrecognized message\"",
                                                       "0 && \"unrecognized message\""}));
  asserts.clear();
  session->message(6);
  session->message(2, "text");
  EXPECT_TRUE(asserts.texts().empty());
  session->message(4, "a");
  EXPECT_EQ(asserts.texts(), std::vector<std::string>{"param2"});
  asserts.clear();
  session->install_hook(35, nullptr);
  session->message(6);
  EXPECT_EQ(asserts.texts(), std::vector<std::string>{"m_circuit_temperature_ptr != 0"});
}

TEST_F(SampleBatch, InstanceModifierOpeningsResetWhatTheyShould) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* m = session->new_instance(0);
  EXPECT_EQ(session->is_instance(m), 1);
  EXPECT_TRUE(session->set_port_count(m, 3));
  EXPECT_EQ(batch().instance_modifier()->port_count(), 3u);
  const std::uint32_t handle = session->commit_instance(m);
  session->message(1);
  m = session->modify_instance(handle);
  EXPECT_EQ(batch().instance_modifier()->port_count(), 3u);  // kept when modifying
  session->new_instance(0);
  EXPECT_EQ(batch().instance_modifier()->port_count(), 0u);
  void* model = session->new_model();
  EXPECT_FALSE(session->set_port_count(model, 1));
  EXPECT_FALSE(session->modifier_query_6(model));
  EXPECT_FALSE(session->modifier_query_6(m));
  hooks.setup_instance_answer = 0;
  m = session->new_instance(0);
  session->commit_instance(m);
  EXPECT_EQ(session->status(m), 0u);
  session->modify_instance(handle);
  EXPECT_EQ(session->status(m), 0u);  // kept by modify
  session->new_instance(0);
  EXPECT_EQ(session->status(m), 0u);
}

}  // namespace
