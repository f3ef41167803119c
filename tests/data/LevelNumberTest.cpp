/*
 * Checks the conversions between a main and sub level, the running level number and the "main-sub"
 * label. Each main level holds ten levels, so 3-3 is (3 - 1) * 10 + 3 = 23.
 */
#include "data/LevelNumber.h"

#include <gtest/gtest.h>

namespace gh {
namespace {

// The pairs sit on both sides of a step between main levels: 1-10 is number 10 and 2-1 is number
// 11.
TEST(LevelNumber, LabelsAtTheEdgesOfMainLevels) {
  const struct {
    int main, sub, number;
    const char* label;
  } cases[] = {{1, 1, 1, "1-1"}, {1, 10, 10, "1-10"}, {2, 1, 11, "2-1"}, {3, 3, 23, "3-3"}, {5, 10, 50, "5-10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(LevelNumber(c.main, c.sub), c.number);
    EXPECT_EQ(LevelLabel(c.number), c.label);
    int m = 0, s = 0;
    ASSERT_TRUE(ParseLevelLabel(c.label, &m, &s));
    EXPECT_EQ(m, c.main);
    EXPECT_EQ(s, c.sub);
  }
}

TEST(LevelNumber, EveryLabelReadsBackToItsNumber) {
  for (int n = 1; n <= kLevelCount; ++n) {
    int m = 0, s = 0;
    ASSERT_TRUE(ParseLevelLabel(LevelLabel(n), &m, &s)) << n;
    EXPECT_EQ(LevelNumber(m, s), n);
  }
}

TEST(LevelNumber, RefusesWhatIsNotALevel) {
  for (const char* text : {"", "1", "1-", "-1", "0-1", "6-1", "1-0", "1-11", "01-1", "1-01", "+1-1", "1-+1", " 1-1",
                           "1-1 ", "1-1-1", "1--1", "a-1", "100-1"}) {
    SCOPED_TRACE(text);
    // No text above contains a 7, so a parser that stored the valid first half of "1-11" before
    // refusing it would be caught.
    int m = 7, s = 7;
    EXPECT_FALSE(ParseLevelLabel(text, &m, &s));
    EXPECT_EQ(m, 7);
    EXPECT_EQ(s, 7);
  }
}

}  // namespace
}  // namespace gh
