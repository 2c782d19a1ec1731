/*
 * Pins how parameters are reached by name in plain records. Tables of name, offset and type code
 * become maps, and the classify, assign and range functions look a name up without regard to ASCII
 * case. The real models are checked for defaults, tables and accepted spellings, and a probe model
 * adds integer fields and a range, which they lack. Expected values are built through member
 * pointers or memcpy, so they do not depend on the lookup under test. The last tests drive the
 * table, map and range helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Simulator/device_library_common/model_description.h"
#include "Simulator/device_library_common/parameter_range.h"
#include "Simulator/device_library_common/parameter_table.h"
#include "models/builds/wavepath_models/rectangular_waveguide_parameters.h"
#include "models/builds/wavepath_models/rectangular_waveguide_termination_parameters.h"
#include "models/builds/wavepath_models/rwg_parameters.h"
#include "support/recording_assert.h"

// A model of the test's own, with every value-type code, a text field and a
// range, to drive the parts of the description that the three models leave
// unused.
namespace vesko {

struct probe_model {};

template <>
struct instance_parameters<probe_model> {
  double X = 1.5;
  std::int8_t S8 = 0;
  std::uint8_t U8 = 0;
  std::int32_t I32 = 0;
  std::string label;
};

template <>
struct model_parameters<probe_model> {
  double Y = 0.0;
};

template <>
struct model_description<probe_model> {
  using record = instance_parameters<probe_model>;
  // A row gives name, byte offset and type code. The tests show code 0 stored as a double, 1 as a
  // signed byte, 3 as an unsigned byte and 7 as a 32-bit integer, so a code must match the type of
  // its field or the store writes the wrong width.
  static constexpr std::array<parameter_record, 4> instance_parameter_table{{
      {"X", static_cast<std::int32_t>(offsetof(record, X)), 0},
      {"S8", static_cast<std::int32_t>(offsetof(record, S8)), 1},
      {"U8", static_cast<std::int32_t>(offsetof(record, U8)), 3},
      {"I32", static_cast<std::int32_t>(offsetof(record, I32)), 7},
  }};
  static constexpr std::array<parameter_record, 1> model_parameter_table{
      {{"Y", static_cast<std::int32_t>(offsetof(model_parameters<probe_model>, Y)), 0}}};
  // The text field has no table row; it is reached through this member pointer, under a name kept
  // in upper case, and a caller's Label or label still matches.
  static constexpr std::string record::*instance_text_field = &record::label;
  static constexpr const char* instance_text_name = "LABEL";
};

namespace {

// A one-sided limit that includes its end point. The text carries the bracket on its own side, so
// 1 and 2 give [1.000000 and 2.000000], with the six decimals of std::to_string. The optional
// counter records how often the bound was asked.
struct bound final : range_bound {
  bound(double limit, bool lower, int* calls) : m_limit(limit), m_lower(lower), m_calls(calls) {}
  std::string text() const override { return m_lower ? "[" + std::to_string(m_limit) : std::to_string(m_limit) + "]"; }
  bool accepts(double value) const override {
    if (m_calls) ++*m_calls;
    return m_lower ? value >= m_limit : value <= m_limit;
  }
  double m_limit;
  bool m_lower;
  int* m_calls;
};

// The range takes ownership of both bounds. The counters stay with the caller and must outlive the
// range; null means no counting.
parameter_range make_range(double lo, double hi, int* lower_calls = nullptr, int* upper_calls = nullptr) {
  return parameter_range{boost::shared_ptr<range_bound>(new bound(lo, true, lower_calls)),
                         boost::shared_ptr<range_bound>(new bound(hi, false, upper_calls))};
}

}  // namespace

// X may lie within [1, 2].
template <>
const range_map& instance_range_map<probe_model>() {
  static const range_map map = [] {
    range_map m;
    m.m_map["X"] = make_range(1.0, 2.0);
    return m;
  }();
  return map;
}

}  // namespace vesko

namespace {

using vesko::instance_parameters;
using vesko::model_parameters;
using vesko::rectangular_waveguide;
using vesko::rectangular_waveguide_termination;
using vesko::rwg;
using vesko::make_range;
using wavepath_test::recording_assertions;

using rect_instance = instance_parameters<rectangular_waveguide>;
using rect_model = model_parameters<rectangular_waveguide>;
using term_instance = instance_parameters<rectangular_waveguide_termination>;
using term_model = model_parameters<rectangular_waveguide_termination>;
using rwg_instance = instance_parameters<rwg>;
using rwg_model = model_parameters<rwg>;

// Every field of a record, for comparing whole records.
auto fields(const rect_instance& r) { return std::tie(r.A, r.B, r.P, r.substrate); }
// std::tie holds references, so a record has to live until its tuple has been compared.
auto fields(const term_instance& r) { return std::tie(r.A, r.B, r.substrate); }
auto fields(const rwg_model& r) {
  return std::tie(r.TYPE, r.ER, r.UR, r.TAND, r.MET1, r.T1, r.MET2, r.T2, r.MET3, r.T3, r.RGH);
}
// Records without fields give an empty tuple, and two of those compare equal, so for these types
// the record comparisons below hold whatever happens and the return codes carry the check.
std::tuple<> fields(const rect_model&) { return {}; }
std::tuple<> fields(const term_model&) { return {}; }
std::tuple<> fields(const rwg_instance&) { return {}; }

// Measures the distance in a live object, which gives the expected offsets a source independent of
// the tables. The field must belong to that same record.
template <class P>
std::ptrdiff_t offset_of(const P& record, const double& field) {
  return reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record);
}

TEST(ModelRecords, DefaultsOfEveryModel) {
  // Exact comparison works because the same decimal literal gives the same double.
  const rect_instance r;
  EXPECT_EQ(r.A, 0.02413);
  EXPECT_EQ(r.B, 0.01143);
  EXPECT_EQ(r.P, 0.254);
  EXPECT_EQ(r.substrate, "");
  const term_instance t;
  EXPECT_EQ(t.A, 0.02413);
  EXPECT_EQ(t.B, 0.01143);
  EXPECT_EQ(t.substrate, "");
  const rwg_model m;
  EXPECT_EQ(m.TYPE, 1.7976931348623157e308);
  EXPECT_EQ(m.ER, 4.5);
  EXPECT_EQ(m.UR, 1.0);
  for (double v : {m.TAND, m.MET1, m.T1, m.MET2, m.T2, m.MET3, m.T3, m.RGH}) EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(std::is_empty<rect_model>::value);
  EXPECT_TRUE(std::is_empty<term_model>::value);
  EXPECT_TRUE(std::is_empty<rwg_instance>::value);
}

struct table_row {
  const char* name;
  std::ptrdiff_t offset;
};

// Rows are compared by index, so order counts as well as content. The size check must come first
// and be fatal, because a longer table would index past the end of want. Type code 0 is required
// throughout, as the listed fields are doubles.
void expect_table(const vesko::parameter_record* table, std::size_t size, const std::vector<table_row>& want) {
  ASSERT_EQ(size, want.size());
  for (std::size_t i = 0; i < size; ++i) {
    EXPECT_STREQ(table[i].name, want[i].name);
    EXPECT_EQ(table[i].offset, want[i].offset) << want[i].name;
    EXPECT_EQ(table[i].type, 0) << want[i].name;
  }
}

TEST(ModelRecords, TablesListTheNumericFieldsInFieldOrder) {
  const rect_instance r;
  const auto& rd = vesko::model_description<rectangular_waveguide>::instance_parameter_table;
  expect_table(rd.data(), rd.size(), {{"A", offset_of(r, r.A)}, {"B", offset_of(r, r.B)}, {"P", offset_of(r, r.P)}});
  EXPECT_EQ(vesko::model_description<rectangular_waveguide>::model_parameter_table.size(), 0u);

  const term_instance t;
  const auto& td = vesko::model_description<rectangular_waveguide_termination>::instance_parameter_table;
  expect_table(td.data(), td.size(), {{"A", offset_of(t, t.A)}, {"B", offset_of(t, t.B)}});
  EXPECT_EQ(vesko::model_description<rectangular_waveguide_termination>::model_parameter_table.size(), 0u);

  const rwg_model m;
  const auto& md = vesko::model_description<rwg>::model_parameter_table;
  expect_table(md.data(), md.size(),
               {{"TYPE", offset_of(m, m.TYPE)}, {"ER", offset_of(m, m.ER)},   {"UR", offset_of(m, m.UR)},
                {"TAND", offset_of(m, m.TAND)}, {"MET1", offset_of(m, m.MET1)}, {"T1", offset_of(m, m.T1)},
                {"MET2", offset_of(m, m.MET2)}, {"T2", offset_of(m, m.T2)},   {"MET3", offset_of(m, m.MET3)},
                {"T3", offset_of(m, m.T3)},     {"RGH", offset_of(m, m.RGH)}});
  EXPECT_EQ(vesko::model_description<rwg>::instance_parameter_table.size(), 0u);
}

// Returns the keys in the iteration order of the map, which the expected lists below take to be
// alphabetical: ER comes first there although TYPE leads the table.
std::vector<std::string> keys(const vesko::parameter_map& map) {
  std::vector<std::string> out;
  for (const auto& entry : map.m_map) out.push_back(entry.first);
  return out;
}

TEST(ModelDescription, MapsAreBuiltOnceFromTheTables) {
  using V = std::vector<std::string>;
  EXPECT_EQ(keys(vesko::instance_parameter_map<rectangular_waveguide>()), (V{"A", "B", "P"}));
  EXPECT_EQ(keys(vesko::instance_parameter_map<rectangular_waveguide_termination>()), (V{"A", "B"}));
  EXPECT_EQ(keys(vesko::model_parameter_map<rwg>()),
            (V{"ER", "MET1", "MET2", "MET3", "RGH", "T1", "T2", "T3", "TAND", "TYPE", "UR"}));
  EXPECT_TRUE(vesko::model_parameter_map<rectangular_waveguide>().m_map.empty());
  EXPECT_TRUE(vesko::model_parameter_map<rectangular_waveguide_termination>().m_map.empty());
  EXPECT_TRUE(vesko::instance_parameter_map<rwg>().m_map.empty());
  EXPECT_TRUE(vesko::instance_range_map<rwg>().m_map.empty());
  EXPECT_TRUE(vesko::model_range_map<rwg>().m_map.empty());
  EXPECT_TRUE(vesko::instance_range_map<rectangular_waveguide>().m_map.empty());
  // Comparing addresses proves that both accessors hand out one shared object; two equal maps
  // would not pass.
  EXPECT_EQ(&vesko::model_parameter_map<rwg>(), &vesko::parameter_map_for<rwg_model>());
  EXPECT_EQ(&vesko::instance_parameter_map<rectangular_waveguide>(), &vesko::parameter_map_for<rect_instance>());
}

// Which side of which model a name is classified on.
struct classify_row {
  const char* model;
  bool instance_side;
  std::string name;
  // 16 means the name belongs to that side, 0 that it does not.
  std::uint32_t want;
};

// Turns the run-time row into the template argument that the classifier needs. The last return
// takes whatever is not one of the two waveguide names, so a misspelled model would be tested as
// rwg.
std::uint32_t classify(const classify_row& row) {
  const std::string m = row.model;
  if (m == "rectangular_waveguide") {
    return row.instance_side ? vesko::classify_parameter_name<rect_instance>(row.name)
                             : vesko::classify_parameter_name<rect_model>(row.name);
  }
  if (m == "rectangular_waveguide_termination") {
    return row.instance_side ? vesko::classify_parameter_name<term_instance>(row.name)
                             : vesko::classify_parameter_name<term_model>(row.name);
  }
  return row.instance_side ? vesko::classify_parameter_name<rwg_instance>(row.name)
                           : vesko::classify_parameter_name<rwg_model>(row.name);
}

TEST(ModelDescription, ClassificationOfNames) {
  const char* RW = "rectangular_waveguide";
  const char* RT = "rectangular_waveguide_termination";
  const char* MW = "rwg";
  // Several high-byte rows use letters with the top bit set: 0xC1 is A (0x41) plus 0x80, and 0xC5
  // is E plus 0x80. A fold that dropped that bit would turn them into matches. The row with an
  // embedded NUL needs the explicit length 2, since a plain literal would end at the NUL and
  // become a valid A.
  std::vector<classify_row> rows = {
      // The host-facing names reach their side in any case.
      {RW, true, "A", 16}, {RW, true, "a", 16}, {RW, true, "B", 16}, {RW, true, "p", 16}, {RW, true, "P", 16},
      {RW, true, "substrate", 16}, {RW, true, "Substrate", 16}, {RW, true, "SUBSTRATE", 16},
      {RT, true, "A", 16}, {RT, true, "b", 16}, {RT, true, "sUbStRaTe", 16},
      // The termination has no length.
      {RT, true, "P", 0}, {RT, true, "p", 0},
      // Near misses.
      {RW, true, "", 0}, {RW, true, "A ", 0}, {RW, true, " A", 0}, {RW, true, "AB", 0}, {RW, true, "SUBSTRAT", 0},
      {RW, true, std::string("A\0", 2), 0}, {RW, true, "er", 0},
      // Bytes above 0x7F are left alone, so they never fold onto a letter.
      {RW, true, "\xE1", 0}, {RW, true, "A\xFF", 0}, {RW, true, "SUBSTRAT\xC5", 0}, {RW, true, "\xC1", 0},
      // Waveguide model sides take no name.
      {RW, false, "A", 0}, {RW, false, "SUBSTRATE", 0}, {RW, false, "er", 0}, {RT, false, "a", 0},
      // rwg: instance side takes nothing, model side its eleven reals.
      {MW, true, "SUBSTRATE", 0}, {MW, true, "er", 0}, {MW, true, "A", 0},
      {MW, false, "SUBSTRATE", 0}, {MW, false, "A", 0}, {MW, false, "MET4", 0}, {MW, false, "t\xE9", 0},
      {MW, false, "TaNd", 16}, {MW, false, "RGH", 16},
  };
  for (const char* n : {"type", "er", "ur", "tand", "met1", "t1", "met2", "t2", "met3", "t3", "rgh"}) {
    rows.push_back({MW, false, n, 16});
  }
  for (const auto& row : rows) {
    EXPECT_EQ(classify(row), row.want) << row.model << (row.instance_side ? " instance " : " model ") << '"'
                                       << row.name << '"';
  }
}

// Sets every numeric parameter by each of its spellings and checks that only
// its own field changed.
template <class P>
void expect_each_field_reached(const std::vector<std::pair<std::vector<std::string>, double P::*>>& fields_by_name) {
  // Grows by one for each spelling: 1.125, 2.125 and so on. These are exact in binary and differ
  // from the defaults, so a store that did nothing or a value left from an earlier round would
  // show.
  double value = 0.125;
  for (const auto& item : fields_by_name) {
    for (const auto& name : item.first) {
      // Both records start from defaults, and the expected one is written through the member
      // pointer, past the name lookup. Comparing whole records then catches a write to the wrong
      // field as well as a missing one.
      P record;
      P expected;
      value += 1.0;
      expected.*item.second = value;
      EXPECT_EQ(vesko::assign_real_parameter(record, name, value), 1) << name;
      EXPECT_TRUE(fields(record) == fields(expected)) << name;
    }
  }
}

TEST(ModelDescription, RealValuesReachTheirFields) {
  expect_each_field_reached<rect_instance>({{{"A", "a"}, &rect_instance::A},
                                            {{"B", "b"}, &rect_instance::B},
                                            {{"p", "P"}, &rect_instance::P}});
  expect_each_field_reached<term_instance>({{{"A", "a"}, &term_instance::A}, {{"b", "B"}, &term_instance::B}});
  expect_each_field_reached<rwg_model>({{{"type", "TYPE"}, &rwg_model::TYPE},
                                        {{"er", "Er"}, &rwg_model::ER},
                                        {{"ur"}, &rwg_model::UR},
                                        {{"tand", "TAND"}, &rwg_model::TAND},
                                        {{"met1"}, &rwg_model::MET1},
                                        {{"t1"}, &rwg_model::T1},
                                        {{"met2"}, &rwg_model::MET2},
                                        {{"t2"}, &rwg_model::T2},
                                        {{"Met3"}, &rwg_model::MET3},
                                        {{"t3", "T3"}, &rwg_model::T3},
                                        {{"rgh"}, &rwg_model::RGH}});
}

template <class P>
void expect_no_real_parameter(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    P record;
    const P untouched;
    EXPECT_EQ(vesko::assign_real_parameter(record, name, 9.0), 0) << '"' << name << '"';
    EXPECT_TRUE(fields(record) == fields(untouched)) << name;
  }
}

TEST(ModelDescription, RealValuesForNamesThatAreNoNumericParameter) {
  // The text field has no record.
  expect_no_real_parameter<rect_instance>({"SUBSTRATE", "substrate", "XYZ", "", "A\xE1", "type"});
  expect_no_real_parameter<term_instance>({"SUBSTRATE", "P", "p"});
  expect_no_real_parameter<rect_model>({"A", "ER"});
  expect_no_real_parameter<term_model>({"A"});
  expect_no_real_parameter<rwg_instance>({"ER", "A"});
  // TYPE with a trailing space must fail, so names are matched whole and without trimming.
  expect_no_real_parameter<rwg_model>({"A", "SUBSTRATE", "TYPE ", "T4"});
}

TEST(ModelDescription, TheSubstrateTextParameter) {
  for (const char* name : {"substrate", "Substrate", "SUBSTRATE"}) {
    rect_instance r;
    // 1 reports a stored text and 0 a name that is no text on this side. The reader has no such
    // code: it answers an empty string for an unknown name, the same as for a text that is empty.
    EXPECT_EQ(vesko::assign_string_parameter(r, name, "SUB1"), 1);
    EXPECT_EQ(r.substrate, "SUB1");
    EXPECT_EQ(vesko::string_parameter_value(r, "sUBSTRATE"), "SUB1");
    term_instance t;
    EXPECT_EQ(vesko::assign_string_parameter(t, name, "M.2"), 1);
    EXPECT_EQ(t.substrate, "M.2");
    EXPECT_EQ(vesko::string_parameter_value(t, name), "M.2");

    rwg_instance wi;
    EXPECT_EQ(vesko::assign_string_parameter(wi, name, "X"), 0);
    EXPECT_EQ(vesko::string_parameter_value(wi, name), "");
    rwg_model wm;
    EXPECT_EQ(vesko::assign_string_parameter(wm, name, "X"), 0);
    EXPECT_EQ(vesko::string_parameter_value(wm, name), "");
    rect_model rm;
    EXPECT_EQ(vesko::assign_string_parameter(rm, name, "X"), 0);
    EXPECT_EQ(vesko::string_parameter_value(rm, name), "");
  }
  // Other names leave the record alone; a numeric field is not a text.
  rect_instance r;
  r.substrate = "keep";
  const rect_instance before = r;
  for (const char* name : {"A", "p", "SUBSTRATES", "", "SUBSTRAT\xC5"}) {
    EXPECT_EQ(vesko::assign_string_parameter(r, name, "2.5"), 0) << name;
    EXPECT_EQ(vesko::string_parameter_value(r, name), "") << name;
  }
  EXPECT_TRUE(fields(r) == fields(before));
  rwg_model wm;
  // Text is not parsed into a number: "2.2" for ER is refused and the default stays.
  EXPECT_EQ(vesko::assign_string_parameter(wm, "ER", "2.2"), 0);
  EXPECT_EQ(wm.ER, 4.5);
}

// Runs the calls that have no parameter to work on in these models. Absence has a different form
// in each: null for the vector finders, -1 for the vector assignment, where the real and text
// assignments answer 0, and false for the inherited type.
template <class P>
void expect_nothing_else(const char* label) {
  SCOPED_TRACE(label);
  P record;
  const double values[2] = {1.0, 2.0};
  for (const char* name : {"A", "substrate", "er", "XYZ", ""}) {
    EXPECT_EQ(vesko::find_string_vector_parameter(record, name), nullptr);
    EXPECT_EQ(vesko::find_real_vector_parameter(record, name), nullptr);
    EXPECT_EQ(vesko::assign_vector_parameter(record, name, values, 2), -1);
    EXPECT_FALSE(vesko::assign_inherited_parameter_type(record, name, "T"));
  }
}

TEST(ModelDescription, NoVectorsNoInheritedTypesNoRanges) {
  expect_nothing_else<rect_instance>("rectangular_waveguide instance");
  expect_nothing_else<rect_model>("rectangular_waveguide model");
  expect_nothing_else<term_instance>("termination instance");
  expect_nothing_else<term_model>("termination model");
  expect_nothing_else<rwg_instance>("rwg instance");
  expect_nothing_else<rwg_model>("rwg model");
  // A known name without a range and an unknown name both give empty text, so the result does not
  // tell them apart.
  for (const char* name : {"A", "a", "P", "SUBSTRATE", "ER", "tand"}) {
    EXPECT_EQ(vesko::instance_range_text(rect_instance(), name), "");
    EXPECT_EQ(vesko::instance_range_text(term_instance(), name), "");
    EXPECT_EQ(vesko::model_range_text(rwg_model(), name), "");
    EXPECT_EQ(vesko::model_range_text(rect_model(), name), "");
  }
}

TEST(ModelDescription, PrepareNewInstanceAcceptsAndChangesNothing) {
  // The entry and the proxy are only passed along; nothing of them is read.
  alignas(std::max_align_t) unsigned char storage[64] = {};
  auto& entry = reinterpret_cast<vesko::model_entry<rectangular_waveguide>&>(storage);
  auto& system = reinterpret_cast<vesko::system_proxy&>(storage);
  rect_instance r;
  const rect_instance before;
  EXPECT_EQ(vesko::prepare_new_instance(r, entry, system), 1);
  EXPECT_TRUE(fields(r) == fields(before));
}

TEST(ModelDescription, RangesAndIntegerFieldsOfAModelThatHasThem) {
  using probe = instance_parameters<vesko::probe_model>;
  probe p;
  // Assignment answers 1 for a value that lies within the range or has none, and 2 for a value
  // that was stored although it lies outside. A caller that treats 2 as a failure would overlook
  // that the field has changed.
  EXPECT_EQ(vesko::assign_real_parameter(p, "x", 1.75), 1);
  EXPECT_EQ(p.X, 1.75);
  // Outside the range: still stored.
  EXPECT_EQ(vesko::assign_real_parameter(p, "X", 2.5), 2);
  EXPECT_EQ(p.X, 2.5);
  // The expected text comes from the entry under the key X, so asking for x also tests the fold.
  // With the bounds above it reads [1.000000,2.000000].
  EXPECT_EQ(vesko::instance_range_text(p, "x"), vesko::range_text(vesko::instance_range_map<vesko::probe_model>().m_map.at("X")));
  EXPECT_NE(vesko::instance_range_text(p, "x"), "");
  EXPECT_EQ(vesko::instance_range_text(p, "s8"), "");

  // Fractions are cut toward zero: -2.7 gives -2 and, below, 3.9 gives 3; rounding would give -3
  // and 4. The unsigned byte keeps the low eight bits of -2, which is 0xFE or 254.
  EXPECT_EQ(vesko::assign_real_parameter(p, "s8", -2.7), 1);
  EXPECT_EQ(p.S8, -2);
  EXPECT_EQ(vesko::assign_real_parameter(p, "u8", -2.7), 1);
  EXPECT_EQ(p.U8, 0xFE);
  EXPECT_EQ(vesko::assign_real_parameter(p, "I32", -2.7), 1);
  EXPECT_EQ(p.I32, -2);
  EXPECT_EQ(vesko::assign_real_parameter(p, "I32", 3.9), 1);
  EXPECT_EQ(p.I32, 3);

  // Classification covers the text field as well as the table rows, while the model side of the
  // same probe does not know the label.
  EXPECT_EQ(vesko::classify_parameter_name<probe>("Label"), 16u);
  EXPECT_EQ(vesko::classify_parameter_name<probe>("u8"), 16u);
  EXPECT_EQ(vesko::assign_string_parameter(p, "label", "t"), 1);
  EXPECT_EQ(vesko::string_parameter_value(p, "LABEL"), "t");
  EXPECT_EQ(vesko::classify_parameter_name<model_parameters<vesko::probe_model>>("y"), 16u);
  EXPECT_EQ(vesko::classify_parameter_name<model_parameters<vesko::probe_model>>("label"), 0u);
}

TEST(ParameterTable, FieldsAreReadAndStoredByTypeCode) {
  // Byte 0 holds the signed byte, byte 1 the unsigned one, bytes 4 to 7 the 32-bit integer and
  // bytes 8 to 15 the double. Bytes 2 and 3 belong to no entry and show at the end whether a byte
  // store wrote too wide.
  unsigned char record[16] = {};
  // The pairs are offset and type code. Codes 2 and 99 share offset 4 because both are treated as
  // 32-bit integers, which shows that an unfamiliar code is not refused.
  const vesko::parameter_map_entry as_double{8, 0}, as_s8{0, 1}, as_u8{1, 3}, as_i32{4, 2}, as_other{4, 99};

  record[0] = 0xFF;
  record[1] = 0xFF;
  EXPECT_EQ(vesko::read_parameter_field(record, as_s8), -1.0);
  EXPECT_EQ(vesko::read_parameter_field(record, as_u8), 255.0);

  vesko::store_parameter_field(record, as_double, 0.1);
  double d;
  // Copied out so that the stored bits are checked without the reader, and without casting a char
  // buffer to a double pointer.
  std::memcpy(&d, record + 8, sizeof d);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(vesko::read_parameter_field(record, as_double), 0.1);

  vesko::store_parameter_field(record, as_s8, -2.7);
  EXPECT_EQ(record[0], 0xFE);
  EXPECT_EQ(vesko::read_parameter_field(record, as_s8), -2.0);
  vesko::store_parameter_field(record, as_u8, -2.7);
  EXPECT_EQ(record[1], 0xFE);
  EXPECT_EQ(vesko::read_parameter_field(record, as_u8), 254.0);
  vesko::store_parameter_field(record, as_u8, 257.9);  // low byte of 257
  EXPECT_EQ(record[1], 0x01);

  for (const auto& entry : {as_i32, as_other}) {
    vesko::store_parameter_field(record, entry, -2.7);
    std::int32_t i;
    std::memcpy(&i, record + 4, sizeof i);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(vesko::read_parameter_field(record, entry), -2.0);
    // Values beyond 32 bits saturate rather than being undefined.
    vesko::store_parameter_field(record, entry, 1e12);
    EXPECT_EQ(vesko::read_parameter_field(record, entry), 2147483647.0);
    vesko::store_parameter_field(record, entry, -1e12);
    EXPECT_EQ(vesko::read_parameter_field(record, entry), -2147483648.0);
    // NaN has no place between the two limits and is stored as 0.
    vesko::store_parameter_field(record, entry, std::nan(""));
    EXPECT_EQ(vesko::read_parameter_field(record, entry), 0.0);
  }
  // The neighbours of each field are untouched.
  EXPECT_EQ(record[2], 0);
  EXPECT_EQ(record[3], 0);
}

TEST(ParameterTable, MapFromATableWithRepeatedNames) {
  // ER appears twice with different offsets and types. The later row replaces the earlier one, so
  // three rows give two entries and ER ends at offset 16 with code 3.
  const vesko::parameter_record table[] = {{"ER", 0, 0}, {"UR", 8, 0}, {"ER", 16, 3}};
  const vesko::parameter_map map(table, 3);
  ASSERT_EQ(map.m_map.size(), 2u);
  EXPECT_EQ(map.m_map.at("ER").offset, 16);
  EXPECT_EQ(map.m_map.at("ER").type, 3);
  EXPECT_EQ(map.m_map.at("UR").offset, 8);

  vesko::parameter_map filled;
  vesko::fill_parameter_map(filled, table, 0);
  EXPECT_TRUE(filled.m_map.empty());
}

TEST(ParameterTable, UpperCasingChangesOnlyAsciiLetters) {
  std::string all;
  // Covers all 256 byte values, including NUL and the high half, where char may be negative. The
  // cast in the loop below brings a value back to 0 to 255 before it is compared.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string folded = all;
  vesko::to_upper_in_place(folded);
  ASSERT_EQ(folded.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    const int want = (b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b;
    EXPECT_EQ(static_cast<unsigned char>(folded[b]), want) << "byte " << b;
  }
}

TEST(ParameterRange, ContainsAndText) {
  int lower_calls = 0, upper_calls = 0;
  const vesko::parameter_range r = make_range(1.0, 2.0, &lower_calls, &upper_calls);
  EXPECT_TRUE(vesko::range_contains(r, 1.5));
  EXPECT_EQ(lower_calls, 1);
  EXPECT_EQ(upper_calls, 1);
  // A refusal by the lower bound does not ask the upper one.
  EXPECT_FALSE(vesko::range_contains(r, 0.5));
  EXPECT_EQ(lower_calls, 2);
  EXPECT_EQ(upper_calls, 1);
  EXPECT_FALSE(vesko::range_contains(r, 2.5));
  EXPECT_EQ(vesko::range_text(r), r.lower->text() + "," + r.upper->text());
}

TEST(ParameterRange, MissingBoundsAssert) {
  // While this object lives, failed assertions are collected as the text of their expression, so
  // the calls return and their fallback values can be tested.
  recording_assertions asserts;
  vesko::parameter_range half;
  half.lower = make_range(0.0, 1.0).lower;
  // 0.5 satisfies the lower bound at 0, so the check gets as far as the missing upper bound,
  // asserts and answers false.
  EXPECT_FALSE(vesko::range_contains(half, 0.5));
  EXPECT_EQ(asserts.texts(), std::vector<std::string>{"range.upper"});
  asserts.clear();
  // Both absent bounds are reported, so the text function does not stop at the first.
  EXPECT_EQ(vesko::range_text(vesko::parameter_range()), "");
  EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"range.lower", "range.upper"}));
}

}  // namespace
