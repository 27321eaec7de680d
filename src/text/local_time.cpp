#include "text/local_time.h"

#include <ctime>

#include "text/gbk_literal.h"

namespace vendral::text {
using namespace literals;

long long DaysFromCivil(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153LL * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

LocalDateTime SystemLocalClock::Now() const {
  const auto now = std::chrono::system_clock::now();
  const auto sinceEpoch = now.time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
  std::tm local{};
  localtime_r(&seconds, &local);
  LocalDateTime reading;
  reading.year = local.tm_year + 1900;
  reading.month = local.tm_mon + 1;
  reading.day = local.tm_mday;
  reading.hour = local.tm_hour;
  reading.minute = local.tm_min;
  reading.second = local.tm_sec;
  reading.millisecond =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
  return reading;
}

std::string UnixTimeStamp(const LocalDateTime& now, bool inSeconds) {
  const long long seconds = DaysFromCivil(now.year, now.month, now.day) * 86400 + now.hour * 3600LL +
                            now.minute * 60LL + now.second - 8 * 3600LL;
  return std::to_string(inSeconds ? seconds : seconds * 1000 + now.millisecond);
}

std::string UnixTimeStamp(const LocalClock& clock, bool inSeconds) {
  return UnixTimeStamp(clock.Now(), inSeconds);
}

std::string DashedDate(int year, int month, int day) {
  auto twoDigits = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
}

std::string LogTime(const LocalDateTime& now) {
  std::string out =
      std::to_string(now.year) + "年"_gbk + std::to_string(now.month) + "月"_gbk + std::to_string(now.day) + "日"_gbk;
  if (now.hour == 0 && now.minute == 0 && now.second == 0) return out;
  out += std::to_string(now.hour) + "时"_gbk;
  if (now.minute == 0 && now.second == 0) return out;
  out += std::to_string(now.minute) + "分"_gbk;
  if (now.second == 0) return out;
  return out + std::to_string(now.second) + "秒"_gbk;
}

}  // namespace vendral::text
