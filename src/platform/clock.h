#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace gh {

// A calendar date and time of day (proleptic Gregorian, no time zone attached),
// counted in 100-nanosecond ticks from 1 January of year 1, 00:00:00.
// The default value is that smallest moment.
class DateTime {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;

  constexpr DateTime() = default;
  static constexpr DateTime MinValue() { return DateTime(); }
  // Years 1 to 9999; nullopt when the six parts do not form a valid moment.
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second);
  // Nullopt outside 1 January of year 1 .. 31 December 9999, 23:59:59.9999999.
  static std::optional<DateTime> FromTicks(int64_t ticks);

  int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;   // 1..12
  int Day() const;     // 1..31
  int Hour() const;    // 0..23
  int Minute() const;  // 0..59
  int Second() const;  // 0..59

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend bool operator<(const DateTime& a, const DateTime& b) { return a.ticks_ < b.ticks_; }

 private:
  explicit constexpr DateTime(int64_t ticks) : ticks_(ticks) {}
  void Civil(int& y, int& m, int& d) const;
  int64_t ticks_ = 0;
};

// Whole days in (to - from), the fraction dropped toward zero: negative when
// `to` is earlier.
int64_t WholeDaysBetween(const DateTime& from, const DateTime& to);

// The current time in UTC. Tests replace the source to freeze or move time.
class Clock {
 public:
  static DateTime UtcNow();
  // An empty function restores the system clock.
  static void SetSource(std::function<DateTime()> source);
};

}  // namespace gh
