/*
 * Tests a table whose freed slots form a linked list inside the stored identifiers, plus the
 * helpers that look up handles, lower positions and hand out model ids. Allocation takes the slot
 * freed last and appends once none is free. Freeing nulls the batch and keeps the next free index
 * in the field that otherwise holds the position in the run, so a link can look like a large
 * position. Tests that expect assertions first create a recording_assertions object, then read the
 * texts it gathered.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Simulator/device_library_common/instance_handles.h"
#include "Simulator/device_library_common/instance_identifier.h"
#include "Simulator/device_library_common/model_ids.h"
#include "support/recording_assert.h"
#include "vesko_utility/slot_allocating_vector.h"

namespace {

using vesko::instance_identifier;

// Any distinct address serves as a batch: identifiers only compare it.
const vesko::device_batch_base* batch_at(const void* p) {
  return static_cast<const vesko::device_batch_base*>(p);
}
// Both ints hold 0 but are separate objects, so their addresses differ and batch_a never equals
// batch_b.
const int batch_a_storage = 0;
const int batch_b_storage = 0;
const vesko::device_batch_base* const batch_a = batch_at(&batch_a_storage);
const vesko::device_batch_base* const batch_b = batch_at(&batch_b_storage);

void expect_identifier(const instance_identifier& id, const vesko::device_batch_base* batch,
                       int model, int run, int pos) {
  EXPECT_EQ(id.device_batch(), batch);
  EXPECT_EQ(id.model_index(), model);
  EXPECT_EQ(id.run_index(), run);
  EXPECT_EQ(id.index_in_run(), pos);
}

TEST(InstanceIdentifier, DefaultIsInvalidAndValidityTestsEachField) {
  expect_identifier(instance_identifier(), nullptr, -1, -1, -1);
  EXPECT_FALSE(instance_identifier().is_valid());
  struct row {
    instance_identifier id;
    bool valid;
  };
  // Model -1 and run -2 are both refused, while a position of -2 passes. A free slot holding link
  // 4 is therefore told apart by its null batch and -1 indices, not by its last field.
  const row rows[] = {
      {{batch_a, 0, 0, 0}, true},
      {{nullptr, 0, 0, 0}, false},
      {{batch_a, -1, 0, 0}, false},
      {{batch_a, 0, -2, 0}, false},
      {{batch_a, 0, 0, -1}, false},
      // Only -1 marks the last field: other negatives pass.
      {{batch_a, 0, 0, -2}, true},
      {{batch_a, 3, 7, 0x7fffffff}, true},
  };
  for (const row& r : rows) EXPECT_EQ(r.id.is_valid(), r.valid) << r.id.model_index() << ","
                                                                 << r.id.run_index() << ","
                                                                 << r.id.index_in_run();
}

TEST(InstanceIdentifier, LessAndEqualCompareTheThreeIndicesAsSigned) {
  wavepath_test::recording_assertions asserts;
  const vesko::instance_identifier_less less;
  const vesko::instance_identifier_equal equal;
  // Sorted by model, then run, then position. Model -1 leads although its run and position are 5;
  // an unsigned comparison would put it last, as the largest value.
  const instance_identifier ordered[] = {
      {batch_a, -1, 5, 5}, {batch_a, 0, -1, 9}, {batch_a, 0, 0, -1}, {batch_a, 0, 0, 0},
      {batch_a, 0, 0, 1},  {batch_a, 0, 2, 0},  {batch_a, 1, 0, 0},
  };
  const std::size_t n = sizeof ordered / sizeof ordered[0];
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      EXPECT_EQ(less(ordered[i], ordered[j]), i < j) << i << " " << j;
      EXPECT_EQ(equal(ordered[i], ordered[j]), i == j) << i << " " << j;
    }
  }
  EXPECT_TRUE(asserts.texts().empty());

  // Identifiers of two batches: the assertion fires, the indices still decide.
  EXPECT_TRUE(equal(instance_identifier(batch_a, 1, 2, 3), instance_identifier(batch_b, 1, 2, 3)));
  EXPECT_TRUE(less(instance_identifier(batch_a, 1, 2, 3), instance_identifier(batch_b, 1, 2, 4)));
  ASSERT_EQ(asserts.texts().size(), 2u);
  for (const std::string& text : asserts.texts())
    EXPECT_EQ(text, "device_a.m_device_batch == device_b.m_device_batch");
}

TEST(SlotAllocatingVector, FreedSlotsAreReusedLastFreedFirstThroughTheThreadedList) {
  vesko::slot_allocating_vector<instance_identifier> table;
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.first_free(), 0x7fffffffu);
  // With no free slot each allocation appends, so the handle equals the size before the call.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(table.allocate_slot(instance_identifier(batch_a, 0, i, 0)), static_cast<unsigned>(i));
  EXPECT_EQ(table.size(), 6u);
  EXPECT_EQ(table.first_free(), 0x7fffffffu);

  // Freeing 4 and then 1 builds the list 1 -> 4 -> end: slot 1 links to 4, and slot 4 holds
  // 0x7fffffff because nothing was free before it.
  table.free_slot(4);
  table.free_slot(1);
  EXPECT_EQ(table.first_free(), 1u);
  expect_identifier(table[1], nullptr, -1, -1, 4);
  expect_identifier(table[4], nullptr, -1, -1, 0x7fffffff);
  EXPECT_FALSE(table[1].is_valid());
  EXPECT_FALSE(table[4].is_valid());
  expect_identifier(table[3], batch_a, 0, 3, 0);

  EXPECT_EQ(table.allocate_slot(instance_identifier(batch_a, 1, 0, 0)), 1u);
  // The head moves on to 4, the link slot 1 held until the new identifier covered it.
  EXPECT_EQ(table.first_free(), 4u);
  expect_identifier(table[1], batch_a, 1, 0, 0);
  EXPECT_EQ(table.allocate_slot(instance_identifier(batch_a, 1, 0, 1)), 4u);
  EXPECT_EQ(table.first_free(), 0x7fffffffu);
  expect_identifier(table[4], batch_a, 1, 0, 1);
  EXPECT_EQ(table.allocate_slot(instance_identifier()), 6u);
  EXPECT_EQ(table.size(), 7u);
}

TEST(SlotAllocatingVector, FreeingOutsideTheTableIsAssertedAndChangesNothing) {
  wavepath_test::recording_assertions asserts;
  vesko::slot_allocating_vector<instance_identifier> table;
  table.allocate_slot(instance_identifier(batch_a, 0, 0, 0));
  table.free_slot(1);
  table.free_slot(0xFFFFFFFFu);
  ASSERT_EQ(asserts.texts().size(), 2u);
  EXPECT_EQ(asserts.texts()[0], "idx < this->size()");
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.first_free(), 0x7fffffffu);
  expect_identifier(table[0], batch_a, 0, 0, 0);
}

TEST(SlotAllocatingVector, ALinkOverwrittenWhileFreeEndsTheListInsteadOfLeavingTheTable) {
  vesko::slot_allocating_vector<instance_identifier> table;
  table.allocate_slot(instance_identifier());
  table.allocate_slot(instance_identifier());
  table.free_slot(1);
  table[1].m_index_in_run = 99;  // a stale writer
  // The list now reads 1 -> 99. Slot 1 is still handed out and 99 becomes the head; the next
  // allocation finds 99 beyond the two slots, appends at 2 and sets the head back to the end mark.
  EXPECT_EQ(table.allocate_slot(instance_identifier(batch_a, 0, 0, 0)), 1u);
  EXPECT_EQ(table.first_free(), 99u);
  EXPECT_EQ(table.allocate_slot(instance_identifier(batch_a, 0, 0, 1)), 2u);
  EXPECT_EQ(table.first_free(), 0x7fffffffu);
  EXPECT_EQ(table.size(), 3u);
}

TEST(InstanceHandles, LookupAnswersTheStoredIdentifierAndInvalidOutsideTheTable) {
  wavepath_test::recording_assertions asserts;
  vesko::instance_handle_table table;
  table.allocate_slot(instance_identifier(batch_a, 2, 1, 0));
  table.allocate_slot(instance_identifier(batch_a, 2, 1, 1));
  const vesko::instance_handle_table& read_only = table;
  expect_identifier(vesko::instance_from_handle(read_only, 1), batch_a, 2, 1, 1);
  vesko::instance_from_handle(table, 0).m_run_index = 5;
  expect_identifier(table[0], batch_a, 2, 5, 0);
  EXPECT_TRUE(asserts.texts().empty());

  table.free_slot(1);
  // Handle 1 is still inside the table, so the lookup reaches the free slot without asserting; its
  // null batch makes it invalid.
  EXPECT_FALSE(vesko::instance_from_handle(read_only, 1).is_valid());
  EXPECT_TRUE(asserts.texts().empty());

  // Handle 2 is the first past the two slots. The texts are cleared each round so that the count
  // of 3 below covers this handle's three lookups.
  for (std::uint32_t handle : {2u, 0x7fffffffu, 0xFFFFFFFFu}) {
    asserts.clear();
    expect_identifier(vesko::instance_from_handle(read_only, handle), nullptr, -1, -1, -1);
    instance_identifier& sink = vesko::instance_from_handle(table, handle);
    expect_identifier(sink, nullptr, -1, -1, -1);
    sink = instance_identifier(batch_a, 0, 0, 0);
    // A write through the sink reaches no slot and is gone by the next call.
    expect_identifier(vesko::instance_from_handle(table, handle), nullptr, -1, -1, -1);
    ASSERT_EQ(asserts.texts().size(), 3u);
    EXPECT_EQ(asserts.texts()[0], "handle < m_instance_from_handle.size()");
  }
  EXPECT_EQ(table.size(), 2u);
  expect_identifier(table[0], batch_a, 2, 5, 0);
}

TEST(InstanceHandles, LoweringMovesOnlyLaterSiblingsOfTheSameRunAndStopsAtTheLimit) {
  vesko::instance_handle_table table;
  table.allocate_slot(instance_identifier(batch_a, 1, 2, 4));  // other run
  table.allocate_slot(instance_identifier(batch_a, 0, 3, 4));  // other model
  // Taking handle 2 and freeing it at once lets the loop below start there, so the run fills
  // handles 2 to 6.
  table.free_slot(table.allocate_slot(instance_identifier()));  // free: link in the last field
  // Run 3 of model 1 holds positions 0..4 under handles 3..7, out of order.
  for (int pos : {4, 0, 3, 1, 2}) table.allocate_slot(instance_identifier(batch_a, 1, 3, pos));
  ASSERT_EQ(table.size(), 7u);  // handle 2 was reused by the first of the run
  // Handles: 0 other run, 1 other model, 2..6 positions 4, 0, 3, 1, 2.
  table[5] = instance_identifier();  // position 1 leaves; its slot is cleared first
  // Positions 4, 3 and 2 lie behind 1 and drop by one, which uses up the limit of 3. Position 0
  // and the cleared slot's -1 stay, leaving the run with 0 to 3 and no gap.
  vesko::lower_positions_behind(table, instance_identifier(batch_a, 1, 3, 1), 3);
  EXPECT_EQ(table[0].index_in_run(), 4);
  EXPECT_EQ(table[1].index_in_run(), 4);
  const int expected[] = {3, 0, 2, -1, 1};
  for (int h = 2; h < 7; ++h) EXPECT_EQ(table[h].index_in_run(), expected[h - 2]) << h;

  // The walk ends once `limit` identifiers went down: only the first met moves.
  vesko::lower_positions_behind(table, instance_identifier(batch_a, 1, 3, 0), 1);
  // Handle 2 is met first and goes from 3 to 2. Handle 4 keeps its 2, so a limit below the number
  // of later siblings leaves two of them sharing a position.
  EXPECT_EQ(table[2].index_in_run(), 2);
  EXPECT_EQ(table[4].index_in_run(), 2);
  EXPECT_EQ(table[6].index_in_run(), 1);
  vesko::lower_positions_behind(table, instance_identifier(batch_a, 1, 3, 0), 0);
  EXPECT_EQ(table[2].index_in_run(), 2);

  // Free slots are skipped although their link is a large index in run.
  vesko::instance_handle_table with_free;
  with_free.allocate_slot(instance_identifier());
  with_free.allocate_slot(instance_identifier());
  with_free.free_slot(0);
  with_free.free_slot(1);
  // The free slots share model -1 and run -1 with this identifier, and both links, 0 and
  // 0x7fffffff, exceed -5, so the indices alone would not spare them. Lowering link 0 to -1 would
  // break the free list.
  vesko::lower_positions_behind(with_free, instance_identifier(batch_a, -1, -1, -5), 10);
  EXPECT_EQ(with_free[1].index_in_run(), 0);
  EXPECT_EQ(with_free[0].index_in_run(), 0x7fffffff);
}

TEST(ModelIds, FreedIdsAreReusedLastFreedFirst) {
  std::vector<std::uint32_t> free_ids;
  EXPECT_EQ(vesko::next_model_id(free_ids, 0), 0u);
  EXPECT_TRUE(vesko::give_up_model_id(free_ids, 2, 4));
  EXPECT_TRUE(vesko::give_up_model_id(free_ids, 0, 4));
  // Ids are filed at the back and taken from the back, so 0 comes out before 2; once the list is
  // empty, the count of 4 becomes the next id.
  EXPECT_EQ(free_ids, (std::vector<std::uint32_t>{2, 0}));
  EXPECT_EQ(vesko::next_model_id(free_ids, 4), 0u);
  EXPECT_EQ(vesko::next_model_id(free_ids, 4), 2u);
  EXPECT_EQ(vesko::next_model_id(free_ids, 4), 4u);
  EXPECT_TRUE(free_ids.empty());
}

TEST(ModelIds, IdsNamingNoEntryOrAlreadyFreeAreNeverHandedOut) {
  std::vector<std::uint32_t> free_ids;
  EXPECT_FALSE(vesko::give_up_model_id(free_ids, 3, 3));
  EXPECT_FALSE(vesko::give_up_model_id(free_ids, 0xFFFFFFFFu, 3));
  EXPECT_TRUE(vesko::give_up_model_id(free_ids, 1, 3));
  // A second entry for 1 would let two models receive the same id.
  EXPECT_FALSE(vesko::give_up_model_id(free_ids, 1, 3));
  EXPECT_EQ(free_ids, (std::vector<std::uint32_t>{1}));
  // An id filed by hand past the entries is dropped on the way.
  free_ids = {1, 7};
  // The 7 sits at the back and is met first, names none of the 3 entries and is dropped, so 1 is
  // answered. The next call finds nothing free and answers 3.
  EXPECT_EQ(vesko::next_model_id(free_ids, 3), 1u);
  EXPECT_EQ(vesko::next_model_id(free_ids, 3), 3u);
}

}  // namespace
