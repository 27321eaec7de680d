#pragma once

#include <chrono>
#include <string>

namespace vendral::text {

// A reading of the machine's local clock, field by field.
struct LocalDateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Where the current local time comes from; tests pass a fixed clock.
class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalDateTime Now() const = 0;
};

// The machine's local clock (one reading gives both the seconds and the millisecond field).
class SystemLocalClock final : public LocalClock {
 public:
  LocalDateTime Now() const override;
};

// Seconds (or milliseconds) from local 1970-01-01 08:00:00 to `now`, as decimal text. The fixed
// 8-hour reference equals true Unix time on a China Standard Time clock.
std::string UnixTimeStamp(const LocalDateTime& now, bool inSeconds = false);
std::string UnixTimeStamp(const LocalClock& clock, bool inSeconds = false);

// Days from 1970-01-01 to a civil date (proleptic Gregorian), and back.
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int& year, int& month, int& day);

// 2014-03-09 for 9 March 2014.
std::string DashedDate(int year, int month, int day);

// The GBK log-line prefix 2014年3月9日8时5分7秒, dropping a zero seconds field, a zero minutes and
// seconds pair, and everything at midnight exactly.
std::string LogTime(const LocalDateTime& now);

}  // namespace vendral::text
