#include "text/text_between.h"

namespace vendral::text {
namespace {

constexpr unsigned char FoldAscii(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 32) : byte;
}

// Compares character by character: the two bytes of a double-byte character must be equal, so a
// trail byte that happens to be an ASCII letter never folds.
bool MatchesAt(std::string_view text, size_t pos, std::string_view marker) {
  for (size_t i = 0; i < marker.size(); ++i) {
    auto want = static_cast<unsigned char>(marker[i]);
    auto have = static_cast<unsigned char>(text[pos + i]);
    if (want >= 0x80) {
      if (have != want) return false;
      if (++i < marker.size() && text[pos + i] != marker[i]) return false;
    } else if (FoldAscii(have) != FoldAscii(want)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string ExpandQuoteToken(std::string_view marker) {
  std::string out;
  out.reserve(marker.size());
  size_t pos = 0;
  while (pos < marker.size()) {
    size_t hit = marker.find(kQuoteToken, pos);
    if (hit == std::string_view::npos) {
      out.append(marker.substr(pos));
      break;
    }
    out.append(marker.substr(pos, hit - pos));
    out.push_back('"');
    pos = hit + kQuoteToken.size();
  }
  return out;
}

size_t FindMarker(std::string_view text, std::string_view marker, size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  if (marker.empty()) return from;
  if (marker.size() > text.size()) return std::string_view::npos;
  const size_t last = text.size() - marker.size();
  const unsigned char first = FoldAscii(static_cast<unsigned char>(marker[0]));
  // Candidates advance by whole characters, counted from the search start, so a marker never
  // begins on the trail byte of a double-byte character.
  size_t pos = from;
  while (pos <= last) {
    auto byte = static_cast<unsigned char>(text[pos]);
    if (FoldAscii(byte) == first && MatchesAt(text, pos, marker)) return pos;
    pos += byte >= 0x80 ? 2 : 1;
  }
  return std::string_view::npos;
}

std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker) {
  return TextBetweenFrom(text, startMarker, endMarker, 1);
}

std::string TextBetweenFrom(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                            size_t startPosition) {
  const std::string start = ExpandQuoteToken(startMarker);
  const std::string end = ExpandQuoteToken(endMarker);
  const size_t from = startPosition == 0 ? 0 : startPosition - 1;
  const size_t startAt = FindMarker(text, start, from);
  if (startAt == std::string_view::npos) return {};
  const size_t valueBegin = startAt + start.size();
  const size_t endAt = FindMarker(text, end, valueBegin);
  if (endAt == std::string_view::npos) return {};
  return std::string(text.substr(valueBegin, endAt - valueBegin));
}

}  // namespace vendral::text
