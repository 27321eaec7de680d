#include "text/visible_text.h"

#include <array>
#include <optional>
#include <utility>

#include "text/gbk_codec.h"

namespace vendral::text {
namespace {

// Tags after which a page starts a new line or cell: text on either side never reads as one word.
constexpr std::array<std::string_view, 18> kBreakingTags = {"br", "p",  "div", "li", "tr", "td", "th", "table", "ul",
                                                            "ol", "h1", "h2",  "h3", "h4", "h5", "h6", "hr",    "dd"};

constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
    {{"&nbsp;", ' '}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameByte(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9');
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A numeric character reference at `at` ("&#26368;", "&#x6700;"): the character it names as GBK
// (one "?" when GBK has none) and its length; none when the text there is no such reference.
std::optional<std::pair<std::string, size_t>> NumericReference(std::string_view html, size_t at) {
  size_t i = at + 2;
  if (html.compare(at, 2, "&#") != 0) return std::nullopt;
  const bool hex = i < html.size() && (html[i] == 'x' || html[i] == 'X');
  if (hex) ++i;
  char32_t code = 0;
  size_t digits = 0;
  for (; i < html.size() && digits < 8; ++i, ++digits) {
    const char c = html[i];
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (value < 0) break;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(value);
  }
  if (digits == 0 || i >= html.size() || html[i] != ';') return std::nullopt;
  // Nothing a browser would show: a zero, a surrogate half or a number past Unicode.
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    return std::make_pair(std::string(), i + 1 - at);
  std::string utf8;
  AppendUtf8(utf8, code);
  return std::make_pair(Utf8ToGbk(utf8), i + 1 - at);
}

// The tag's name in lower case ("div" of "<DIV class=x>", "script" of "</script>").
std::string TagName(std::string_view tag) {
  size_t at = 1;
  if (at < tag.size() && tag[at] == '/') ++at;
  std::string name;
  for (; at < tag.size() && IsNameByte(tag[at]); ++at) name += tag[at];
  return AsciiLower(name);
}

// The end of the tag that opens at `at` (past its ">"): quoted attribute values may hold ">".
size_t TagEnd(std::string_view html, size_t at) {
  char quote = 0;
  for (size_t i = at + 1; i < html.size(); i += GbkCharacterLength(html, i)) {
    const char c = html[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return html.size();
}

// Where the element's closing tag "</name" starts, or the end of the text.
size_t ClosingTag(std::string_view html, size_t from, std::string_view name) {
  for (size_t i = html.find("</", from); i != std::string_view::npos; i = html.find("</", i + 2)) {
    if (AsciiLower(html.substr(i + 2, name.size())) == name) return i;
  }
  return html.size();
}

}  // namespace

std::string VisibleHtmlText(std::string_view gbkHtml) {
  const std::string_view html = gbkHtml;
  std::string text;
  text.reserve(html.size() / 2);
  for (size_t i = 0; i < html.size();) {
    const char c = html[i];
    if (c == '<' && html.compare(i, 4, "<!--") == 0) {
      const size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    // "<" before a letter, "/" or "!" opens a tag; any other "<" is text ("a < b", "<3元").
    if (c == '<' && i + 1 < html.size() && (IsLetter(html[i + 1]) || html[i + 1] == '/' || html[i + 1] == '!')) {
      const size_t end = TagEnd(html, i);
      const std::string name = TagName(html.substr(i, end - i));
      i = end;
      if ((name == "script" || name == "style") && html[i - 1] == '>' && html[i - 2] != '/') {
        i = TagEnd(html, ClosingTag(html, i, name));
      }
      for (const std::string_view breaking : kBreakingTags) {
        if (name == breaking) {
          text += '\n';
          break;
        }
      }
      continue;
    }
    if (c == '&') {
      bool named = false;
      for (const auto& [entity, character] : kEntities) {
        if (AsciiLower(html.substr(i, entity.size())) == entity) {
          text += character;
          i += entity.size();
          named = true;
          break;
        }
      }
      if (named) continue;
      if (const auto reference = NumericReference(html, i)) {
        text += reference->first;
        i += reference->second;
        continue;
      }
    }
    const size_t length = GbkCharacterLength(html, i);
    text.append(html.substr(i, length));
    i += length;
  }
  return text;
}

}  // namespace vendral::text
