/*
 * Tests the way messages take to the host: a group is registered on demand, the host's filter is
 * asked, and the message is posted with its text and its key. The fixture installs a recording
 * host, so a test can compare the calls it saw, in order, with an expected list. Parse errors take
 * a detour: a catalogue formats them by numeric code and collects them until a flush posts them
 * line by line. The flush reads the catalogue behind parse_messages(), while the test of
 * formatting alone builds its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Simulator/device_library_common/batch_reporting.h"
#include "support/host_fixture.h"

namespace {

using wavepath_test::host_call;
using wavepath_test::test_host;

class BatchReporting : public ::testing::Test {
 protected:
  // The proxy is reset before the host goes in, and the records are cleared last, so that the
  // exact call lists below begin with the test's own messages.
  void SetUp() override {
    wavepath_test::reset_error_manager_proxy();
    wavepath_test::install_host(host, system);
    // The group is registered under this name, which is used up once the host hands out an id.
    system.m_model_name = "rwg";
    host.clear_records();
  }
  void TearDown() override {
    // Drops lines left in the shared catalogue, which a later test's flush would otherwise post.
    vesko::parse_messages().take_text();
    wavepath_test::reset_error_manager_proxy();
  }
  test_host host;
  vesko::system_proxy system;
};

TEST_F(BatchReporting, GroupIsRegisteredOnceUnderModelsAndNamePrefixesMessages) {
  vesko::post_message(system, 3, "parameter $1 not recognized", "TAND");
  system.m_current_name = "X1";
  vesko::post_message(system, 3, "parameter $1 not recognized", "TAND");
  const std::uint32_t models = host.group_ids.at("0/models");
  const std::uint32_t group = host.group_ids.at(std::to_string(models) + "/rwg");
  // Only the first message registers groups, "models" under 0 and then "rwg" under the id of
  // "models"; the second goes straight to the filter. The current name changes the text but not
  // the key, which stays the format with its $1.
  const std::vector<host_call> expected = {
      {"enumerate_group", {"models", "0"}},
      {"enumerate_group", {"rwg", std::to_string(models)}},
      {"check_filter", {std::to_string(group), "3"}},
      {"post", {std::to_string(group), "3", "parameter TAND not recognized",
                "parameter $1 not recognized"}},
      {"check_filter", {std::to_string(group), "3"}},
      {"post", {std::to_string(group), "3", "X1 - parameter TAND not recognized",
                "parameter $1 not recognized"}},
  };
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(system.m_error_category, group);
  EXPECT_TRUE(system.m_model_name.empty());
}

TEST_F(BatchReporting, GroupRefusedByHostIsAskedAgainUnderTheModelName) {
  // An id of 0 stands for a refusal. The first report therefore leaves the category at 0 and keeps
  // the model name, and the second can ask again and gets 7.
  host.group_ids["0/models"] = 100;
  host.group_ids["100/rwg"] = 0;
  vesko::report(system, 4, "first");
  EXPECT_EQ(system.m_error_category, 0u);
  EXPECT_EQ(system.m_model_name, "rwg");
  host.group_ids["100/rwg"] = 7;
  vesko::report(system, 4, "second");
  EXPECT_EQ(system.m_error_category, 7u);
  // Every request for the model's group carried the model's name.
  for (const host_call& asked : host.calls_to("enumerate_group"))
    if (asked.args[1] == "100") {
      EXPECT_EQ(asked.args[0], "rwg");
    }
  host.clear_records();
  // With a nonzero category the group is settled, so this report must not enumerate anything.
  vesko::report(system, 4, "third");
  EXPECT_TRUE(host.calls_to("enumerate_group").empty());
}

TEST_F(BatchReporting, FilterRefusalPostsNothingAndPlainTextIsItsOwnKey) {
  host.filter_passes = false;
  vesko::report(system, 4, "refused");
  vesko::post_message(system, 4, "value $1 refused", "x", "y");
  EXPECT_TRUE(host.messages.empty());
  host.filter_passes = true;
  vesko::report(system, 4, "plain text");
  vesko::post_message(system, 3, "$1 is not a vector.", "A");
  // The argument types are mixed on purpose: an int32, a double, a string and, further down, a
  // bool, which is written as 1.
  vesko::post_message(system, 3, "$1=$2 outside $3", "N", std::int32_t{5}, std::string("[0,1]"));
  vesko::post_message(system, 3, "$1=$2 outside $3", "ER", 2.5, std::string("[0,1]"));
  vesko::post_message(system, 4, "$1 refused $2", "SUBSTRATE", "abc");
  vesko::post_message(system, 3, "$1=$2 outside $3", "F", true, std::string("[0,0]"));
  vesko::post_message(system, 4, "Substrate ($1) not found", std::string("sub"));
  // Seven counts only what followed the filter's change to passing; the two refused messages are
  // not posted late.
  ASSERT_EQ(host.messages.size(), 7u);
  EXPECT_EQ(host.messages[0].key, "plain text");
  const std::vector<std::string> texts = {"plain text",          "A is not a vector.",
                                          "N=5 outside [0,1]",   "ER=2.5 outside [0,1]",
                                          "SUBSTRATE refused abc", "F=1 outside [0,0]",
                                          "Substrate (sub) not found"};
  EXPECT_EQ(host.message_texts(), texts);
  EXPECT_EQ(host.messages[6].severity, 4);
  EXPECT_EQ(host.messages[6].key, "Substrate ($1) not found");
}

// The break-down report accepts this type in place of a real model entry, so it needs no more than
// these members. The counter shows whether runs were consolidated.
struct stand_in_entry {
  std::vector<int> runs;
  int consolidations = 0;
  void consolidate_runs() { ++consolidations; }
  const std::vector<int>& instance_runs() const { return runs; }
};

struct stand_in_batch {
  std::vector<stand_in_entry> entries;
  std::vector<stand_in_entry>& model_entries() { return entries; }
  const char* model_name() const { return "rwg"; }
  // Deliberately not the number of runs below, so that the total in the report can only come from
  // this call.
  std::uint32_t total_instance_count() const { return 9; }
};

TEST_F(BatchReporting, BreakDownConsolidatesAndReportsUnderDeviceBatchGroup) {
  system.m_current_name = "X1";  // the report carries no prefix
  // Two entries with three runs and one run, hence 2 entries and 3 + 1 = 4 runs in the expected
  // text.
  stand_in_batch batch{{{{1, 2, 3}}, {{4}}}};
  vesko::report_break_down(batch);
  vesko::report_break_down(batch);
  EXPECT_EQ(batch.entries[0].consolidations, 2);
  EXPECT_EQ(batch.entries[1].consolidations, 2);
  const std::string group = std::to_string(host.group_ids.at("0/device_batch"));
  const std::vector<host_call> one_report = {
      {"enumerate_group", {"device_batch", "0"}},
      {"check_filter", {group, "0"}},
      {"post", {group, "0", "rwg batch break down...", "$1 batch break down..."}},
      {"check_filter", {group, "0"}},
      {"post", {group, "0", "number of model entries = 2, number of inst runs = 4, total inst = 9",
                "number of model entries = $1, number of inst runs = $2, total inst = $3"}},
  };
  // The second report repeats the whole sequence, enumeration included: this group's id is not
  // kept between reports.
  std::vector<host_call> expected = one_report;
  expected.insert(expected.end(), one_report.begin(), one_report.end());
  EXPECT_EQ(host.calls, expected);
}

TEST_F(BatchReporting, FlushOfEmptyCatalogueCallsNothing) {
  vesko::flush_messages(system);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(BatchReporting, FlushPostsEachNonEmptyLineWithRegisteredKey) {
  vesko::parse_message_catalogue& catalogue = vesko::parse_messages();
  // A message is built in three steps: begin_message picks the format by code, add_argument fills
  // $1, $2 and so on in order, and emit closes the line.
  catalogue.begin_message(25);
  catalogue.add_argument("A");
  catalogue.emit();
  catalogue.begin_message(0);  // "$1$2$3" with nothing: an empty line
  catalogue.emit();
  catalogue.begin_message(20);
  catalogue.add_argument("X1");
  catalogue.add_argument("m");
  catalogue.emit();
  vesko::flush_messages(system);
  // Three messages were emitted but two are posted, since the empty one is skipped.
  ASSERT_EQ(host.message_texts(), (std::vector<std::string>{"A Parse Error", "X1 model not found: m"}));
  for (const auto& message : host.messages) {
    EXPECT_EQ(message.severity, 4);
    // The key is the finished line, not its format, unlike with post_message; each posted line is
    // registered as a string once.
    EXPECT_STREQ(message.key_pointer, message.text.c_str());
  }
  EXPECT_EQ(host.calls_to("register_string").size(), 2u);
  // The flush empties the catalogue, so a second one finds nothing to post.
  EXPECT_EQ(catalogue.emitted_count(), 0u);
  host.clear_records();
  vesko::flush_messages(system);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(BatchReporting, FlushCutsAnOverlongLineAndStops) {
  vesko::parse_message_catalogue& catalogue = vesko::parse_messages();
  const std::string long_name(1500, 'x');
  catalogue.begin_message(5);
  catalogue.add_argument(long_name.c_str());
  catalogue.emit();
  catalogue.begin_message(25);
  catalogue.add_argument("after");
  catalogue.emit();
  vesko::flush_messages(system);
  // The line would have 17 + 1500 + 1 = 1518 characters. It is cut to 1023, which leaves 1006 of
  // the x's, and the message after it is not posted.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text.size(), 1023u);
  EXPECT_EQ(host.messages[0].text, ("Can't open file \"" + long_name).substr(0, 1023));
}

TEST(ParseMessageCatalogue, EveryFormatByCode) {
  // The position in this table is the code, so an entry inserted or moved shifts the meaning of
  // the bare numbers passed to begin_message in the other tests.
  const char* const formats[] = {
      "$1$2$3",
      "$1 '{' ignored.",
      "Can't add positional node \"$1\" after expression using node voltage",
      "$1 Can't interpret device: $2",
      "$1 Can't interpret \"$2\"",
      "Can't open file \"$1\"",
      "$1 Can't parse expression \"$2\"",
      "$1 Can't parse frequency sweep",
      "Unsupported use of control branch",
      "$1 $2 control branches expected",
      "$1 $2 control nodes expected",
      "$1: Line ends in the middle of an expression",
      "$1: Line ends before closing '$2'",
      "$1 Expected node \"$2\"",
      "$1 Expected $2 more nodes after \"$3\"",
      "$1 Expected branch name \"$2\"",
      "$1 $2 found outside of subcircuit",
      "Failed to decrypt $1",
      "$1 Invalid character '$2'",
      "$1 Invalid parameter definition \"$2\"",
      "$1 model not found: $2",
      "$1 Cannot process this device without a model",
      "Expression cannot be evaluated \"$1\"",
      "$1: Can't find .subckt \"$2\" definition",
      "$1 $2 $3 not terminated",
      "$1 Parse Error",
      "$1: PWL parsed with $2 values.  PWL requires an even number of values.",
      "$1: $2 requires $3 parameters",
      "$1: $2 takes at most $3 parameters",
      "$1 Subexpression should not be quoted",
      "$1 Unrecognized line type (not device or .card)",
      "$1 Can't interpret nodes of .subckt \"$2\"",
      "$1 with $2 nodes, does not match subcircuit $3 with $4 interface nodes.",
      "$1: .subckt \"$2\" instantiated recursively",
      "$1: Cannot replace existing .subckt \"$2\" with .subckt \"$3\" due to differing case sensitivity.",
      "$1: case-insensitive subcircuit reference \"$2\" is ambiguous.",
      "$1: Inappropriate modifier type $2",
      "$1 Unsupported object $2 (type $3)",
      "$1 Unsupported encryption",
      "$1 Unterminated quote",
      "$1 Can't parse value list for $2",
      "$1: value required",
  };
  // Keeps the loop below from reading past the table when a format is added on one side only.
  static_assert(sizeof formats / sizeof formats[0] == vesko::parse_message_catalogue::FORMAT_COUNT);
  for (std::uint32_t code = 0; code < vesko::parse_message_catalogue::FORMAT_COUNT; ++code)
    EXPECT_STREQ(vesko::parse_message_catalogue::format(code), formats[code]) << code;
}

TEST(ParseMessageCatalogue, FormatsArgumentsAndLimitedSeries) {
  vesko::parse_message_catalogue catalogue;

  // Format 32 has four placeholders for five arguments: the surplus one is appended to the fourth,
  // which gives "4extra".
  catalogue.begin_message(32);
  for (const char* arg : {"X1", "3", "sub", "4", "extra"}) catalogue.add_argument(arg);
  catalogue.emit();
  catalogue.begin_message(18);
  catalogue.add_argument("L5");
  catalogue.add_argument('#');
  catalogue.emit();
  catalogue.begin_message(17);
  // The suffix about encrypted input appears on this line only, so the flag does not outlast its
  // message. No argument was added, and $1 stays as it is.
  catalogue.set_encrypted(true);
  catalogue.emit();

  // A series limited to two messages: past the limit its lines give way to
  // the summary, and later ones are dropped.
  catalogue.begin_message(1);
  // The summary is built like any other message and handed over before the series it may replace.
  // Four lines follow, twice the limit, so none of a to d reaches the text.
  catalogue.add_argument("summary");
  catalogue.emit_limited(3, 1);
  for (const char* line : {"a", "b", "c", "d"}) {
    catalogue.begin_message(25);
    catalogue.add_argument(line);
    catalogue.emit();
  }
  catalogue.end_limited();
  // Once the series is closed, messages are kept again.
  catalogue.begin_message(25);
  catalogue.add_argument("e");
  catalogue.emit();

  EXPECT_EQ(catalogue.take_text(),
            "X1 with 3 nodes, does not match subcircuit sub with 4extra interface nodes.\n"
            "L5 Invalid character '#'\n"
            "Failed to decrypt $1 Error details not available for encrypted input\n"
            "summary '{' ignored.\n"
            "e Parse Error\n");
}

}  // namespace
