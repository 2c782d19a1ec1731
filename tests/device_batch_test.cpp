/*
 * Drives a device batch the way a host does: models and instances are opened as modifiers, given
 * parameters, committed, and then read back through handles, run tables, logged hook calls and
 * recorded host messages. A committed instance first sits in a temporary run, and message(1)
 * consolidates it, so tests call that before they count, isolate, modify or remove. Fixed
 * scenarios pin down answers, assertion texts and message texts. Two seeded random sequences
 * compare the batch with a result worked out separately by the test. Records of hooks, messages
 * and assertions are cleared before the steps whose exact output is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>

#include "support/recording_assert.h"
#include "support/sample_batch.h"
#include "support/setter_cases.h"

namespace {

using wavepath_test::SampleBatch;

// message(1) both consolidates and reports, so even an empty batch answers with the heading and a
// line of three zeros.
TEST_F(SampleBatch, FreshBatchCountsNothingAndReportsZeros) {
  EXPECT_STREQ(session->model_name(), "sample_model");
  EXPECT_EQ(session->total_instance_count(), 0u);
  session->message(1);
  const std::vector<std::string> expected = {
      "sample_model batch break down...",
      "number of model entries = 0, number of inst runs = 0, total inst = 0"};
  EXPECT_EQ(texts(), expected);
  // The lookup by at() throws if no group was registered under this name, so the loop checks the
  // registration as well as the group each line was sent to.
  for (const auto& message : host.messages) {
    EXPECT_EQ(message.group, host.group_ids.at("0/device_batch"));
    EXPECT_EQ(message.severity, 0);
  }
}

// A model commit runs setup_model before check_model, and both see the name given by set_name. The
// setter takes the name in lower case and the value still arrives as K, as the logged hook call
// shows.
TEST_F(SampleBatch, ModelCommitRunsHooksUnderCurrentNameAndStoresRecord) {
  void* m = session->new_model();
  EXPECT_EQ(session->is_instance(m), 0);
  EXPECT_FALSE(session->is_modify(m));
  session->set_name(m, "M1");
  EXPECT_EQ(session->set_real(m, "k", 5.0), 1);
  EXPECT_EQ(session->commit_model(m), 0);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"setup_model(K=5, name=M1)", "check_model(new=1)"}));
  // The name is current only for the length of the commit. If it stayed, a later commit or message
  // that reads it would find the name of an object already finished.
  EXPECT_TRUE(batch().system().m_current_name.empty());
  // Committing again without reopening makes a further model.
  EXPECT_EQ(session->commit_model(m), 1);
  // The reader is stricter than the setter: "K" is found, "k" is not. K holds a real, so reading
  // it as text or as a vector element answers false too.
  void* reader = session->model_parameter_reader(0);
  double value = 0;
  EXPECT_TRUE(session->get_real(reader, "K", &value));
  EXPECT_EQ(value, 5.0);
  EXPECT_FALSE(session->get_real(reader, "k", &value));
  const char* text = nullptr;
  EXPECT_FALSE(session->get_string(reader, "K", &text));
  EXPECT_FALSE(session->get_vector_element(reader, "K", &value, 0));

  // Opening model 1 for modification makes the commit answer 1 again, where a new model would have
  // got 2. Both entries came from the same modifier, so L = 7 in entry 1 and 0 in entry 0 shows
  // that each has its own record.
  void* modify = session->modify_model(1);
  EXPECT_TRUE(session->is_modify(modify));
  EXPECT_EQ(session->set_real(modify, "L", 7.0), 1);
  EXPECT_EQ(session->commit_model(modify), 1);
  EXPECT_EQ(entry(1).model_record().L, 7.0);
  EXPECT_EQ(entry(0).model_record().L, 0.0);
  EXPECT_EQ(session->status(modify), 0u);
}

// A model commit can fail in three ways here: check_model answers 0, which is silent; a
// domain_error, reported as "unknown error"; and bad_alloc, reported as a memory failure. Each
// answers -1 and leaves no entry behind, so the next good model still gets id 0.
TEST_F(SampleBatch, RefusedOrThrowingModelCommitsAnswerMinusOne) {
  hooks.check_model_answer = 0;
  EXPECT_EQ(session->add_model("M1"), -1);
  EXPECT_TRUE(host.messages.empty());
  hooks.check_model_answer = 1;
  hooks.in_setup_model = [] { throw std::domain_error("Dielectric constant must be greater or equal to 1"); };
  EXPECT_EQ(session->add_model("M1"), -1);
  hooks.in_setup_model = [] { throw std::bad_alloc(); };
  EXPECT_EQ(session->add_model("M2"), -1);
  // The text of the domain_error does not reach the host for a model. Instance commits differ:
  // there the exception's own text is passed on.
  EXPECT_EQ(texts(), (std::vector<std::string>{"M1 - unknown error", "M2 - memory allocation failed"}));
  for (const auto& message : host.messages) EXPECT_EQ(message.severity, 4);
  EXPECT_TRUE(batch().model_entries().empty());
  hooks.in_setup_model = nullptr;
  EXPECT_EQ(session->add_model("M3"), 0);
}

// Instances of one model with equal records share a run. X0 and X1 both have X = 1 and form run 0
// with count 2; X2 has X = 2 and forms run 1 with count 1, which gives the flat indices 0, 1 and
// 2.
TEST_F(SampleBatch, CommittedInstancesCountAfterConsolidation) {
  ASSERT_EQ(session->add_model("M1"), 0);
  const std::uint32_t h0 = add_instance(0, "X0", 1.0);
  EXPECT_EQ(h0, 0u);
  EXPECT_EQ(session->total_instance_count(), 0u);  // still in a temporary run
  // An instance in a temporary run cannot be removed yet. The refusal leaves its handle intact, as
  // the index checks after consolidation show.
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
  // The order goes by run and then by place: h0 in run 0 comes before h2 in run 1, and h2 does not
  // come before h1, which is still in run 0.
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

TEST_F(SampleBatch, InstanceIndexAndOrderCountTheInstancesOfEarlierModels) {
  ASSERT_EQ(session->add_model("M0"), 0);
  ASSERT_EQ(session->add_model("M1"), 1);
  // Model 0 holds runs of counts [2, 1], model 1 one run of 3.
  const std::uint32_t handles[] = {add_instance(0, "A", 1.0), add_instance(0, "B", 1.0),
                                   add_instance(0, "C", 2.0), add_instance(1, "D", 1.0),
                                   add_instance(1, "E", 1.0), add_instance(1, "F", 1.0)};
  session->message(1);
  ASSERT_EQ(run_counts(0), (std::vector<std::uint32_t>{2, 1}));
  ASSERT_EQ(run_counts(1), (std::vector<std::uint32_t>{3}));
  // The flat index is the count of all earlier models, plus the earlier runs of the same model,
  // plus the place in the run. For D that is 2 + 1 from model 0, then place 0, so 3.
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(session->instance_index(handles[i]), i) << i;
  // Model first: run 0 of model 1 still comes after run 1 of model 0.
  EXPECT_TRUE(session->instance_less(handles[2], handles[3]));
  EXPECT_FALSE(session->instance_less(handles[3], handles[2]));
  EXPECT_FALSE(session->instance_less(handles[5], handles[0]));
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

  // Recomputes the flat index by plain summing: all runs of the earlier models, the runs before
  // its own in its own model, then the place. For the last "B" that is 2 + 1 + 0 + 2 = 5, the
  // value checked just above.
  auto consolidated_before = [&](const vesko::instance_identifier& id) {
    std::uint32_t earlier = 0;
    for (std::int32_t m = 0; m <= id.model_index(); ++m) {
      const auto& runs = entry(static_cast<std::uint32_t>(m)).instance_runs();
      const std::size_t last = m < id.model_index() ? runs.size() : id.run_index();
      for (std::size_t r = 0; r < last; ++r) earlier += runs[r].second;
    }
    return earlier + static_cast<std::uint32_t>(id.index_in_run());
  };
  // The seed is fixed, so the sequence is the same on every run and the step number in a failure
  // message can be reached again.
  std::mt19937 random(1511u);
  std::uint32_t models = 2;
  for (int step = 0; step < 600; ++step) {
    const unsigned op = random() % 100;
    // The list is never pruned, so h may name an instance already removed, and a handle that was
    // handed out again appears twice. The calls below have to cope with such handles by refusing
    // them.
    const std::uint32_t h = handles[random() % handles.size()];
    // Out of 100 draws about 40 add, 15 consolidate, 15 remove, 20 isolate, 5 add a model and 5
    // modify. With six possible X values, added instances often meet a run that already holds an
    // equal record.
    if (op < 40) {
      handles.push_back(add_instance(random() % models, "C", double(random() % 6)));
    } else if (op < 55) {
      session->message(1);
    } else if (op < 70) {
      session->remove_instance(h);
    } else if (op < 90) {
      session->isolate(h);
    } else if (op < 95) {
      // No model is removed in this sequence, so ids run on without gaps and the next one equals
      // the number of models so far.
      ASSERT_EQ(session->add_model("M"), static_cast<std::int32_t>(models));
      ++models;
    } else if (batch().instance_from_handle(h).is_valid()) {
      // A null answer is normal here: the picked instance may share its run or still be in a
      // temporary one. The refusal is recorded as an assertion, which is why the recorder is
      // cleared before the indices are checked.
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
      // An instance in a temporary run can carry a run index whose consolidated count does not yet
      // reach its place, so the count decides whether a flat index is defined for it.
      if (static_cast<std::size_t>(id.run_index()) >= runs.size() ||
          static_cast<std::uint32_t>(id.index_in_run()) >= runs[id.run_index()].second)
        continue;  // still in a temporary run
      ASSERT_EQ(session->instance_index(handle), consolidated_before(id))
          << "step " << step << ", handle " << handle;
    }
    // Refusals by the random operation were cleared above, so a text found here comes from looking
    // up an instance that is consolidated, where none is expected.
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
  // Isolation moves B out of the run of three into a run of its own. C closes the gap and goes
  // from place 2 to place 1, so the counts turn from [3] into [2, 1] while all three handles stay
  // in use.
  EXPECT_TRUE(session->isolate(handles[1]));
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(batch().instance_from_handle(handles[1]).run_index(), 1);
  EXPECT_EQ(batch().instance_from_handle(handles[2]).index_in_run(), 1);
  // The answer says whether something moved, not whether the instance is alone. B already has its
  // own run, so the answer is false, and the modification below is still accepted.
  EXPECT_FALSE(session->isolate(handles[1]));

  void* m = session->modify_instance(handles[1]);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(session->is_modify(m));
  EXPECT_EQ(session->set_real(m, "X", 6.0), 1);
  // Committing a modification answers the handle it was opened with and rewrites the record where
  // it stands. Run 1 now holds X = 6 and run 0 keeps 4, which is why the instance had to be alone
  // in its run first.
  EXPECT_EQ(session->commit_instance(m), handles[1]);
  EXPECT_FALSE(session->is_modify(m));
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(entry(0).instance_runs()[1].first.X, 6.0);
  EXPECT_EQ(entry(0).instance_runs()[0].first.X, 4.0);
  double x = 0;
  EXPECT_TRUE(session->get_real(session->instance_parameter_reader(handles[1]), "X", &x));
  EXPECT_EQ(x, 6.0);
}

// The instance disappears between opening and commit. The commit has to notice this before it runs
// a hook or writes a record, and it treats the case as an ordinary outcome, without an assertion.
TEST_F(SampleBatch, ModifyingAnInstanceRemovedMeanwhileCommitsNothing) {
  ASSERT_EQ(session->add_model("M1"), 0);
  const std::uint32_t handle = add_instance(0, "X1", 1.0);
  session->message(1);
  void* m = session->modify_instance(handle);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(session->set_real(m, "X", 6.0), 1);
  ASSERT_TRUE(session->remove_instance(handle));
  hooks.calls.clear();
  wavepath_test::recording_assertions asserts;
  EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
  EXPECT_TRUE(hooks.calls.empty());
  // The text after the macro is evaluated only when the expectation fails, and then the list has
  // at least one element, so texts()[0] is not read from an empty list.
  EXPECT_TRUE(asserts.texts().empty()) << asserts.texts()[0];
  EXPECT_TRUE(batch().system().m_current_name.empty());
  // The run stays in the table after its last instance has left, so its old record can still be
  // read. X = 1 proves that the pending 6 was not written into it.
  EXPECT_EQ(entry(0).instance_runs()[0].first.X, 1.0);
}

// A model parameter set on an instance is compared with the model's value first. Setting K to 3
// changes nothing, as model 0 already has 3. Setting it to 2.5 binds a model modifier, and the
// commit then creates model 1 from it and places the instance there.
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
  // The derived model has to be set up and checked before the instance's own hooks run, because
  // setup_instance already works with K = 2.5. The derived model takes the instance's name with "
  // . ." appended.
  const std::vector<std::string> expected = {
      "setup_model(K=2.5, name=X1.R1 . .)", "check_model(new=1)",
      "setup_instance(K=2.5, X=1, ports=0, name=X1.R1)", "check_instance(new=1, name=X1.R1)"};
  EXPECT_EQ(hooks.calls, expected);
  EXPECT_EQ(batch().instance_from_handle(handle).model_index(), 1);
  EXPECT_EQ(entry(1).model_record().L, 3.0);
  // Deriving works on a separate record: model 0 keeps K = 3 for the instances that stay with it.
  EXPECT_EQ(entry(0).model_record().K, 3.0);

  // A lower-case name is not found by the comparison, so it derives.
  void* again = session->new_instance(0);
  EXPECT_EQ(session->set_real(again, "k", 3.0), 1);
  EXPECT_NE(batch().instance_modifier()->bound_model_modifier(), nullptr);

  // A boolean takes the same path as its real value.
  again = session->new_instance(0);
  EXPECT_EQ(session->set_boolean(again, "L", false), 1);  // the model's own 0
  EXPECT_EQ(batch().instance_modifier()->bound_model_modifier(), nullptr);
  // True counts as 1.0, which differs from the model's 3, so this one derives where false for L,
  // equal to the model's 0, did not.
  EXPECT_EQ(session->set_boolean(again, "K", true), 1);
  ASSERT_NE(batch().instance_modifier()->bound_model_modifier(), nullptr);
  EXPECT_EQ(batch().instance_modifier()->bound_model_modifier()->working_record().K, 1.0);
}

TEST_F(SampleBatch, OutOfRangeValuesAreStoredAndReportedAndFlaggedNamesRefused) {
  using wavepath_test::op;
  using wavepath_test::side;
  const char* const sample = "sample_model";
  // Each row gives the sample, the side, the setter, the name, the number, the text, the expected
  // answer, the expected message and its severity. The range is [2,10]: 5 passes silently, while
  // 0, 1, 11.5 and 20 are reported yet still answer 1. An answer of -1 is a silent refusal, and -2
  // is text that could not be converted.
  const wavepath_test::setter_case cases[] = {
      // Stored, and reported at severity 3 with the host's spelling and value.
      {sample, side::instance, op::real, "y", 20.0, "", 1,
       "parameter y (=20) is outside the range [2,10].", 3},
      {sample, side::instance, op::integer, "Y", 1, "", 1,
       "parameter Y (=1) is outside the range [2,10].", 3},
      {sample, side::instance, op::boolean, "y", 1, "", 1,
       "parameter y (=1) is outside the range [2,10].", 3},
      {sample, side::instance, op::real, "Y", 5.0, "", 1, "", 0},
      {sample, side::model, op::real, "l", 11.5, "", 1,
       "parameter l (=11.5) is outside the range [2,10].", 3},
      {sample, side::model, op::integer, "L", 0, "", 1,
       "parameter L (=0) is outside the range [2,10].", 3},
      {sample, side::model, op::boolean, "l", 0, "", 1,
       "parameter l (=0) is outside the range [2,10].", 3},
      // The refusing flag: -1 and no message, where an unflagged name is
      // converted or reported.
      {sample, side::instance, op::real, "label", 0.5, "", -1, "", 0},
      {sample, side::instance, op::text, "y", 0, "abc", -1, "", 0},
      {sample, side::instance, op::text, "x", 0, "abc", -2, "x=abc not valid", 4},
      {sample, side::model, op::text, "l", 0, "abc", -1, "", 0},
      {sample, side::model, op::text, "k", 0, "abc", -2, "k=abc not valid", 4},
  };
  for (const auto& c : cases) wavepath_test::expect_setter_case(api, host, c);
  // The rows compare answers and messages; the record itself is looked at here. An out-of-range 20
  // is kept in Y, while the refused number leaves label empty.
  ASSERT_EQ(session->add_model("M1"), 0);
  void* m = session->new_instance(0);
  session->set_real(m, "y", 20.0);
  EXPECT_EQ(batch().instance_modifier()->working_record().Y, 20.0);
  session->set_real(m, "label", 0.5);
  EXPECT_EQ(batch().instance_modifier()->working_record().label, "");
}

// Deriving a model is open to new instances only. On an instance reopened for modification all
// three numeric setters answer -1 and bind nothing, so the commit keeps the handle, the single
// model and the run of one.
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

// Covers a refusal by the hook, which is silent, and three exceptions, each reported after the
// instance's name: the text of the domain_error, a memory failure for bad_alloc, and "unknown
// error" for anything else.
TEST_F(SampleBatch, InstanceCommitFailuresReportAndPlaceNothing) {
  ASSERT_EQ(session->add_model("M1"), 0);
  hooks.setup_instance_answer = 0;
  void* m = session->new_instance(0);
  // A new batch hands out handle 0 first, so this is the handle a successful commit would have
  // answered. After the refusal it must not lead to an instance.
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
  // An int is not derived from std::exception, so this one can be caught only by a handler that
  // takes everything.
  hooks.in_setup_instance = [] { throw 7; };
  m = session->new_instance(0);
  session->set_name(m, "X1.T3");
  EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
  const std::vector<std::string> expected = {
      "X1.T1 - Dielectric constant must be greater or equal to 1",
      "X1.T2 - memory allocation failed", "X1.T3 - unknown error"};
  EXPECT_EQ(texts(), expected);
  // Consolidating afterwards would bring up an instance that a failed commit had left in a
  // temporary run; the total of 0 shows that none was.
  session->message(1);
  EXPECT_EQ(session->total_instance_count(), 0u);
  EXPECT_TRUE(batch().system().m_current_name.empty());
}

TEST_F(SampleBatch, ModelParametersOnAModifierInvalidatedByAFailedCommitAreRefused) {
  ASSERT_EQ(session->add_model("M1"), 0);
  hooks.setup_instance_answer = 0;
  void* m = session->new_instance(0);
  ASSERT_EQ(session->commit_instance(m), NO_HANDLE);
  wavepath_test::recording_assertions asserts;
  // Nothing is bound and the modifier names no model: nothing can be stored.
  EXPECT_EQ(session->set_real(m, "K", 2.0), -1);
  EXPECT_EQ(session->set_boolean(m, "K", true), -1);
  EXPECT_EQ(session->set_integer(m, "K", 2), -1);
  EXPECT_EQ(batch().instance_modifier()->bound_model_modifier(), nullptr);
  // The refusals are silent as well: a setter called after a failed commit answers -1 and asserts
  // nothing.
  EXPECT_TRUE(asserts.texts().empty()) << asserts.texts()[0];
}

// Setting K to 8 derives model 1, which is committed before setup_instance answers -1. The derived
// model is then taken away again: its slot stays, so the table still has two entries, but id 1 is
// free and goes to the next model.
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

// The handler below is a plain function, so it leaves the file name here for the test to read
// afterwards.
std::string last_assertion_file;
void note_assertion_file(const char*, const char* file, int) { last_assertion_file = file; }

// A successful commit closes the modifier. Committing again without a new opening fails on the
// object type alone, and no hook may run, since there is no instance to set up.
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
  // The recorder compares texts only, so the failure is provoked once more with a handler that
  // keeps the file name.
  session->commit_instance(m);
  // The former handler goes back before the result is checked, so that later tests do not report
  // to this one.
  vesko::set_assertion_handler(previous);
  // Only a part of the path is searched for, because what __FILE__ begins with depends on where
  // and how the build was run.
  EXPECT_NE(last_assertion_file.find("Simulator/device_library_common/instance_parameter_modifier"),
            std::string::npos)
      << last_assertion_file;
}

TEST_F(SampleBatch, RefusedIsolationAndModificationAssertOnlyWhatFails) {
  ASSERT_EQ(session->add_model("M1"), 0);
  std::vector<std::uint32_t> handles;
  for (const char* name : {"A", "B", "C"}) handles.push_back(add_instance(0, name, 4.0));
  session->message(1);
  // D has a different X, so it opens a temporary run of its own. That run already takes index 1 in
  // the table with count 0, hence the counts {3, 0} below.
  const std::uint32_t temporary = add_instance(0, "D", 5.0);
  const std::string not_first =
      "instance_id.index_in_run() == 0 && \"Necessary condition for isolation not satisfied.\"";
  const std::string not_alone =
      "run_index == instance_id.run_index() && index_in_run == instance_id.index_in_run() && "
      "\"Instance identifier not isolated. Cannot modify.\"";
  const std::string not_consolidated =
      "static_cast<index_t>(index_in_run) < m_inst_param_rls[run_index].second";
  // handles[0] is first in its run but not alone, so one condition fails. handles[1] is at place
  // 1, so both fail. The temporary instance has place 0 against a count of 0, so isolating it
  // fails on 0 < 0.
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
    // The whole list is compared, so a condition that does hold must not show up among the
    // recorded texts.
    EXPECT_EQ(asserts.texts(), c.texts) << c.isolate << " " << c.handle;
    EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{3, 0}));
  }
}

TEST_F(SampleBatch, ModelCommitBetweenNewInstanceAndItsCommitKeepsTheInstanceRight) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* instance = session->new_instance(0);
  EXPECT_EQ(session->set_real(instance, "X", 5.0), 1);
  // Forty more entries make the model table grow while the instance is still open. The commit has
  // to find model 0 again by then and cannot rely on where its entry stood at the opening.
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
    // Three refusals leave only two texts: the one caused by a temporary run gives none, the
    // consolidated instance fails the size check, and id 9 is outside the table.
    EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"m_model_entries[model_id].size() == 0",
                                                         "model_id < m_model_entries.size()"}));
  }
  EXPECT_TRUE(session->remove_instance(handle));
  EXPECT_TRUE(session->remove_model(1));
  EXPECT_FALSE(session->remove_model(1));  // not twice on the free list
  EXPECT_TRUE(session->remove_model(0));
  // Model 1 was freed before model 0, so 0 comes back first, then 1, and only then does the table
  // grow to 2. Had the second removal of 1 been accepted, the id would have been handed out twice.
  EXPECT_EQ(session->add_model("again"), 0);  // the last freed first
  EXPECT_EQ(session->add_model("again"), 1);
  // The former model 1 had a run, and an emptied run stays in its table, so the entry must be
  // cleared before the id is used again.
  EXPECT_TRUE(entry(1).instance_runs().empty());
  EXPECT_EQ(session->add_model("new"), 2);
}

// The host may remove an empty model while the instance modifier is open on
// it; committing that instance afterwards places nothing anywhere, whether
// or not a new model has taken the id meanwhile.
TEST_F(SampleBatch, CommittingAnInstanceWhoseModelWasRemovedPlacesNothing) {
  struct sequence {
    bool modify;  // a modification of an instance removed meanwhile, else an abandoned new one
    bool reuse;   // a new model takes the freed id before the commit
  };
  // Goes through all four combinations of a new or a modified instance, with and without a new
  // model in the freed id.
  for (const sequence c : {sequence{false, false}, sequence{false, true}, sequence{true, false},
                           sequence{true, true}}) {
    const std::string label = std::string(c.modify ? "modify" : "new") + (c.reuse ? ", reused" : "");
    // A new session gives each combination an empty batch, so the ids and handles start from 0
    // again.
    session.reset(new wavepath_test::host_session(api, host, "Sample_Model"));
    session->install_host_functions();
    ASSERT_EQ(session->add_model("M0"), 0);
    ASSERT_EQ(session->add_model("M1"), 1);
    // A bystander under model 1: whatever the refused commit does, this instance must still be
    // counted and read back as 7.
    const std::uint32_t other = add_instance(1, "other", 7.0);
    void* m = nullptr;
    if (c.modify) {
      const std::uint32_t handle = add_instance(0, "X1", 5.0);
      session->message(1);
      EXPECT_FALSE(session->isolate(handle)) << label;  // alone in its run already
      m = session->modify_instance(handle);
      ASSERT_NE(m, nullptr) << label;
      EXPECT_EQ(session->set_real(m, "X", 6.0), 1) << label;
      EXPECT_TRUE(session->remove_instance(handle)) << label;
    } else {
      m = session->new_instance(0);
      ASSERT_NE(m, nullptr) << label;
      session->set_name(m, "X2");
      EXPECT_EQ(session->set_real(m, "X", 6.0), 1) << label;
    }
    // Model 0 counts as empty in both cases: the modified instance has just been removed, and a
    // new one that is only open has not been placed in a run yet.
    EXPECT_TRUE(session->remove_model(0)) << label;
    // Reopening the batch's one instance modifier would end this opening, so
    // the host only adds a model.
    if (c.reuse) {
      EXPECT_EQ(session->add_model("M2"), 0) << label;  // the id freed last
    }
    hooks.calls.clear();
    wavepath_test::recording_assertions asserts;
    // With reuse, id 0 is valid again but stands for another model. A check of the id alone would
    // pass, and the instance would end up under a model it was not opened for.
    EXPECT_EQ(session->commit_instance(m), NO_HANDLE) << label;
    EXPECT_TRUE(hooks.calls.empty()) << label;
    EXPECT_TRUE(asserts.texts().empty()) << label;
    EXPECT_TRUE(batch().system().m_current_name.empty()) << label;
    EXPECT_EQ(batch().instance_modifier()->object_kind(), 0u) << label;
    // Every other instance as it was, nothing more under model 0.
    session->message(1);
    EXPECT_EQ(session->total_instance_count(), 1u) << label;
    const std::vector<std::uint32_t> counts = run_counts(0);
    // The counts are added up instead of expecting an empty table, since a run whose instances
    // have all gone may remain with count 0.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0u), 0u) << label;
    double x = 0;
    ASSERT_TRUE(session->get_real(session->instance_parameter_reader(other), "X", &x)) << label;
    EXPECT_EQ(x, 7.0) << label;
    // The id serves the next opening as any other.
    EXPECT_NE(add_instance(c.reuse ? 0 : 1, "again", 9.0), NO_HANDLE) << label;
  }
}

TEST_F(SampleBatch, MarksPrintingAndReaderTexts) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* m = session->new_instance(0);
  session->set_name(m, "X1.W1");
  EXPECT_EQ(session->set_string(m, "Label", "first"), 1);
  const std::uint32_t handle = session->commit_instance(m);
  {
    wavepath_test::recording_assertions asserts;
    // Marking needs a consolidated instance. The handle exists, but the device it stands for is
    // still out of bounds, so the answer is 0 with an assertion.
    EXPECT_EQ(session->mark_device(handle), 0);  // not consolidated yet
    EXPECT_EQ(asserts.texts(), std::vector<std::string>{"0 && \"device out of bounds\""});
  }
  session->message(1);
  EXPECT_EQ(session->mark_device(handle), 1);
  EXPECT_EQ(entry(0).marked_devices().size(), 1u);
  EXPECT_EQ(session->unmark_device(handle), 1);
  // Marked once more so that clear_marked_devices has something to take away.
  EXPECT_EQ(session->mark_device(handle), 1);
  EXPECT_EQ(session->clear_marked_devices(), 1);
  EXPECT_TRUE(entry(0).marked_devices().empty());
  {
    wavepath_test::recording_assertions asserts;
    // This handle was never handed out, so it fails the check on the handle table, a different
    // assertion from the one for an instance not yet consolidated.
    EXPECT_EQ(session->mark_device(77), 0);
    EXPECT_EQ(session->unmark_device(77), 0);
    EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"handle < m_instance_from_handle.size()",
                                                         "handle < m_instance_from_handle.size()"}));
  }

  void* reader = session->instance_parameter_reader(handle);
  const char* text = nullptr;
  // For this text parameter the reader takes both spellings, whereas a real such as K is found in
  // upper case only.
  ASSERT_TRUE(session->get_string(reader, "LABEL", &text));
  EXPECT_STREQ(text, "first");
  ASSERT_TRUE(session->get_string(reader, "label", &text));

  host.clear_records();
  // The listing shows the numeric parameters, model first and then instance, including those never
  // set. The label is not among them, although it holds "first".
  EXPECT_EQ(session->print_parameters(handle), 1);
  const std::vector<std::string> expected = {"\nmodel parameters", "K = 3", "L = 0",
                                             "\ninstance parameters", "X = 1", "Y = 2"};
  EXPECT_EQ(texts(), expected);
  for (const auto& message : host.messages) EXPECT_EQ(message.severity, 0);
  // The key keeps the pattern with its placeholder, and the finished text carries the value.
  EXPECT_EQ(host.messages[1].key, "K = $1");
  // The host's filter holds back the listing as well as the headings.
  host.clear_records();
  host.filter_passes = false;
  EXPECT_EQ(session->print_parameters(handle), 1);
  EXPECT_TRUE(host.messages.empty());
}

// A reader serves until its batch's models or runs next change. A use past
// that is an assertion and answers nothing: never freed memory, never the
// value of whatever took the record's place.
TEST_F(SampleBatch, AReaderUsedAfterItsBatchChangedAssertsAndAnswersNothing) {
  struct change_case {
    const char* change;
    bool model_reader;
    std::function<void(std::uint32_t handle)> apply;
  };
  // Each row makes one change after the reader was aimed. The flag chooses whether the reader
  // under test is a model's or an instance's.
  const change_case cases[] = {
      {"consolidation", false, [this](std::uint32_t) { session->message(1); }},
      {"64 more runs", false,
       [this](std::uint32_t) {
         // X runs from 100 to 163, all different, so none of these instances can share a run and
         // each adds one to the model's tables.
         for (int i = 0; i < 64; ++i) add_instance(0, "more", 100.0 + i);
       }},
      {"removal", false,
       [this](std::uint32_t handle) { session->remove_instance(handle); }},
      {"isolation", false, [this](std::uint32_t handle) { session->isolate(handle); }},
      {"model id reused", true,
       [this](std::uint32_t handle) {
         // Model 0 can be removed only when it is empty, so both instances go first; handle 0 is
         // X0, the first one added. The new model then takes id 0 with K = 99, the value an
         // outdated reader must not pick up.
         session->remove_instance(handle);
         session->remove_instance(0);
         session->remove_model(0);
         void* m = session->new_model();
         session->set_real(m, "K", 99.0);
         session->commit_model(m);
       }},
      {"model changed", true,
       [this](std::uint32_t) {
         void* m = session->modify_model(0);
         session->set_real(m, "K", 99.0);
         session->commit_model(m);
       }},
  };
  for (const change_case& c : cases) {
    session.reset(new wavepath_test::host_session(api, host, "Sample_Model"));
    session->install_host_functions();
    ASSERT_EQ(session->add_model("M1"), 0) << c.change;
    // Two instances sharing a run, the second consolidated in it (the one read).
    add_instance(0, "X0", 5.0);
    const std::uint32_t handle = add_instance(0, "X1", 5.0);
    // For the consolidation row the instances stay in their temporary run, so that message(1)
    // itself is the change being tested.
    if (std::string(c.change) != "consolidation") session->message(1);
    void* reader = c.model_reader ? session->model_parameter_reader(0)
                                  : session->instance_parameter_reader(handle);
    const char* name = c.model_reader ? "K" : "X";
    c.apply(handle);
    // Recording starts after the change, so the three texts compared below come from the three
    // reads alone.
    wavepath_test::recording_assertions asserts;
    // Both outputs start with recognisable values, which a refused read must leave as they are.
    double value = -1.0;
    const char* text = "kept";
    EXPECT_FALSE(session->get_real(reader, name, &value)) << c.change;
    EXPECT_FALSE(session->get_string(reader, "LABEL", &text)) << c.change;
    EXPECT_FALSE(session->get_vector_element(reader, name, &value, 0)) << c.change;
    EXPECT_EQ(value, -1.0) << c.change;
    EXPECT_STREQ(text, "kept") << c.change;
    EXPECT_EQ(asserts.texts(),
              std::vector<std::string>(3, "aimed_at_current_batch() && \"Reader used after its batch changed.\""))
        << c.change;
  }
  // Aimed again, a reader answers the batch as it now is.
  double k = 0;
  // The session of the last row is still open, and that row set K of model 0 to 99.
  ASSERT_TRUE(session->get_real(session->model_parameter_reader(0), "K", &k));
  EXPECT_EQ(k, 99.0);
}

// The batch is empty, so even index 0 is out of range. Each call has to answer its own kind of
// failure: a null pointer, NO_HANDLE, false or 0.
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
  // The first text belongs to new_instance(0), the first call above, which finds no model in the
  // table.
  EXPECT_EQ(asserts.texts()[0], "static_cast<index_t>(model_id) < m_model_entries.size()");
}

TEST_F(SampleBatch, MessageCodesCheckTheirArgumentsAndTheTemperaturePointer) {
  wavepath_test::recording_assertions asserts;
  session->message(0);
  session->message(8);
  EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"0 && \"unrecognized message\"",
                                                       "0 && \"unrecognized message\""}));
  // Codes 2, 3 and 7 require the first text, 4 and 5 require both, and 6 requires neither. The
  // list holds what the argument check alone should record.
  const struct {
    std::int32_t code;
    const char* param1;
    const char* param2;
    std::vector<std::string> texts;
  } cases[] = {
      {2, "text", nullptr, {}},        {2, nullptr, nullptr, {"param1"}},
      {3, "text", nullptr, {}},        {3, nullptr, nullptr, {"param1"}},
      {7, "text", nullptr, {}},        {7, nullptr, nullptr, {"param1"}},
      {4, "a", "b", {}},               {4, nullptr, "b", {"param1"}},
      {4, "a", nullptr, {"param2"}},   {5, "a", "b", {}},
      {5, nullptr, "b", {"param1"}},   {5, "a", nullptr, {"param2"}},
      {6, nullptr, nullptr, {}},
  };
  // The pass with the temperature pointer must come first, because nothing puts it back once the
  // second pass has installed null. From then on each code records one more assertion, after the
  // one for its arguments.
  for (bool temperature : {true, false}) {
    if (!temperature) session->install_hook(35, nullptr);
    for (const auto& c : cases) {
      asserts.clear();
      session->message(c.code, c.param1, c.param2);
      std::vector<std::string> expected = c.texts;
      if (!temperature) expected.push_back("m_circuit_temperature_ptr != 0");
      EXPECT_EQ(asserts.texts(), expected) << "code " << c.code << ", temperature " << temperature;
    }
  }
}

// The batch reuses a single instance modifier, so values can survive from one opening to the next.
// Opening a new instance resets port count and status, while opening a modification keeps both.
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
  hooks.setup_instance_answer = 7;
  m = session->new_instance(0);
  EXPECT_EQ(session->commit_instance(m), NO_HANDLE);
  // An answer of 7 places nothing, just as 0 does, but it remains readable as the modifier's
  // status.
  EXPECT_EQ(session->status(m), 7u);  // the hook's answer
  session->modify_instance(handle);
  EXPECT_EQ(session->status(m), 7u);  // kept by modify
  session->new_instance(0);
  EXPECT_EQ(session->status(m), 0u);
}

// The whole life of instances in two models, in random order, through the
// hook pointers: every live instance must keep its own place, record and
// index, whatever was added, consolidated, removed, isolated or modified.
class RandomBatch : public SampleBatch {
 protected:
  // What the test believes about one live instance. The flag decides whether it should be counted
  // and have a flat index, or still be waiting in a temporary run.
  struct expected {
    std::uint32_t model;
    double x;
    std::string label;
    bool consolidated;
  };

  // Records are compared bit by bit, since == would take 0.0 and -0.0 for the same value and would
  // never find a NaN equal to itself.
  static std::uint64_t bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  }

  // A failing ASSERT leaves only this function, and the caller goes on. The main loop catches that
  // after its next check by asking for fatal failures.
  void set_record(void* m, double x, const std::string& label) {
    ASSERT_EQ(session->set_real(m, "X", x), 1);
    ASSERT_EQ(session->set_string(m, "label", label.c_str()), 1);
  }

  // Compares the batch with m_live in full: every live handle has its own place and its own
  // record, the run counts match the consolidated instances found, temporary runs keep to their
  // own indices, and the flat order is without gaps.
  void check(const std::string& where) {
    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> places;
    std::map<std::pair<std::uint32_t, std::int32_t>, std::uint32_t> in_run;
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::uint32_t> ordered;
    std::uint32_t consolidated = 0;
    for (const auto& live : m_live) {
      const std::uint32_t handle = live.first;
      const expected& e = live.second;
      const vesko::instance_identifier& id = batch().instance_from_handle(handle);
      ASSERT_TRUE(id.is_valid()) << where;
      ASSERT_EQ(static_cast<std::uint32_t>(id.model_index()), e.model) << where;
      ASSERT_TRUE(places.insert({id.model_index(), id.run_index(), id.index_in_run()}).second)
          << where << ": two instances in one place";
      double x = 0;
      ASSERT_TRUE(session->get_real(session->instance_parameter_reader(handle), "X", &x)) << where;
      ASSERT_EQ(bits(x), bits(e.x)) << where << ": handle " << handle << " lost its record";
      const char* label = nullptr;
      // An empty label may be answered as not given, so a failed read counts as the empty text.
      const bool has_label = session->get_string(session->instance_parameter_reader(handle), "LABEL", &label);
      ASSERT_EQ(has_label ? std::string(label) : std::string(), e.label) << where;
      if (e.consolidated) {
        ++consolidated;
        ++in_run[{e.model, id.run_index()}];
        ordered[{id.model_index(), id.run_index(), id.index_in_run()}] = handle;
      }
    }
    for (std::uint32_t model = 0; model < 2; ++model) {
      const auto& runs = entry(model).instance_runs();
      for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto it = in_run.find({model, static_cast<std::int32_t>(r)});
        // A run with no live consolidated instance must show 0. That covers emptied runs as well
        // as indices held for a temporary run.
        ASSERT_EQ(runs[r].second, it == in_run.end() ? 0u : it->second)
            << where << ": count of run " << r << " of model " << model;
      }
      std::set<std::uint32_t> temporary;
      for (const auto& run : entry(model).temporary_runs()) {
        // Consolidation puts a temporary run at the index it holds, so two of them must not hold
        // the same one, and no consolidated instance may be there yet.
        ASSERT_TRUE(temporary.insert(run.second.run_index).second) << where;
        ASSERT_EQ(in_run.count({model, static_cast<std::int32_t>(run.second.run_index)}), 0u)
            << where << ": a temporary run shares index " << run.second.run_index;
      }
    }
    ASSERT_EQ(session->total_instance_count(), consolidated) << where;
    // The flat index is the position in the order of model, run and place.
    std::uint32_t rank = 0;
    std::uint32_t previous = NO_HANDLE;
    // The map sorts by model, run and place, so walking through it yields the expected ranks
    // directly. With runs [2, 1] in model 0, the first instance of model 1 gets rank 3.
    for (const auto& place : ordered) {
      ASSERT_EQ(session->instance_index(place.second), rank++) << where;
      if (previous != NO_HANDLE) {
        ASSERT_TRUE(session->instance_less(previous, place.second)) << where;
      }
      previous = place.second;
    }
  }

  // The test's own record of the live instances by handle. It has to be updated together with each
  // operation on the batch, or check reports a difference.
  std::map<std::uint32_t, expected> m_live;
};

TEST_F(RandomBatch, EveryInstanceKeepsItsPlaceRecordAndIndex) {
  // One recorder stays active for the whole sequence, so no step may assert. That is why instances
  // not yet consolidated are skipped before isolation and modification.
  wavepath_test::recording_assertions asserts;
  std::mt19937 random(20240611u);
  // Builds a quiet NaN whose low bits carry the payload. Payloads 0 and 5 give two values that are
  // both NaN but differ in their bits.
  auto nan_with_payload = [](std::uint64_t payload) {
    const std::uint64_t b = 0x7ff8000000000000ull | payload;
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
  };
  // The values are picked where comparing numbers and comparing bits disagree: two zeros of
  // different sign and two different NaNs. If runs were matched by ==, an instance could come back
  // with another one's record.
  const double reals[] = {0.02413, 0.0, -0.0, nan_with_payload(0), nan_with_payload(5)};
  const std::string labels[] = {"", "SUB1", std::string(300, 'S')};
  // Takes a random live handle or, on request, one from the highest run index found in either
  // model, so that the end of a run table is reached as well. It needs at least one live instance,
  // which the first branch of the loop ensures.
  auto pick = [&](bool highest_run) {
    std::vector<std::uint32_t> handles;
    for (const auto& live : m_live) handles.push_back(live.first);
    if (!highest_run) return handles[random() % handles.size()];
    return *std::max_element(handles.begin(), handles.end(), [&](std::uint32_t a, std::uint32_t b) {
      return batch().instance_from_handle(a).run_index() < batch().instance_from_handle(b).run_index();
    });
  };

  ASSERT_EQ(session->add_model("M0"), 0);
  ASSERT_EQ(session->add_model("M1"), 1);
  int isolated = 0, removed = 0, refused = 0, modified = 0, consolidations = 0;
  for (int step = 0; step < 5000; ++step) {
    const unsigned op = random() % 100;
    const std::string where = "step " + std::to_string(step);
    if (op < 35 || m_live.empty()) {
      const std::uint32_t model = random() % 2;
      const double x = reals[random() % 5];
      const std::string& label = labels[random() % 3];
      void* m = session->new_instance(model);
      set_record(m, x, label);
      const std::uint32_t handle = session->commit_instance(m);
      ASSERT_NE(handle, NO_HANDLE) << where;
      // A freed handle may be handed out again, but never while its former owner is still live.
      ASSERT_EQ(m_live.count(handle), 0u) << where;
      m_live[handle] = {model, x, label, false};
    } else if (op < 42) {
      session->message(1);
      for (auto& live : m_live) live.second.consolidated = true;
      ++consolidations;
    } else if (op < 72) {
      // Draws 42 to 51 aim at the highest run, 52 to 71 at any instance. Both can hit a temporary
      // one, where the removal must be refused.
      const std::uint32_t h = pick(op < 52);
      const bool was_consolidated = m_live.at(h).consolidated;
      const bool gone = session->remove_instance(h);
      ASSERT_EQ(gone, was_consolidated) << where;
      if (gone) m_live.erase(h);
      gone ? ++removed : ++refused;
    } else {
      const std::uint32_t h = pick(false);
      if (!m_live.at(h).consolidated) continue;
      // Adds 1 only if the instance was moved. Either way it is alone in its run afterwards, so
      // the modification below has to be accepted.
      isolated += session->isolate(h);
      // Draws 72 to 86 end with the isolation. It changes nothing in m_live, and the next check
      // that is reached sees its effect on the runs.
      if (op < 87) continue;
      void* m = session->modify_instance(h);
      ASSERT_NE(m, nullptr) << where;
      const double x = reals[random() % 5];
      const std::string& label = labels[random() % 3];
      set_record(m, x, label);
      ASSERT_EQ(session->commit_instance(m), h) << where;
      m_live.at(h).x = x;
      m_live.at(h).label = label;
      ++modified;
    }
    check(where);
    // A fatal failure inside check or set_record returns from that function only, so the loop has
    // to stop here itself.
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(asserts.texts().empty()) << where << ": " << asserts.texts()[0];
  }
  session->message(1);
  for (auto& live : m_live) live.second.consolidated = true;
  check("final consolidation");
  // The sequence must have exercised every path, not only additions.
  EXPECT_GT(isolated, 100);
  EXPECT_GT(modified, 100);
  EXPECT_GT(removed, 300);
  EXPECT_GT(refused, 50);
  EXPECT_GT(consolidations, 100);
}

}  // namespace
