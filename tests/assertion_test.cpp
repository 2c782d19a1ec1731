/*
 * Runs the same failing check under a recording handler, which lets the code go on, and under the
 * default handler, which prints the expression and ends the process.
 */
#include <gtest/gtest.h>

#include "support/recording_assert.h"

namespace {

int checked_lookup(int index) {
  VESKO_ASSERT(index >= 0 && "negative index");
  // Reached with a negative index when the handler returns.
  return index < 0 ? 0 : index;
}

TEST(Assertions, RecordingHandlerSeesExpressionTextAndCodeContinues) {
  wavepath_test::recording_assertions asserts;
  EXPECT_EQ(checked_lookup(-3), 0);
  ASSERT_EQ(asserts.texts().size(), 1u);
  EXPECT_EQ(asserts.texts()[0], "index >= 0 && \"negative index\"");
  EXPECT_EQ(checked_lookup(4), 4);
  EXPECT_EQ(asserts.texts().size(), 1u);
}

TEST(AssertionsDeathTest, DefaultHandlerPrintsAndAborts) {
  EXPECT_DEATH(checked_lookup(-1), "assertion failed: index >= 0 && \"negative index\"");
}

}  // namespace
