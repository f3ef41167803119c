/*
 * Converts between calendar dates and a single count of ticks, and supplies the current UTC time
 * in that form. Dates go through a day number relative to 1970, shifted so that year 1 is zero;
 * the getters take the count apart again on each call. The factories refuse values out of range,
 * so a DateTime they return lies within years 1 to 9999.
 */
#include "platform/clock.h"

#include <chrono>

namespace gh {
namespace {

// Days from 1970-01-01 to the given civil date (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the year before, which puts the leap day last and
  // keeps it out of the month lengths.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 1 April has month index 1, so (153 + 2) / 5 + 0 = 31, the length of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr int64_t kEpochDays = DaysFromCivil(1, 1, 1);  // year 1 relative to 1970
// One tick before year 10000 begins, so the last valid moment is itself included.
constexpr int64_t kMaxTicks = (DaysFromCivil(10000, 1, 1) - kEpochDays) * DateTime::kTicksPerDay - 1;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// A function-local static is built on first use, so it exists even if asked for during static
// initialisation.
std::function<DateTime()>& Source() {
  static std::function<DateTime()> source;
  return source;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays;
  const int64_t secs = days * 86'400 + hour * 3600 + minute * 60 + second;
  return DateTime(secs * kTicksPerSecond);
}

std::optional<DateTime> DateTime::FromTicks(int64_t ticks) {
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return DateTime(ticks);
}

void DateTime::Civil(int& y, int& m, int& d) const {
  // Inverse of DaysFromCivil.
  int64_t z = ticks_ / kTicksPerDay + kEpochDays + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far in the era, so that dividing by 365 cannot run ahead
  // into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March, 0 to 11; 10 and 11 are January and February, whose year is put one
  // forward again below.
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}
int DateTime::Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (3600 * kTicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(ticks_ % (3600 * kTicksPerSecond) / (60 * kTicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>(ticks_ % (60 * kTicksPerSecond) / kTicksPerSecond); }

int64_t WholeDaysBetween(const DateTime& from, const DateTime& to) {
  return (to.Ticks() - from.Ticks()) / DateTime::kTicksPerDay;  // truncates toward zero
}

DateTime Clock::UtcNow() {
  if (Source()) return Source()();
  using namespace std::chrono;
  const auto since1970 = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  // A microsecond is 10 ticks. kEpochDays is negative (-719162), so subtracting it adds the days
  // from year 1 to 1970.
  const int64_t ticks = since1970 * 10 - kEpochDays * DateTime::kTicksPerDay;
  // A system clock set outside the valid years gives the minimum value instead of an error.
  return DateTime::FromTicks(ticks).value_or(DateTime());
}

void Clock::SetSource(std::function<DateTime()> source) { Source() = std::move(source); }

}  // namespace gh
