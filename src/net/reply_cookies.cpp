/*
 * Reads the cookies a reply's header block sets, in three shapes for different callers, all built
 * on HeaderLines' CR LF split. The page form keeps each Set-Cookie line's text up to its first ";"
 * plus a name/data split for the store. The append form builds a "; "-joined list only when a
 * trigger text is present. The store form splits every line that mentions "Set-Cookie".
 */
#include "net/reply_cookies.h"

#include "text/gbk_codec.h"
#include "text/text_between.h"

namespace vendral::net {
namespace {

constexpr size_t kSetCookiePrefixLength = 12;  // "Set-Cookie: "

SetCookieLine SplitAtEquals(std::string_view rest) {
  const auto equals = rest.find('=');
  if (equals == std::string_view::npos) return {std::string(rest), {}};
  return {std::string(rest.substr(0, equals)), std::string(rest.substr(equals + 1))};
}

std::string_view DropPrefix(std::string_view line) {
  // Drops the first 12 characters whatever they are; a line of 12 characters or fewer yields empty
  // text.
  return line.size() > kSetCookiePrefixLength ? line.substr(kSetCookiePrefixLength) : std::string_view();
}

}  // namespace

// Text ending in CR LF gives a last empty line: "A\r\nB\r\n" gives "A", "B" and "". Empty text
// gives one empty line.
std::vector<std::string_view> HeaderLines(std::string_view headerText) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const auto end = headerText.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(headerText.substr(start));
      return lines;
    }
    lines.push_back(headerText.substr(start, end - start));
    start = end + 2;
  }
}

PageReplyCookies ReadPageReplyCookies(std::string_view headerText) {
  PageReplyCookies cookies;
  // The whole-block search lets a reply without any Set-Cookie return at once, without splitting
  // it into lines.
  if (text::FindMarker(headerText, "Set-Cookie: ") == std::string_view::npos) return cookies;
  for (std::string_view line : HeaderLines(headerText)) {
    if (text::FindMarker(line, "Set-Cookie: ") == std::string_view::npos) continue;
    const std::string_view rest = DropPrefix(line);
    const auto semicolon = rest.find(';');
    if (semicolon != std::string_view::npos) cookies.returned.append(rest.substr(0, semicolon));
    cookies.returned += ';';
    cookies.toStore.push_back(SplitAtEquals(rest));
  }
  return cookies;
}

void AppendReplyCookies(std::string_view headerText, std::string_view trigger, std::string& cookies) {
  if (headerText.find(trigger) == std::string_view::npos) return;
  for (std::string_view line : HeaderLines(headerText)) {
    if (line.find("Set-Cookie") == std::string_view::npos) continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const auto semicolon = line.find(';', equals + 1);
    // "Set-Cookie: sid=ab; path=/" adds "sid=ab". "Set-Cookie: x=; path=/" is skipped because its
    // ";" follows the "=" directly, and "Set-Cookie: x=1" is skipped because no ";" follows the
    // "=".
    if (semicolon == std::string_view::npos || semicolon == equals + 1) continue;  // no value, or none ended
    std::string pair;
    if (const auto start = line.find("Set-Cookie:"); start != std::string_view::npos) {
      const auto end = line.find(';', start + 11);
      if (end != std::string_view::npos) pair = text::TrimBlanks(line.substr(start + 11, end - start - 11));
    }
    if (!cookies.empty()) cookies += "; ";
    cookies += pair;
  }
}

std::vector<SetCookieLine> GuardedCookiesToStore(std::string_view headerText) {
  std::vector<SetCookieLine> cookies;
  if (headerText.find("Set-Cookie:") == std::string_view::npos) return cookies;
  for (std::string_view line : HeaderLines(headerText))
    if (line.find("Set-Cookie") != std::string_view::npos) cookies.push_back(SplitAtEquals(DropPrefix(line)));
  return cookies;
}

}  // namespace vendral::net
