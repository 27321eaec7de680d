#include <optional>
#include <utility>
#include <vector>

#include "text/literal_pattern.h"
#include "text/regex_dialect.h"
#include "text/regex_pattern.h"

namespace vendral::text {
namespace {

// A marker with "?", "*" and "+" escaped, every other pattern character kept.
std::string EscapedMarker(std::string_view marker) {
  std::string out;
  for (char c : marker) {
    if (c == '?' || c == '*' || c == '+') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// One character of a marker that is plain but for "." (any character but a line feed).
struct MarkerUnit {
  wchar_t folded;
  bool any;
};
using PlainMarker = std::vector<MarkerUnit>;

// The escaped, widened marker as plain units; nothing when it holds another pattern character.
std::optional<PlainMarker> ReadPlainMarker(std::wstring_view escaped) {
  PlainMarker marker;
  for (size_t i = 0; i < escaped.size(); ++i) {
    const wchar_t c = escaped[i];
    if (c == L'\\') {
      if (i + 1 == escaped.size()) return std::nullopt;
      const wchar_t next = escaped[++i];
      if (next != L'?' && next != L'*' && next != L'+') return std::nullopt;
      marker.push_back({next, false});
    } else if (c == L'.') {
      marker.push_back({0, true});
    } else if (c == L'\0' || (c < 0x80 && kPatternCharacters.find(c) != std::wstring_view::npos)) {
      return std::nullopt;
    } else {
      marker.push_back({FoldAsciiWide(c), false});
    }
  }
  return marker;
}

bool MarkerAt(std::wstring_view text, size_t pos, const PlainMarker& marker) {
  if (text.size() - pos < marker.size()) return false;
  for (size_t i = 0; i < marker.size(); ++i) {
    const wchar_t c = text[pos + i];
    if (marker[i].any ? c == L'\n' : FoldAsciiWide(c) != marker[i].folded) return false;
  }
  return true;
}

// The first place at or after `from` where the marker stands, or npos. Candidates come from a
// search for one of its characters that has no case, when it has one.
size_t FindMarkerFrom(std::wstring_view text, const PlainMarker& marker, size_t from) {
  size_t anchor = std::wstring_view::npos;
  for (size_t i = 0; i < marker.size(); ++i) {
    const wchar_t c = marker[i].folded;
    if (marker[i].any || (c >= L'a' && c <= L'z')) continue;
    if (anchor == std::wstring_view::npos || (c >= 0x80 && marker[anchor].folded < 0x80)) anchor = i;
  }
  if (anchor == std::wstring_view::npos) {
    for (size_t pos = from; pos < text.size(); ++pos) {
      if (MarkerAt(text, pos, marker)) return pos;
    }
    return std::wstring_view::npos;
  }
  for (size_t at = text.find(marker[anchor].folded, from + anchor); at != std::wstring_view::npos;
       at = text.find(marker[anchor].folded, at + 1)) {
    if (MarkerAt(text, at - anchor, marker)) return at - anchor;
  }
  return std::wstring_view::npos;
}

// What the pattern start "(.*?)" end finds in `text`, for markers that are plain but for "." and not
// empty: at each place the start marker stands, the value runs to the first end marker after it,
// unless a line feed comes first; the next search begins after that end marker. Nothing when the
// markers hold other pattern characters or a double-byte character cut off at their end.
std::optional<std::vector<std::pair<size_t, size_t>>> PlainBetween(std::wstring_view text, std::string_view startMarker,
                                                                   std::string_view endMarker) {
  const std::string escapedStart = EscapedMarker(startMarker);
  const std::string escapedEnd = EscapedMarker(endMarker);
  const std::wstring wideStart = regex_detail::WidenGbk(escapedStart);
  const std::wstring wideEnd = regex_detail::WidenGbk(escapedEnd);
  // A lead byte at the start marker's end would take the group's "(" as its trail byte.
  if (regex_detail::WidenGbk(escapedStart + "(") != wideStart + L"(") return std::nullopt;
  const auto start = ReadPlainMarker(wideStart);
  const auto end = ReadPlainMarker(wideEnd);
  if (!start || !end || start->empty() || end->empty()) return std::nullopt;

  std::vector<std::pair<size_t, size_t>> values;
  constexpr size_t kNone = std::wstring_view::npos;
  // The first end marker and line feed at or after the last value beginning they were looked for
  // from; value beginnings only grow, so each stays the first until a beginning passes it.
  std::optional<size_t> endAt;
  std::optional<size_t> lineFeed;
  size_t from = 0;
  while (from < text.size()) {
    const size_t startAt = FindMarkerFrom(text, *start, from);
    if (startAt == std::wstring_view::npos) break;
    const size_t valueBegin = startAt + start->size();
    if (!endAt || *endAt < valueBegin) endAt = FindMarkerFrom(text, *end, valueBegin);
    if (*endAt == kNone) break;  // no end marker after: nothing more matches
    if (!lineFeed || *lineFeed < valueBegin) lineFeed = text.find(L'\n', valueBegin);
    if (*lineFeed < *endAt) {
      from = startAt + 1;  // the value would cross a line feed: the next start marker may do better
      continue;
    }
    values.emplace_back(valueBegin, *endAt);
    from = *endAt + end->size();
  }
  return values;
}

std::vector<std::string> FindAllBetweenByPattern(const WidenedText& text, std::string_view startMarker,
                                                 std::string_view endMarker) {
  RegexPattern pattern;
  std::vector<std::string> values;
  if (!pattern.Compile(EscapedMarker(startMarker) + "(.*?)" + EscapedMarker(endMarker), RegexPreset::Script)) {
    return values;
  }
  const size_t count = pattern.FindAll(text);
  values.reserve(count);
  for (size_t i = 1; i <= count; ++i) values.push_back(pattern.GroupText(i, 1));
  return values;
}

}  // namespace

std::vector<std::string> FindAllBetween(const WidenedText& text, std::string_view startMarker,
                                        std::string_view endMarker) {
  // Plain markers need no pattern: the page's picture lists are read this way, where the pattern
  // took one attempt per start marker to the line's end.
  if (const auto spans = PlainBetween(text.Wide(), startMarker, endMarker)) {
    std::vector<std::string> values;
    values.reserve(spans->size());
    for (const auto& [begin, end] : *spans) {
      values.push_back(regex_detail::NarrowToGbk(std::wstring_view(text.Wide()).substr(begin, end - begin)));
    }
    return values;
  }
  return FindAllBetweenByPattern(text, startMarker, endMarker);
}

std::vector<std::string> FindAllBetween(std::string_view text, std::string_view startMarker,
                                        std::string_view endMarker) {
  return FindAllBetween(WidenedText(text), startMarker, endMarker);
}

}  // namespace vendral::text
