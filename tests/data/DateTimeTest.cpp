// The reward moment's date-time: the save stores its six parts.
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace gh {
namespace {

// A default DateTime is the zero of the tick count, not an empty or invalid value.
TEST(DateTime, SmallestMomentIsYearOneJanuaryFirst) {
  const DateTime d;
  EXPECT_EQ(d, DateTime::MinValue());
  EXPECT_EQ(d.Ticks(), 0);
  EXPECT_EQ((std::vector<int>{d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second()}),
            (std::vector<int>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(DateTime::FromParts(1, 1, 1, 0, 0, 0), d);
}

// FromParts must return nothing for parts that are not a real moment, instead of carrying them
// over into the next unit. The cases cover both century rules: 1900 has no 29 February, 2000 has
// one. Years run from 1 to 9999.
TEST(DateTime, FromPartsRefusesImpossibleMoments) {
  const struct {
    int y, mo, d, h, mi, s;
    bool valid;
  } cases[] = {
      {2024, 2, 29, 12, 0, 0, true}, {2023, 2, 29, 12, 0, 0, false}, {1900, 2, 29, 0, 0, 0, false},
      {2000, 2, 29, 0, 0, 0, true},  {2024, 4, 31, 0, 0, 0, false},  {2024, 12, 31, 23, 59, 59, true},
      {2024, 13, 1, 0, 0, 0, false}, {2024, 0, 1, 0, 0, 0, false},   {2024, 1, 0, 0, 0, 0, false},
      {2024, 1, 1, 24, 0, 0, false}, {2024, 1, 1, 0, 60, 0, false},  {2024, 1, 1, 0, 0, 60, false},
      {2024, 1, 1, -1, 0, 0, false}, {0, 1, 1, 0, 0, 0, false},      {9999, 12, 31, 23, 59, 59, true},
      {10000, 1, 1, 0, 0, 0, false}, {0, 0, 0, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
    const auto d = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_EQ(d.has_value(), c.valid);
    // A refused moment has no parts to compare.
    if (!d) continue;
    EXPECT_EQ((std::vector<int>{d->Year(), d->Month(), d->Day(), d->Hour(), d->Minute(), d->Second()}),
              (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.s}));
  }
}

TEST(DateTime, PartsRoundTripAcrossTheCalendar) {
  // Every day from year 1 to 9999 in steps that hit every month and leap rule.
  for (int64_t day = 0; day < 3'652'059; day += 397) {
    // 45,296 seconds is 12:34:56, so hour, minute and second all differ and a swap between them
    // would show. The step of 397 days, a year and about a month, moves the samples through the
    // months.
    const auto d = DateTime::FromTicks(day * DateTime::kTicksPerDay + 45'296 * DateTime::kTicksPerSecond);
    ASSERT_TRUE(d);
    const auto back = DateTime::FromParts(d->Year(), d->Month(), d->Day(), d->Hour(), d->Minute(), d->Second());
    ASSERT_TRUE(back) << day;
    ASSERT_EQ(*back, *d) << day;
  }
  // 1970-01-01 is day 719162 of this calendar.
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1, 0, 0, 0)->Ticks(), 719'162 * DateTime::kTicksPerDay);
}

// Counts full spans of 24 hours, not changes of date: from 10:00 to 9:59:59 the next day is 0.
// Backwards it also rounds toward zero: 23:59:59 earlier is 0, and one second more gives -1.
TEST(DateTime, WholeDaysBetweenCountsElapsedTimeTowardZero) {
  const DateTime at = *DateTime::FromParts(2024, 3, 1, 10, 0, 0);
  const struct {
    int y, mo, d, h, mi, s;
    int64_t days;
  } cases[] = {
      {2024, 3, 2, 9, 59, 59, 0},  {2024, 3, 2, 10, 0, 0, 1},  {2024, 3, 1, 23, 0, 0, 0},
      {2025, 3, 1, 10, 0, 0, 365}, {2024, 2, 29, 10, 0, 1, 0}, {2024, 2, 29, 10, 0, 0, -1},
  };
  for (const auto& c : cases) {
    const DateTime now = *DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(WholeDaysBetween(at, now), c.days) << c.y << "-" << c.mo << "-" << c.d << " " << c.h;
  }
  // About 739,000 days lie between the two, so the longest spans must neither overflow nor be cut
  // off.
  EXPECT_GT(WholeDaysBetween(DateTime::MinValue(), at), 700'000);
}

TEST(Clock, SourceCanBeReplacedAndRestored) {
  const DateTime frozen = *DateTime::FromParts(2030, 5, 6, 7, 8, 9);
  Clock::SetSource([&] { return frozen; });
  EXPECT_EQ(Clock::UtcNow(), frozen);
  // Null brings the real clock back. The replacement refers to a local variable, so it must not
  // stay installed after this test.
  Clock::SetSource(nullptr);
  EXPECT_GE(Clock::UtcNow().Year(), 2024);
}

}  // namespace
}  // namespace gh
