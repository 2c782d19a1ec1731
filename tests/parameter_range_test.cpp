#include <gtest/gtest.h>

#include <limits>

#include "Simulator/device_library_common/parameter_range.h"
#include "support/recording_assert.h"

namespace {

struct counting_bound final : vesko::range_bound {
  counting_bound(double limit, bool lower, const char* label)
      : limit(limit), lower(lower), label(label) {}
  std::string text() const override { return label; }
  bool accepts(double value) const override {
    ++calls;
    return lower ? value >= limit : value <= limit;
  }
  double limit;
  bool lower;
  const char* label;
  // Mutable because accepts() is const yet has to count how often it is asked.
  mutable int calls = 0;
};

TEST(ParameterRange, LowerRefusalSkipsUpperAndTextJoinsBounds) {
  auto lower = boost::shared_ptr<counting_bound>(new counting_bound(1.0, true, "[1"));
  auto upper = boost::shared_ptr<counting_bound>(new counting_bound(2.0, false, "2]"));
  const vesko::parameter_range range{lower, upper};
  EXPECT_FALSE(vesko::range_contains(range, 0.5));
  EXPECT_EQ(upper->calls, 0);
  EXPECT_TRUE(vesko::range_contains(range, 1.5));
  EXPECT_FALSE(vesko::range_contains(range, 2.5));
  // Of the three values only 1.5 and 2.5 pass the lower bound, so the upper one is asked twice.
  EXPECT_EQ(upper->calls, 2);
  EXPECT_EQ(vesko::range_text(range), "[1,2]");
}

TEST(ParameterRange, MissingBoundIsAnAssertion) {
  wavepath_test::recording_assertions asserts;
  const vesko::parameter_range range{};
  EXPECT_FALSE(vesko::range_contains(range, 1.0));
  EXPECT_EQ(vesko::range_text(range), "");
  EXPECT_EQ(asserts.texts(), (std::vector<std::string>{"range.lower", "range.upper", "range.lower",
                                                       "range.upper"}));
  vesko::range_map empty;
  EXPECT_TRUE(empty.m_map.empty());
}

TEST(FormatParameterValue, DefaultStreamTextOfTheValue) {
  struct value_case {
    const char* format;
    double value;
    const char* expected;
  };
  // Numbers keep six significant digits, so 1234567 becomes 1.23457e+06. A placeholder is one
  // digit long: "$10" is the value followed by a 0.
  const value_case cases[] = {
      {"A = $1", 0.02413, "A = 0.02413"},
      {"$1", 1.0e-8, "1e-08"},
      {"$1", 8.0, "8"},
      {"$1", 1234567.0, "1.23457e+06"},
      {"$1", std::numeric_limits<double>::max(), "1.79769e+308"},
      {"$1", 0.0001, "0.0001"},
      {"$1", 0.00001, "1e-05"},
      {"$1", 123456.0, "123456"},
      {"x$$y$2$1$", 0.5, "x$y0.5$"},
      {"$10", 3.0, "30"},
      {"$0$9$q", 1.0, "$q"},
  };
  for (const value_case& c : cases)
    EXPECT_EQ(vesko::format_parameter_value(c.format, c.value), c.expected) << c.format;
}

}  // namespace
