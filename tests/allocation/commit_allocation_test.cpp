#include <gtest/gtest.h>

#include <new>

#include "allocation/failing_allocation.h"
#include "support/sample_batch.h"

// Commits whose memory runs out inside a hook and stays exhausted: every
// report, flush and answer after that point must do without allocating.

namespace {

using wavepath_test::fail_allocations;
using wavepath_test::SampleBatch;

// From inside the hook onwards every allocation fails.
void exhaust_memory() {
  fail_allocations(true);
  ::operator delete(::operator new(16));
}

TEST_F(SampleBatch, ModelCommitRunningOutOfMemoryAnswersMinusOneAndClearsTheName) {
  void* m = session->new_model();
  session->set_name(m, "M1");
  hooks.in_setup_model = &exhaust_memory;
  const std::int32_t answer = session->commit_model(m);
  fail_allocations(false);
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(batch().system().m_current_name.empty());
  EXPECT_TRUE(batch().model_entries().empty());
  hooks.in_setup_model = nullptr;
  EXPECT_EQ(session->add_model("M2"), 0);
}

TEST_F(SampleBatch, InstanceCommitRunningOutOfMemoryAnswersNoHandleAndClosesTheModifier) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* m = session->new_instance(0);
  session->set_name(m, "X1");
  hooks.in_setup_instance = &exhaust_memory;
  const std::uint32_t answer = session->commit_instance(m);
  fail_allocations(false);
  EXPECT_EQ(answer, NO_HANDLE);
  EXPECT_TRUE(batch().system().m_current_name.empty());
  EXPECT_EQ(batch().instance_modifier()->object_kind(), 0u);
  EXPECT_FALSE(batch().instance_from_handle(0).is_valid());
  hooks.in_setup_instance = nullptr;
  EXPECT_EQ(add_instance(0, "X2", 2.0), 1u);
}

TEST_F(SampleBatch, DerivedModelRunningOutOfMemoryFailsTheInstanceCommitAndKeepsItOpen) {
  ASSERT_EQ(session->add_model("M1"), 0);
  void* m = session->new_instance(0);
  session->set_name(m, "X1");
  ASSERT_EQ(session->set_real(m, "K", 9.0), 1);
  hooks.in_setup_model = &exhaust_memory;
  const std::uint32_t answer = session->commit_instance(m);
  fail_allocations(false);
  EXPECT_EQ(answer, NO_HANDLE);
  EXPECT_TRUE(batch().system().m_current_name.empty());
  EXPECT_EQ(batch().model_entries().size(), 1u);
  // Still open and bound: committing again derives the model and places the instance.
  ASSERT_EQ(batch().instance_modifier()->object_kind(), 1u);
  ASSERT_NE(batch().instance_modifier()->bound_model_modifier(), nullptr);
  hooks.in_setup_model = nullptr;
  EXPECT_EQ(session->commit_instance(m), 0u);
  EXPECT_EQ(batch().instance_from_handle(0).model_index(), 1);
}

TEST_F(SampleBatch, IsolationRunningOutOfMemoryMovesNothing) {
  ASSERT_EQ(session->add_model("M1"), 0);
  const std::string label(40, 'L');  // too long to be copied without allocating
  std::uint32_t handles[2];
  for (std::uint32_t& handle : handles) {
    void* m = session->new_instance(0);
    ASSERT_EQ(session->set_string(m, "label", label.c_str()), 1);
    handle = session->commit_instance(m);
  }
  session->message(1);
  ASSERT_EQ(run_counts(0), (std::vector<std::uint32_t>{2}));
  fail_allocations(true);
  const bool moved = session->isolate(handles[1]);
  fail_allocations(false);
  EXPECT_FALSE(moved);
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(batch().instance_from_handle(handles[1]).index_in_run(), 1);
  EXPECT_EQ(session->total_instance_count(), 2u);
  EXPECT_TRUE(session->isolate(handles[1]));
  EXPECT_EQ(run_counts(0), (std::vector<std::uint32_t>{1, 1}));
}

}  // namespace
