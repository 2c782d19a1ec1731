/*
 * Pins how a model entry groups instances with equal parameter records into runs of one record and
 * a count. Adding an instance returns its run number and position but keeps it in a temporary run
 * until consolidate_runs moves it into the lasting list under that same number. Isolating and
 * removing change positions within a run, and the caller then renumbers the handles of the
 * siblings. Single tests fix these steps and their assertions, and a small batch class repeats
 * that division of work and compares live instances with reference records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Simulator/device_library_common/instance_handles.h"
#include "Simulator/device_library_common/instance_identifier.h"
#include "Simulator/device_library_common/model_entry.h"
#include "Simulator/device_library_common/record_key_order.h"
#include "support/recording_assert.h"

namespace model_entry_test_records {
struct guide {};   // instance record of a real and a text, no model fields
struct medium {};  // no instance fields, one model real
}  // namespace model_entry_test_records

namespace vesko {
template <>
struct instance_parameters<model_entry_test_records::guide> {
  double A = 0.02413;
  std::string substrate;
};
template <>
struct model_parameters<model_entry_test_records::guide> {};
template <>
struct instance_parameters<model_entry_test_records::medium> {};
template <>
struct model_parameters<model_entry_test_records::medium> {
  double ER = 4.5;
};
}  // namespace vesko

namespace model_entry_test_records {
// Lists the fields that decide whether two records share a run. It sits in the namespace of the
// tag so that argument-dependent lookup can find it through the template argument guide. A field
// missing from the tuple would let different records merge.
inline auto key_fields(const vesko::instance_parameters<guide>& r) {
  return std::tie(r.A, r.substrate);
}
inline auto key_fields(const vesko::instance_parameters<medium>&) { return std::tie(); }
}  // namespace model_entry_test_records

namespace {

using model_entry_test_records::guide;
using model_entry_test_records::medium;
using vesko::instance_identifier;
using guide_record = vesko::instance_parameters<guide>;
using guide_entry = vesko::model_entry<guide>;
using placed = std::pair<vesko::index_t, vesko::index_t>;

const int batch_storage = 0;
// Gives identifiers a non-null batch pointer without building a batch. An int lies behind it, so
// nothing may be called through it.
const vesko::device_batch_base* const batch =
    static_cast<const vesko::device_batch_base*>(static_cast<const void*>(&batch_storage));

guide_record rec(double a, std::string substrate = "") {
  guide_record r;
  r.A = a;
  r.substrate = std::move(substrate);
  return r;
}

double nan_with_payload(std::uint64_t payload) {
  // An exponent of all ones with the quiet bit set makes a NaN; the payload fills low bits. memcpy
  // moves the exact pattern, where arithmetic might change it.
  const std::uint64_t bits = 0x7ff8000000000000ull | payload;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

instance_identifier id_of(placed p) {
  return instance_identifier(batch, 0, static_cast<std::int32_t>(p.first),
                             static_cast<std::int32_t>(p.second));
}

std::vector<std::uint32_t> counts_of(const guide_entry& entry) {
  std::vector<std::uint32_t> counts;
  for (const auto& run : entry.instance_runs()) counts.push_back(run.second);
  return counts;
}

// Longer than common small-string buffers, so equal texts lie in different allocations and sharing
// must rest on the characters.
const std::string long_name(300, 'S');

TEST(RecordKeyOrder, RealsCompareByBitPatternAndTextsInFull) {
  struct row {
    guide_record a, b;
    bool same;
    const char* what;
  };
  // With == a NaN would differ from itself and start a run of its own each time, while 0.0 and
  // -0.0 would merge and one sign would be lost. Bit patterns avoid both.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const row rows[] = {
      {rec(0.5, "SUB"), rec(0.5, "SUB"), true, "equal fields"},
      {rec(0.0), rec(-0.0), false, "signed zeros"},
      {rec(nan), rec(nan), true, "one NaN pattern"},
      {rec(nan_with_payload(1)), rec(nan_with_payload(2)), false, "two NaN payloads"},
      {rec(1.0), rec(std::nextafter(1.0, 2.0)), false, "one ulp apart"},
      {rec(1.0, long_name), rec(1.0, long_name), true, "long equal texts"},
      {rec(1.0, long_name), rec(1.0, long_name + "x"), false, "text prefix"},
      {rec(1.0, std::string("A\0B", 3)), rec(1.0, std::string("A\0C", 3)), false,
       "bytes past a NUL"},
      {rec(1.0, ""), rec(1.0, std::string(1, '\0')), false, "empty against a NUL"},
      {rec(1.0, "a"), rec(1.0, "A"), false, "letter case"},
  };
  const vesko::record_key_less<guide_record> less;
  // The equality and the ordering must agree: two keys are the same exactly when neither is less
  // than the other. For different keys one direction must hold and not the other, and no key is
  // less than itself, or a map sorted by this ordering would misplace records.
  for (const row& r : rows) {
    EXPECT_EQ(vesko::same_record_key(r.a, r.b), r.same) << r.what;
    EXPECT_EQ(!less(r.a, r.b) && !less(r.b, r.a), r.same) << r.what;
    if (!r.same) {
      EXPECT_NE(less(r.a, r.b), less(r.b, r.a)) << r.what;
    }
    EXPECT_FALSE(less(r.a, r.a)) << r.what;
  }
  const vesko::instance_parameters<medium> none_a, none_b;
  EXPECT_TRUE(vesko::same_record_key(none_a, none_b));
}

TEST(ModelEntry, EqualRecordsBeforeAConsolidationShareOneRun) {
  guide_entry entry;
  const std::string name = long_name;  // long texts share as well as short ones
  // The pair is the run number and the position in that run. Equal records raise the position, and
  // a new record opens the next run.
  EXPECT_EQ(entry.add_instance(rec(0.02, name)), placed(0, 0));
  EXPECT_EQ(entry.add_instance(rec(0.02, std::string(name))), placed(0, 1));
  EXPECT_EQ(entry.add_instance(rec(0.02, "W")), placed(1, 0));
  EXPECT_EQ(entry.add_instance(rec(0.02, "W")), placed(1, 1));
  EXPECT_EQ(entry.add_instance(rec(-0.0, "W")), placed(2, 0));
  EXPECT_EQ(entry.add_instance(rec(0.0, "W")), placed(3, 0));
  EXPECT_EQ(entry.size(), 0u);  // temporary runs are not counted
  entry.consolidate_runs();
  EXPECT_TRUE(entry.temporary_runs().empty());
  EXPECT_EQ(counts_of(entry), (std::vector<std::uint32_t>{2, 2, 1, 1}));
  EXPECT_EQ(entry.size(), 6u);
  EXPECT_EQ(entry.instance_runs()[0].first.substrate, name);
  // -0.0 == 0.0 is true, so the sign bit is what shows that each zero kept its own run and record.
  EXPECT_TRUE(std::signbit(entry.instance_runs()[2].first.A));
  EXPECT_FALSE(std::signbit(entry.instance_runs()[3].first.A));
}

TEST(ModelEntry, NewRunsAreNumberedAfterTheConsolidatedOnesAndNeverJoinThem) {
  guide_entry entry;
  entry.add_instance(rec(1));
  entry.add_instance(rec(2));
  entry.consolidate_runs();
  // Numbering goes on from the two consolidated runs, and consolidation keeps the numbers, so
  // identifiers handed out earlier need no rewriting. Consolidated runs are not searched for an
  // equal record, which is why a repeated rec(1) opens run 4.
  EXPECT_EQ(entry.add_instance(rec(3)), placed(2, 0));
  EXPECT_EQ(entry.add_instance(rec(4)), placed(3, 0));
  EXPECT_EQ(entry.add_instance(rec(1)), placed(4, 0));  // equal to run 0, still new
  EXPECT_EQ(entry.add_instance(rec(1)), placed(4, 1));
  entry.consolidate_runs();
  EXPECT_EQ(counts_of(entry), (std::vector<std::uint32_t>{1, 1, 1, 1, 2}));
  const double expected_a[] = {1, 2, 3, 4, 1};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(entry.instance_runs()[r].first.A, expected_a[r]);
}

TEST(ModelEntry, EmptyRunsAtTheEndAreDroppedBeforeANewRun) {
  guide_entry entry;
  entry.add_instance(rec(1));
  entry.add_instance(rec(1));
  entry.add_instance(rec(2));
  entry.add_instance(rec(3));
  entry.consolidate_runs();
  ASSERT_TRUE(entry.remove_from_run(2, 0));
  ASSERT_TRUE(entry.remove_from_run(1, 0));
  EXPECT_EQ(counts_of(entry), (std::vector<std::uint32_t>{2, 0, 0}));
  // Trailing runs 1 and 2 are dropped first, so the new run gets number 1. Dropping is possible
  // here because no instance names those runs any more.
  EXPECT_EQ(entry.add_instance(rec(9)), placed(1, 0));
  entry.consolidate_runs();
  EXPECT_EQ(counts_of(entry), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(entry.instance_runs()[1].first.A, 9.0);

  // An empty run inside the vector keeps its place and record.
  ASSERT_TRUE(entry.remove_from_run(0, 1));
  ASSERT_TRUE(entry.remove_from_run(0, 0));
  // Run 0 is empty but run 1 behind it is not, so run 0 cannot be taken out without shifting the
  // number of run 1. The new run becomes 2.
  EXPECT_EQ(entry.add_instance(rec(5)), placed(2, 0));
  entry.consolidate_runs();
  EXPECT_EQ(counts_of(entry), (std::vector<std::uint32_t>{0, 1, 1}));
  EXPECT_EQ(entry.instance_runs()[0].first.A, 1.0);
}

TEST(ModelEntry, RecordsWithoutFieldsAllShareOneRunPerConsolidation) {
  vesko::model_entry<medium> entry;
  const vesko::instance_parameters<medium> none;
  for (vesko::index_t i = 0; i < 5; ++i) EXPECT_EQ(entry.add_instance(none), placed(0, i));
  entry.consolidate_runs();
  EXPECT_EQ(entry.add_instance(none), placed(1, 0));
  EXPECT_EQ(entry.add_instance(none), placed(1, 1));
  entry.consolidate_runs();
  ASSERT_EQ(entry.instance_runs().size(), 2u);
  EXPECT_EQ(entry.instance_runs()[0].second, 5u);
  EXPECT_EQ(entry.instance_runs()[1].second, 2u);
  EXPECT_EQ(entry.size(), 7u);
  EXPECT_EQ(entry.model_record().ER, 4.5);
}

TEST(ModelEntry, ModelRecordIsKeptAndEntriesAreValues) {
  vesko::model_parameters<medium> model;
  model.ER = 2.2;
  std::vector<vesko::model_entry<medium>> entries;
  entries.emplace_back(model);
  // Entry 0 gets one consolidated instance, one temporary instance and one mark, so the move below
  // has something to lose in each of these parts. The size stays 1 because the temporary instance
  // is not counted.
  entries[0].add_instance({});
  entries[0].consolidate_runs();
  entries[0].add_instance({});
  entries[0].mark_device(0, 0);
  for (int i = 0; i < 40; ++i) entries.emplace_back();  // forces the vector to move entry 0
  EXPECT_EQ(entries[0].model_record().ER, 2.2);
  EXPECT_EQ(entries[0].size(), 1u);
  EXPECT_EQ(entries[0].temporary_runs().size(), 1u);
  EXPECT_EQ(entries[0].marked_devices().size(), 1u);
  EXPECT_EQ(entries[1].model_record().ER, 4.5);
  entries[1].model_record().ER = 3.0;
  EXPECT_EQ(entries[1].model_record().ER, 3.0);
}

TEST(ModelEntry, IsolatingMovesTheInstanceIntoANewRunAndTheBatchRenumbersSiblings) {
  guide_entry entry;
  vesko::instance_handle_table handles;
  for (int i = 0; i < 3; ++i)
    handles.allocate_slot(id_of(entry.add_instance(rec(7, "R"))));
  entry.consolidate_runs();

  // A copy is isolated, because the table entry must still name the old place when the siblings
  // are renumbered.
  instance_identifier moved = handles[1];
  entry.isolate(moved.m_run_index, moved.m_index_in_run);
  EXPECT_EQ(moved.run_index(), 1);
  EXPECT_EQ(moved.index_in_run(), 0);
  EXPECT_EQ(counts_of(entry), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(entry.instance_runs()[1].first.substrate, "R");
  // Lowers the identifiers in run 0 that lie behind position 1, so handle 2 goes from position 2
  // to 1 and handle 0 stays. The last argument limits how many are lowered; the largest value sets
  // no practical limit.
  vesko::lower_positions_behind(handles, handles[1], 0xFFFFFFFFu);
  handles[1] = moved;
  EXPECT_EQ(handles[0].index_in_run(), 0);
  EXPECT_EQ(handles[2].run_index(), 0);
  EXPECT_EQ(handles[2].index_in_run(), 1);

  // Alone in its run: nothing changes.
  std::int32_t run = 1, pos = 0;
  entry.isolate(run, pos);
  EXPECT_EQ(run, 1);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(counts_of(entry), (std::vector<std::uint32_t>{2, 1}));

  // Allowed because the instance is alone at position 0 of run 1; the record belongs to the whole
  // run.
  entry.replace_isolated_parameters(moved, rec(8, "Q"));
  EXPECT_EQ(entry.instance_runs()[1].first.A, 8.0);
  EXPECT_EQ(entry.instance_runs()[1].first.substrate, "Q");
  EXPECT_EQ(entry.instance_runs()[0].first.A, 7.0);
}

TEST(ModelEntry, IsolatingOutsideTheConsolidatedRunsIsAssertedAndChangesNothing) {
  wavepath_test::recording_assertions asserts;
  guide_entry entry;
  entry.add_instance(rec(1));
  entry.add_instance(rec(1));
  entry.consolidate_runs();
  entry.add_instance(rec(2));  // temporary run 1
  // These must match the asserted expressions in the library character for character, so a renamed
  // variable there breaks the test.
  const char* const no_run = "static_cast<index_t>(run_index) < m_inst_param_rls.size()";
  const char* const no_position =
      "static_cast<index_t>(index_in_run) < m_inst_param_rls[run_index].second";
  // A negative number cast to the unsigned index type becomes huge, so one upper-limit test also
  // refuses -1. Case {1, 0} fails on the position and not on the run: temporary run 1 already has
  // a slot in the list, with a count of 0. That slot reserves its number.
  const struct {
    std::int32_t run, pos;
    const char* text;
  } cases[] = {{0, 2, no_position}, {1, 0, no_position},  {2, 0, no_run},
               {-1, 0, no_run},     {0, -1, no_position}, {0x7fffffff, 0, no_run}};
  for (const auto& c : cases) {
    asserts.clear();
    std::int32_t run = c.run, pos = c.pos;
    entry.isolate(run, pos);
    EXPECT_EQ(run, c.run);
    EXPECT_EQ(pos, c.pos);
    EXPECT_EQ(asserts.texts(), std::vector<std::string>{c.text}) << c.run << "," << c.pos;
  }
  EXPECT_EQ(entry.instance_runs()[0].second, 2u);
  EXPECT_EQ(entry.temporary_runs().size(), 1u);
  entry.consolidate_runs();
  EXPECT_EQ(counts_of(entry), (std::vector<std::uint32_t>{2, 1}));
}

TEST(ModelEntry, ReplacingAnInstanceNotAloneAtPositionZeroIsAssertedAndKeepsTheRecord) {
  wavepath_test::recording_assertions asserts;
  guide_entry entry;
  entry.add_instance(rec(1));
  entry.add_instance(rec(1));
  entry.add_instance(rec(2));
  entry.consolidate_runs();  // runs [1:2, 2:1]
  struct row {
    instance_identifier id;
    std::vector<std::string> texts;
  };
  // The first id names a run that two instances share, where a new record would change both. The
  // second has a run to itself but not position 0. The last two name no run.
  const row rows[] = {
      {{batch, 0, 0, 0}, {"m_inst_param_rls[id.run_index()].second == 1"}},
      {{batch, 0, 1, 1}, {"id.index_in_run() == 0"}},
      {{batch, 0, 2, 0}, {"static_cast<index_t>(id.run_index()) < m_inst_param_rls.size()"}},
      {{batch, 0, -1, 0}, {"static_cast<index_t>(id.run_index()) < m_inst_param_rls.size()"}},
  };
  for (const row& r : rows) {
    asserts.clear();
    entry.replace_isolated_parameters(r.id, rec(9, "X"));
    EXPECT_EQ(asserts.texts(), r.texts) << r.id.run_index() << "," << r.id.index_in_run();
  }
  EXPECT_EQ(entry.instance_runs()[0].first.A, 1.0);
  EXPECT_EQ(entry.instance_runs()[1].first.A, 2.0);
  EXPECT_EQ(entry.instance_runs().size(), 2u);
}

TEST(ModelEntry, FindAnswersConsolidatedAndTemporaryRecordsAndNullWhenNothingMatches) {
  wavepath_test::recording_assertions asserts;
  guide_entry entry;
  entry.add_instance(rec(1, "C"));
  entry.consolidate_runs();
  entry.add_instance(rec(2, "T"));
  entry.add_instance(rec(2, "T"));

  // The lookup tries the consolidated runs first, by run and position, and then the temporary runs
  // by number alone.
  const guide_record* consolidated = entry.find_instance_parameters({batch, 0, 0, 0});
  ASSERT_NE(consolidated, nullptr);
  EXPECT_EQ(consolidated->substrate, "C");
  for (std::int32_t pos : {0, 1, 5}) {  // the position is not tested in a temporary run
    const guide_record* temporary = entry.find_instance_parameters({batch, 0, 1, pos});
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->substrate, "T");
  }
  EXPECT_TRUE(asserts.texts().empty());

  EXPECT_EQ(entry.find_instance_parameters({batch, 0, 2, 0}), nullptr);
  // The assertion text 0 marks the end of the search without a match. Once no temporary runs
  // exist, a failed lookup also reports the empty map before it, as the last two calls show.
  EXPECT_EQ(asserts.texts(), std::vector<std::string>{"0"});

  entry.consolidate_runs();
  asserts.clear();
  EXPECT_EQ(entry.find_instance_parameters({batch, 0, 0, 1}), nullptr);
  EXPECT_EQ(entry.find_instance_parameters(instance_identifier()), nullptr);
  EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"! m_temporary_run_map.empty()", "0",
                                                        "! m_temporary_run_map.empty()", "0"}));
}

TEST(ModelEntry, InstanceOffsetCountsTheEarlierConsolidatedInstances) {
  wavepath_test::recording_assertions asserts;
  guide_entry entry;
  for (double a : {1.0, 1.0, 2.0, 3.0, 3.0, 3.0}) entry.add_instance(rec(a));
  entry.consolidate_runs();  // runs [2, 1, 3]
  // A row is run, position and expected offset. For run 2, position 2 the earlier runs hold 2 + 1
  // instances, and adding the position gives 5.
  const std::int32_t inside[][3] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {2, 0, 3}, {2, 2, 5}};
  for (const auto& c : inside) EXPECT_EQ(entry.instance_offset(c[0], c[1]), std::uint32_t(c[2]));
  EXPECT_TRUE(asserts.texts().empty());

  struct row {
    std::int32_t run, pos;
    const char* text;
  };
  const row outside[] = {
      {3, 0, "current_run != instance_run_end()"},
      {-1, 0, "current_run != instance_run_end()"},
      {1, 1, "static_cast<index_t>(index_in_run) < current_run->second"},
      {0, -1, "static_cast<index_t>(index_in_run) < current_run->second"},
  };
  for (const row& r : outside) {
    asserts.clear();
    EXPECT_EQ(entry.instance_offset(r.run, r.pos), vesko::no_instance_offset);
    EXPECT_EQ(asserts.texts(), std::vector<std::string>{r.text}) << r.run << "," << r.pos;
  }
}

TEST(ModelEntry, RemoveAndMarksSeeOnlyPositionsInsideConsolidatedRuns) {
  wavepath_test::recording_assertions asserts;
  guide_entry entry;
  entry.add_instance(rec(1));
  entry.add_instance(rec(1));
  entry.add_instance(rec(2));
  entry.consolidate_runs();  // runs [2, 1]
  entry.add_instance(rec(3));  // temporary run 2

  const std::int32_t outside[][2] = {{0, 2}, {1, 1}, {2, 0}, {-1, 0}, {0, -1}, {7, 0}};
  for (const auto& c : outside) {
    // Three refused calls leave two assertion texts. remove_from_run is the silent one: its
    // refusal near the end of the test records nothing either.
    asserts.clear();
    EXPECT_FALSE(entry.mark_device(c[0], c[1]));
    EXPECT_FALSE(entry.unmark_device(c[0], c[1]));
    EXPECT_FALSE(entry.remove_from_run(c[0], c[1]));
    EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"0 && \"device out of bounds\"",
                                                          "0 && \"device out of bounds\""}));
  }
  EXPECT_TRUE(entry.marked_devices().empty());
  // The first two counts are compared singly, since the list may hold a further slot of count 0
  // for temporary run 2.
  EXPECT_EQ(counts_of(entry)[0], 2u);
  EXPECT_EQ(counts_of(entry)[1], 1u);
  asserts.clear();

  // Marks form a set ordered by run and then position: marking (0, 1) twice leaves one entry, and
  // both calls answer true.
  EXPECT_TRUE(entry.mark_device(1, 0));
  EXPECT_TRUE(entry.mark_device(0, 1));
  EXPECT_TRUE(entry.mark_device(0, 0));
  EXPECT_TRUE(entry.mark_device(0, 1));
  using mark = std::pair<std::uint32_t, std::uint32_t>;
  EXPECT_EQ(std::vector<mark>(entry.marked_devices().begin(), entry.marked_devices().end()),
            (std::vector<mark>{{0, 0}, {0, 1}, {1, 0}}));
  EXPECT_TRUE(entry.unmark_device(0, 1));
  EXPECT_TRUE(entry.unmark_device(0, 1));  // inside but not marked: still true
  EXPECT_EQ(entry.marked_devices().size(), 2u);

  EXPECT_TRUE(entry.remove_from_run(0, 1));
  EXPECT_EQ(entry.size(), 2u);
  EXPECT_FALSE(entry.remove_from_run(0, 1));
  EXPECT_EQ(entry.marked_devices().size(), 2u);  // marks are not renumbered
  EXPECT_TRUE(entry.clear_marked_devices());
  EXPECT_TRUE(entry.marked_devices().empty());
  EXPECT_TRUE(entry.clear_marked_devices());
  EXPECT_TRUE(asserts.texts().empty());
}

// A stand-in for the batch: the entry, the handle table and, as the
// reference, the record every live instance must keep.
class batch_stand_in {
 public:
  struct expected {
    guide_record record;
    bool consolidated;
  };

  std::uint32_t add(const guide_record& record) {
    const std::uint32_t handle = m_handles.allocate_slot(instance_identifier());
    m_handles[handle] = id_of(m_entry.add_instance(record));
    m_live[handle] = {record, false};
    return handle;
  }

  void consolidate() {
    // No handle is rewritten here: the number given to a temporary run stays good.
    m_entry.consolidate_runs();
    for (auto& live : m_live) live.second.consolidated = true;
  }

  bool isolate(std::uint32_t handle) {
    // Keeps the old place, which is needed to tell whether the entry moved anything and to lower
    // the siblings behind it.
    const instance_identifier former = m_handles[handle];
    instance_identifier moved = former;
    m_entry.isolate(moved.m_run_index, moved.m_index_in_run);
    if (vesko::instance_identifier_equal()(moved, former)) return false;
    vesko::lower_positions_behind(m_handles, former, 0xFFFFFFFFu);
    m_handles[handle] = moved;
    return true;
  }

  bool remove(std::uint32_t handle) {
    const instance_identifier former = m_handles[handle];
    if (!former.is_valid()) return false;
    // Refuses an instance in a temporary run, so it can be removed only after consolidation.
    if (!m_entry.remove_from_run(former.run_index(), former.index_in_run())) return false;
    m_handles[handle] = instance_identifier();
    // The count has already dropped by one, so subtracting the old position leaves the number of
    // instances behind it. Removing position 0 of three gives 2 - 0 = 2 identifiers to lower.
    const std::uint32_t behind =
        m_entry.instance_runs()[former.run_index()].second - former.index_in_run();
    vesko::lower_positions_behind(m_handles, former, behind);
    m_handles.free_slot(handle);
    m_live.erase(handle);
    return true;
  }

  void modify(std::uint32_t handle, const guide_record& record) {
    // Without this the new record would reach every instance in the run. For a consolidated
    // instance a false result needs no handling: it is then already alone at position 0.
    isolate(handle);
    m_entry.replace_isolated_parameters(m_handles[handle], record);
    m_live[handle].record = record;
  }

  const guide_entry& entry() const { return m_entry; }
  const instance_identifier& id(std::uint32_t handle) const { return m_handles[handle]; }

  // Every live instance names its own place and finds its own record.
  void check(const std::string& where) const {
    std::set<std::pair<std::int32_t, std::int32_t>> places;
    std::map<std::int32_t, std::uint32_t> consolidated_in_run, temporary_in_run;
    std::set<std::uint32_t> offsets;
    for (const auto& live : m_live) {
      const instance_identifier& id = m_handles[live.first];
      ASSERT_TRUE(id.is_valid()) << where;
      ASSERT_TRUE(places.insert({id.run_index(), id.index_in_run()}).second)
          << where << ": two instances at run " << id.run_index() << " position "
          << id.index_in_run();
      const guide_record* found = m_entry.find_instance_parameters(id);
      ASSERT_NE(found, nullptr) << where;
      ASSERT_TRUE(vesko::same_record_key(*found, live.second.record))
          << where << ": handle " << live.first << " lost its record";
      // Consolidated instances must lie inside the count of their run, and their offset must equal
      // a sum worked out afresh from the earlier runs.
      if (live.second.consolidated) {
        ++consolidated_in_run[id.run_index()];
        ASSERT_LT(static_cast<std::size_t>(id.run_index()), m_entry.instance_runs().size()) << where;
        ASSERT_LT(static_cast<std::uint32_t>(id.index_in_run()),
                  m_entry.instance_runs()[id.run_index()].second)
            << where;
        const std::uint32_t offset = m_entry.instance_offset(id.run_index(), id.index_in_run());
        std::uint32_t earlier = 0;
        for (std::int32_t r = 0; r < id.run_index(); ++r) earlier += m_entry.instance_runs()[r].second;
        ASSERT_EQ(offset, earlier + static_cast<std::uint32_t>(id.index_in_run())) << where;
        offsets.insert(offset);
      } else {
        ++temporary_in_run[id.run_index()];
      }
    }
    const auto& runs = m_entry.instance_runs();
    // A count must equal the number of live consolidated instances found in that run. An empty
    // run, or the slot a temporary run holds, must show 0.
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto it = consolidated_in_run.find(static_cast<std::int32_t>(r));
      ASSERT_EQ(runs[r].second, it == consolidated_in_run.end() ? 0u : it->second)
          << where << ": count of run " << r;
    }
    // Temporary runs must have distinct numbers, counts that match the live instances and no
    // consolidated instance under the same number; a shared number would make the lookup return
    // the record of the other run.
    std::set<std::uint32_t> temporary_indices;
    for (const auto& temporary : m_entry.temporary_runs()) {
      ASSERT_TRUE(temporary_indices.insert(temporary.second.run_index).second) << where;
      ASSERT_EQ(temporary.second.count,
                temporary_in_run[static_cast<std::int32_t>(temporary.second.run_index)])
          << where;
      ASSERT_TRUE(consolidated_in_run.count(static_cast<std::int32_t>(temporary.second.run_index)) ==
                  0)
          << where << ": a temporary run shares index " << temporary.second.run_index;
    }
    // Distinct offsets, n in number and with n - 1 as the largest, must be 0 to n - 1 without a
    // gap, which is what indexing an array by offset needs.
    std::size_t consolidated_total = 0;
    for (const auto& c : consolidated_in_run) consolidated_total += c.second;
    ASSERT_EQ(m_entry.size(), consolidated_total) << where;
    ASSERT_EQ(offsets.size(), consolidated_total) << where;
    if (!offsets.empty()) {
      ASSERT_EQ(*offsets.rbegin(), consolidated_total - 1) << where;
    }
  }

 private:
  guide_entry m_entry;
  vesko::instance_handle_table m_handles;
  std::map<std::uint32_t, expected> m_live;
};

TEST(ModelEntryRuns, RemovingTheLastConsolidatedInstanceBetweenTwoAddsKeepsBothRuns) {
  wavepath_test::recording_assertions asserts;
  for (bool equal_records : {true, false}) {
    batch_stand_in batch_model;
    const std::uint32_t first = batch_model.add(rec(1, "A"));
    batch_model.consolidate();
    // x1 holds temporary run 1 when run 0 becomes empty. The add for x2 must not drop trailing
    // empty runs and number from there, because x1 would then share a number with another record
    // or name the wrong run. Run 0 therefore stays with count 0: {0, 2} for equal records and {0,
    // 1, 1} for different ones.
    const std::uint32_t x1 = batch_model.add(rec(2, "X"));
    ASSERT_TRUE(batch_model.remove(first));
    const std::uint32_t x2 = batch_model.add(equal_records ? rec(2, "X") : rec(3, "Y"));
    batch_model.check("before consolidation");
    batch_model.consolidate();
    batch_model.check("after consolidation");
    if (equal_records) {
      EXPECT_EQ(batch_model.id(x1).run_index(), batch_model.id(x2).run_index());
      EXPECT_EQ(counts_of(batch_model.entry()), (std::vector<std::uint32_t>{0, 2}));
    } else {
      EXPECT_NE(batch_model.id(x1).run_index(), batch_model.id(x2).run_index());
      EXPECT_EQ(counts_of(batch_model.entry()), (std::vector<std::uint32_t>{0, 1, 1}));
    }
    EXPECT_EQ(batch_model.entry().size(), 2u);
  }
  EXPECT_TRUE(asserts.texts().empty());
}

TEST(ModelEntryRuns, IsolatingWhileTemporaryRunsExistKeepsEveryRunApart) {
  wavepath_test::recording_assertions asserts;
  batch_stand_in batch_model;
  const std::uint32_t a0 = batch_model.add(rec(1, "A"));
  const std::uint32_t a1 = batch_model.add(rec(1, "A"));
  batch_model.consolidate();
  const std::uint32_t x = batch_model.add(rec(2, "X"));
  // Run 1 already belongs to x, although x is still temporary. The run made for a1 must take
  // another number, or x and a1 would meet in one run at consolidation.
  ASSERT_TRUE(batch_model.isolate(a1));
  EXPECT_NE(batch_model.id(a1).run_index(), batch_model.id(x).run_index());
  batch_model.modify(a1, rec(3, "Z"));
  const std::uint32_t y = batch_model.add(rec(4, "Y"));
  batch_model.check("before consolidation");
  batch_model.consolidate();
  batch_model.check("after consolidation");
  EXPECT_EQ(batch_model.entry().size(), 4u);
  EXPECT_EQ(batch_model.id(a0).run_index(), 0);
  for (std::uint32_t h : {a1, x, y}) EXPECT_GT(batch_model.id(h).run_index(), 0);
  EXPECT_TRUE(asserts.texts().empty());
}

// The random sequence of these operations runs through the real batch in
// device_batch_test.cpp.

}  // namespace
