/*
 * Pins the text format_message returns when it fills $ placeholders in a pattern with arguments
 * written to a stream. Literal cases fix the placeholder syntax and mixed argument lists fix the
 * number format. A changed global locale and throwing stream operators cover outside influence and
 * failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <string>

#include "Simulator/device_library_interface/message_format.h"

namespace {

using vesko::format_message;

struct format_case {
  const char* format;
  std::string expected;
};

TEST(FormatMessage, PlaceholdersWithOneTextArgument) {
  // One digit follows the dollar, so "$12" is argument 1 and then a 2. A number without an
  // argument writes nothing. Pairs are taken from the left: "$$$1" gives a dollar for "$$" and
  // then rwg.
  const format_case cases[] = {
      {"$1 batch break down...", "rwg batch break down..."},
      {"$$1", "$1"},
      {"cost $", "cost $"},
      {"$a and $-", "$a and $-"},
      {"[$0]", "[]"},
      {"[$2x]", "[x]"},
      {"$12", "rwg2"},
      {"$1$1", "rwgrwg"},
      {"", ""},
      {"$$$1", "$rwg"},
  };
  for (const format_case& c : cases)
    EXPECT_EQ(format_message(c.format, "rwg"), c.expected) << c.format;
}

TEST(FormatMessage, ArgumentListsWriteWithDefaultStreamFormat) {
  const std::string range = "[0, 1]";
  // 3.14159265 comes out as 3.14159, the six significant digits a stream writes by default.
  EXPECT_EQ(format_message("parameter $1 (=$2) is outside the range $3.", "ER", 3.14159265, range),
            "parameter ER (=3.14159) is outside the range [0, 1].");
  EXPECT_EQ(format_message("$1=$2 $3", "N", std::int32_t{-42}, std::string("x")), "N=-42 x");
  EXPECT_EQ(format_message("$1 $2", "A", "b"), "A b");
  EXPECT_EQ(format_message("$1 $2 $3", "F", true, std::string("t")), "F 1 t");
  EXPECT_EQ(format_message("$1 $2 $3", "F", false, std::string("t")), "F 0 t");
  EXPECT_EQ(format_message("Substrate ($1) not found", std::string("sub")),
            "Substrate (sub) not found");
  EXPECT_EQ(format_message("$1 / $2 / $3", std::uint64_t{12345678901234ull}, std::uint32_t{7},
                           std::uint32_t{4294967295u}),
            "12345678901234 / 7 / 4294967295");
  const std::string a = "a", b = "b", c = "c", d = "d";
  EXPECT_EQ(format_message("$4$3$2$1", a, b, c, d), "dcba");
  EXPECT_EQ(format_message("1e-20 is $1", 1e-20), "1e-20 is 1e-20");
  EXPECT_EQ(format_message("plain $1"), "plain ");
  // A null text counts as empty; streaming a null char pointer directly is undefined.
  EXPECT_EQ(format_message("$1", static_cast<const char*>(nullptr)), "");
}

struct comma_decimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  // The byte 3 means groups of three, so under this locale 1234567 would read 1.234.567.
  std::string do_grouping() const override { return "\3"; }
  char do_thousands_sep() const override { return '.'; }
};

TEST(FormatMessage, NumbersUseTheClassicLocaleWhateverTheGlobalOne) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new comma_decimal));
  const std::string filled = format_message("$1 $2", 1234.5, std::int32_t{1234567});
  std::locale::global(previous);
  EXPECT_EQ(filled, "1234.5 1234567");
}

struct throws_text {
  std::string text;
};
std::ostream& operator<<(std::ostream& out, const throws_text& value) {
  out << "partial";
  throw value.text;
}
struct throws_other {};
std::ostream& operator<<(std::ostream& out, const throws_other&) {
  out << "partial";
  throw 42;
}

TEST(FormatMessage, FailuresWhileWritingBecomeFixedTexts) {
  // What is thrown decides the result: one string is swapped for a fixed sentence, another comes
  // back as it is, and a non-string gives unknown. The leading x and the partial output are
  // dropped.
  EXPECT_EQ(format_message("x $1", throws_text{"hidden"}), "Details not available for encrypted input");
  EXPECT_EQ(format_message("x $1", throws_text{"value refused"}), "value refused");
  EXPECT_EQ(format_message("x $1", throws_other{}), "unknown");
}

}  // namespace
