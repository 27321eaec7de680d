#include "text/visible_text.h"

#include <array>

#include "text/gbk_codec.h"

namespace vendral::text {
namespace {

// Tags after which a page starts a new line or cell: text on either side never reads as one word.
constexpr std::array<std::string_view, 18> kBreakingTags = {"br", "p",  "div", "li", "tr", "td", "th", "table", "ul",
                                                            "ol", "h1", "h2",  "h3", "h4", "h5", "h6", "hr",    "dd"};

constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
    {{"&nbsp;", ' '}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}};

bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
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
    // "<" before a letter, "/" or "!" opens a tag; any other "<" is text ("a < b").
    if (c == '<' && i + 1 < html.size() && (IsNameByte(html[i + 1]) || html[i + 1] == '/' || html[i + 1] == '!')) {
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
    }
    const size_t length = GbkCharacterLength(html, i);
    text.append(html.substr(i, length));
    i += length;
  }
  return text;
}

}  // namespace vendral::text
