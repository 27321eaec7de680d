/*
 * Holds the cookies as StoredCookie values in a vector inside Impl, guarded by Impl's mutex. Store
 * and Put both pass through Impl::Keep, after CookieFromReply or Storable has accepted the cookie,
 * and then call Changed outside the lock. Lines formats each live cookie with CookieLine.
 * ParseCookieDate reads the two usual date forms with sscanf and turns them into UTC seconds with
 * _mkgmtime.
 */
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "net/cookie_rules.h"
#include "net/cookie_store.h"

// The cookie store of the Windows build: the cookies themselves in a locked list, kept by the rules
// libcurl's store follows on Linux (one cookie per domain, path and name; a past expiry deletes).
namespace vendral::net {
namespace {

bool SameSlot(const StoredCookie& a, const StoredCookie& b) {
  // The comparison is exact and case-sensitive; the tail and secure flags are not part of a slot,
  // so a cookie that differs only in those replaces the one held.
  return a.domain == b.domain && a.path == b.path && a.name == b.name;
}

int MonthNumber(const char* name) {
  static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
  for (int i = 0; i < 12; ++i)
    if (_strnicmp(name, kMonths[i], 3) == 0) return i;
  return -1;
}

}  // namespace

// The forms servers send: "Wed, 01 Jan 2031 00:00:00 GMT" and "Wednesday, 01-Jan-31 00:00:00 GMT".
std::optional<long long> ParseCookieDate(const std::string& date) {
  std::string text = date;
  // Turning dashes into spaces lets "01-Jan-31 00:00:00" be read the same way as "01 Jan 2031
  // 00:00:00".
  std::replace(text.begin(), text.end(), '-', ' ');
  const size_t comma = text.find(',');
  // Reading starts after the first comma, which skips the weekday; a date with no comma is read
  // from its start.
  const char* rest = text.c_str() + (comma == std::string::npos ? 0 : comma + 1);
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char month[16] = {};
  // All six fields must be read; the month word is cut off at 15 bytes to fit its buffer.
  if (std::sscanf(rest, " %d %15s %d %d:%d:%d", &day, month, &year, &hour, &minute, &second) != 6) return std::nullopt;
  const int monthIndex = MonthNumber(month);
  // A second of 60 is allowed, for a leap second.
  if (monthIndex < 0 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  // Two-digit years are split at 70, so "31" gives 2031 and "95" gives 1995.
  if (year < 70)
    year += 2000;
  else if (year < 100)
    year += 1900;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = monthIndex;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // _mkgmtime reads the fields as UTC, not local time.
  const time_t when = _mkgmtime(&parts);
  if (when == -1) return std::nullopt;
  return static_cast<long long>(when);
}

struct CookieStore::Impl {
  mutable std::mutex mutex;  // guards cookies
  std::vector<StoredCookie> cookies;

  void Keep(const StoredCookie& cookie) {
    std::lock_guard lock(mutex);
    // The old entry of the slot is always removed, so an expired cookie deletes it and is not
    // added itself; a session cookie (expires 0) is never expired here.
    std::erase_if(cookies, [&](const StoredCookie& held) { return SameSlot(held, cookie); });
    const bool expired = cookie.expires != 0 && cookie.expires <= static_cast<long long>(std::time(nullptr));
    if (!expired) cookies.push_back(cookie);
  }
};

CookieStore::CookieStore() : impl_(std::make_unique<Impl>()) {}

CookieStore::~CookieStore() = default;

void CookieStore::Store(std::string_view host, std::string_view name, std::string_view data) {
  const std::optional<StoredCookie> cookie = CookieFromReply(host, name, data);
  if (!cookie) return;
  impl_->Keep(*cookie);
  Changed();
}

void CookieStore::Put(const StoredCookie& cookie) {
  if (!Storable(cookie)) return;
  impl_->Keep(cookie);
  Changed();
}

std::vector<std::string> CookieStore::Lines() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> lines;
  // Expiry is checked again on reading, because a cookie kept earlier may have expired since.
  const auto now = static_cast<long long>(std::time(nullptr));
  for (const StoredCookie& cookie : impl_->cookies)
    if (cookie.expires == 0 || cookie.expires > now) lines.push_back(CookieLine(cookie));
  return lines;
}

void CookieStore::Clear() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->cookies.clear();
  }
  Changed();
}

}  // namespace vendral::net
