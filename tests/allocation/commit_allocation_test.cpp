#include <gtest/gtest.h>

#include <new>

#include "allocation/failing_allocation.h"
#include "Simulator/device_library_common/named_object_registry.h"
#include "allocation/lean_host.h"
#include "models/builds/wavepath_models/rectangular_waveguide_parameters.h"
#include "support/sample_batch.h"

// Commits whose memory runs out inside a hook and stays exhausted: every
// report, flush and answer after that point must do without allocating.

namespace {

using wavepath_test::fail_allocation_at;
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

namespace {

using wavepath_test::lean_host;

// A waveguide instance opened over a filed medium, ready to commit, with a
// host that allocates nothing of its own: a new instance, or a committed one
// opened again to take a medium of a longer name.
struct section_ready {
  wavepath_test::library_api api = wavepath_test::library_api::linked();
  wavepath_test::test_host unused;  // the sessions' own host, never installed
  lean_host host;
  wavepath_test::host_session media{api, unused, "rwg"};
  wavepath_test::host_session guides{api, unused, "rectangular_waveguide"};
  void* modifier = nullptr;

  explicit section_ready(bool modify) {
    host.install(media);
    host.install(guides);
    for (const char* name : {"PLACED_SUB", "PLACED_SUB_OF_A_NAME_TOO_LONG_TO_FIT_IN_PLACE"}) {
      void* card = media.new_model();
      media.set_name(card, name);
      media.commit_model(card);
    }
    guides.add_model("wg");
    modifier = guides.new_instance(0);
    guides.set_name(modifier, "X1.W1");
    guides.set_string(modifier, "substrate", "PLACED_SUB");
    if (modify) {
      const std::uint32_t handle = guides.commit_instance(modifier);
      guides.message(1);
      modifier = guides.modify_instance(handle);
      guides.set_name(modifier, "X1.W1");
      guides.set_string(modifier, "substrate", "PLACED_SUB_OF_A_NAME_TOO_LONG_TO_FIT_IN_PLACE");
    }
    host.clear_records();
  }
  vesko::device_batch<vesko::rectangular_waveguide>& batch() {
    return *static_cast<vesko::device_batch<vesko::rectangular_waveguide>*>(
        static_cast<vesko::device_batch_base*>(guides.batch()));
  }
};

// Whichever allocation of the commit fails, once or for good, a failure
// answer means the host received nothing: what the placement needs is taken
// before the expansion hands the element over. Whatever the answer, the
// commit closes the modifier and clears the name, also when the flush of a
// filled message catalogue is what runs out of memory.
TEST(CommitAllocation, ACommitThatAnswersFailureHandedTheHostNothing) {
  struct sequence {
    bool modify;  // a committed instance opened again, else a new one
    bool queued;  // the message catalogue holds a line, so the flush allocates
    bool stay;    // memory stays exhausted after the failing allocation
  };
  std::vector<sequence> sequences;
  for (const bool modify : {false, true})
    for (const bool queued : {false, true})
      for (const bool stay : {false, true}) sequences.push_back({modify, queued, stay});
  for (const sequence& c : sequences) {
    std::size_t failures = 0;
    for (std::size_t k = 1;; ++k) {
      section_ready road(c.modify);
      if (c.queued) {
        vesko::parse_message_catalogue& catalogue = vesko::parse_messages();
        catalogue.begin_message(25);
        catalogue.add_argument(std::string(300, 'q').c_str());
        catalogue.emit();
      }
      fail_allocation_at(k, c.stay);
      const std::uint32_t answer = road.guides.commit_instance(road.modifier);
      const std::size_t asked = wavepath_test::allocations_counted();
      fail_allocations(false);
      const std::string label = std::string(c.modify ? "modified" : "new") +
                                (c.queued ? ", catalogue filled" : "") + ", allocation " +
                                std::to_string(k) + (c.stay ? " and after" : "");
      vesko::parse_messages().take_text();
      EXPECT_TRUE(road.batch().system().m_current_name.empty()) << label;
      EXPECT_EQ(road.batch().instance_modifier()->object_kind(), 0u) << label;
      if (answer == 0xFFFFFFFFu) {
        ++failures;
        EXPECT_EQ(road.host.models_made, 0) << label;
        EXPECT_EQ(road.host.instances_made, 0) << label;
        EXPECT_EQ(road.host.commits, 0) << label;
      } else {
        EXPECT_EQ(road.host.models_made, 1) << label;
        EXPECT_EQ(road.host.instances_made, 1) << label;
      }
      if (asked < k) {  // nothing failed: the commit ran whole
        EXPECT_NE(answer, 0xFFFFFFFFu) << label;
        break;
      }
      ASSERT_LT(k, 1000u) << "the commit never completed";
    }
    EXPECT_GT(failures, 0u);
  }
}

}  // namespace

namespace {

// A name longer than any the road gave before: it cannot be copied without
// allocating.
const std::string long_name = "X1." + std::string(100, 'N');

// set_name running out of memory, its report too or not: the commit that
// follows would run under whatever name was there before (an rwg medium
// filed under "", an expansion in the wrong scope), so it answers failure.
TEST(CommitAllocation, ACommitWhoseNameWasNotStoredAnswersFailure) {
  for (const bool instance : {false, true}) {
    for (const bool stay : {false, true}) {
      const std::string label = std::string(instance ? "instance" : "model") +
                                (stay ? ", report failing too" : ", report posted");
      section_ready road(false);
      vesko::named_object_registry().erase("");
      wavepath_test::host_session& s = instance ? road.guides : road.media;
      void* m = instance ? road.modifier : s.new_model();
      fail_allocation_at(1, stay);
      s.set_name(m, long_name.c_str());
      fail_allocations(false);
      EXPECT_EQ(road.host.message_count, stay ? 0u : 1u) << label;
      road.host.clear_records();
      if (instance) {
        EXPECT_EQ(s.commit_instance(m), 0xFFFFFFFFu) << label;
        EXPECT_EQ(road.host.models_made + road.host.instances_made, 0) << label;
      } else {
        EXPECT_EQ(s.commit_model(m), -1) << label;
        EXPECT_EQ(vesko::named_object_registry().count(""), 0u) << label;
      }
      EXPECT_EQ(road.host.message_count, 1u) << label;
      EXPECT_EQ(road.host.message(0), "memory allocation failed") << label;
      // The next opening named afresh commits as usual.
      s.set_name(m = instance ? s.new_instance(0) : s.new_model(), long_name.c_str());
      if (instance) s.set_string(m, "substrate", "PLACED_SUB");
      EXPECT_NE(instance ? static_cast<std::int64_t>(s.commit_instance(m)) - 0xFFFFFFFFll
                         : static_cast<std::int64_t>(s.commit_model(m)) + 1,
                0)
          << label;
    }
  }
}

}  // namespace

namespace {

// The break-down report under every failing allocation: a line that cannot
// be formatted whole is posted as "unknown", never as a fragment, and the
// report is posted whole (two lines) or not at all.
TEST(ReportAllocation, TheBreakDownIsPostedWholeOrNotAtAll) {
  const std::string whole[] = {
      "rectangular_waveguide batch break down...",
      "number of model entries = 1, number of inst runs = 1, total inst = 1"};
  for (const bool stay : {false, true}) {
    for (std::size_t k = 1;; ++k) {
      section_ready road(false);
      ASSERT_NE(road.guides.commit_instance(road.modifier), 0xFFFFFFFFu);
      road.host.clear_records();
      fail_allocation_at(k, stay);
      road.guides.message(1);
      const std::size_t asked = wavepath_test::allocations_counted();
      fail_allocations(false);
      const std::string label = "allocation " + std::to_string(k) + (stay ? " and after" : "");
      const std::size_t posted = road.host.message_count;
      EXPECT_TRUE(posted == 0 || posted == 2) << label << ": " << posted << " lines";
      for (std::size_t i = 0; i < posted && i < 2; ++i)
        EXPECT_TRUE(road.host.message(i) == whole[i] || road.host.message(i) == "unknown")
            << label << ": " << road.host.message(i);
      if (asked < k) {
        EXPECT_EQ(posted, 2u) << label;
        break;
      }
      ASSERT_LT(k, 1000u);
    }
  }
}

}  // namespace

namespace {

// Hook 36 sizes the per-thread slots; when that runs out of memory the host
// hears of it, since its answer (null) is the same as on success.
TEST(ReportAllocation, ThreadSlotsThatCannotBeMadeAreReported) {
  for (const bool stay : {false, true}) {
    section_ready road(false);
    road.host.num_threads = 64;
    road.host.clear_records();
    fail_allocation_at(1, stay);
    void* answer = road.guides.install_hook(36, lean_host::option_function());
    fail_allocations(false);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(road.batch().system().thread_slots().size(), 1u);
    ASSERT_EQ(road.host.message_count, 1u) << stay;
    EXPECT_EQ(road.host.message(0), "memory allocation failed");
    EXPECT_EQ(road.host.severities[0], 4);
    // Given the memory, the slots are made.
    road.guides.install_hook(36, lean_host::option_function());
    EXPECT_EQ(road.batch().system().thread_slots().size(), 64u);
  }
}

}  // namespace

namespace {

// instance_index rebuilds the offsets of the runs and models it counts when
// they changed; when that runs out of memory it answers "no instance", never
// an index (0 would name the batch's first instance).
TEST_F(SampleBatch, InstanceIndexWithoutMemoryForItsOffsetsAnswersNoInstance) {
  for (const bool stay : {false, true}) {
    for (std::size_t k = 1;; ++k) {
      session.reset(new wavepath_test::host_session(api, host, "Sample_Model"));
      session->install_host_functions();
      ASSERT_EQ(session->add_model("M0"), 0);
      ASSERT_EQ(session->add_model("M1"), 1);
      add_instance(0, "A", 1.0);
      std::vector<std::uint32_t> handles;
      for (int i = 0; i < 40; ++i) handles.push_back(add_instance(1, "B", 1.0));
      // More models than the model offsets have room for, and more runs
      // than model 1's run offsets have.
      for (int m = 0; m < 40; ++m) session->add_model("more");
      session->message(1);
      for (std::size_t i = 1; i < handles.size(); ++i) ASSERT_TRUE(session->isolate(handles[i]));
      host.clear_records();
      fail_allocation_at(k, stay);
      const std::uint32_t answer = session->instance_index(handles[0]);
      const std::size_t asked = wavepath_test::allocations_counted();
      fail_allocations(false);
      const std::string label = "allocation " + std::to_string(k) + (stay ? " and after" : "");
      if (asked < k) {
        EXPECT_EQ(answer, 1u) << label;
        EXPECT_GT(k, 2u) << "both offsets rebuilt";
        break;
      }
      EXPECT_EQ(answer, NO_HANDLE) << label;
      EXPECT_EQ(session->instance_index(handles[0]), 1u) << label;
      ASSERT_LT(k, 100u);
    }
  }
}

}  // namespace
