#include "text/literal_pattern.h"

#include <gtest/gtest.h>

#include "text/gbk_literal.h"
#include "text/regex_pattern.h"

namespace vendral::text {
namespace {

using namespace literals;

// The piece's literal text in GBK, or "<pattern>" when the piece is no plain literal.
std::string LiteralOf(std::string_view piece, std::string_view expected) {
  const auto literal = LiteralPatternText(piece);
  if (!literal) return "<pattern>";
  return *literal == WidenedText(expected).Wide() ? std::string(expected) : "<other text>";
}

// A literal piece must find its own text and nothing else; a piece said to be a pattern must be one
// that does not simply find its text (or does not compile).
TEST(LiteralPatternText, PlainPiecesAndPatterns) {
  struct Case {
    const char* name;
    std::string piece;
    std::string literal;  // "<pattern>" when the piece is no plain literal
  } cases[] = {
      {"letters, digits, quotes and double-byte characters", "Acme 12\"品牌"_gbk, "Acme 12\"品牌"_gbk},
      {"escaped pattern characters", "S\\|M\\.L\\(x\\)\\+\\*\\?\\[\\]\\{\\}\\^\\$", "S|M.L(x)+*?[]{}^$"},
      {"an escaped backslash and an escaped slash, as a slash in JSON is searched", "A\\\\\\/B", "A\\/B"},
      {"escaped angle brackets", "\\<b\\>", "<b>"},
      {"a double-byte character with a backslash as trail byte", "\x81\\x", "\x81\\x"},
      {"the empty piece", "", ""},
      {"a class escape", "\\d", "<pattern>"},
      {"a back reference", "x\\1", "<pattern>"},
      {"quoting", "\\Qa.b", "<pattern>"},
      {"a lone backslash at the end", "a\\", "<pattern>"},
      {"an escaped backslash before a group", "a\\\\(b\\)", "<pattern>"},
      {"alternation", "a|b", "<pattern>"},
      {"a lead byte at the end joins the next character", "a\xB0", "<pattern>"},
      {"a byte that opens no character lets the next one act", "\xFF.", "<pattern>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LiteralOf(c.piece, c.literal), c.literal) << c.name;
    if (c.literal == "<pattern>") continue;
    // What the index compares is what the compiled pattern finds.
    RegexPattern regex;
    ASSERT_TRUE(regex.Compile(c.piece + "#", RegexPreset::Script)) << c.name;
    const std::string text = "<" + c.literal + "#>" + c.literal + "x";
    ASSERT_EQ(regex.FindAll(text), 1u) << c.name;
    EXPECT_EQ(regex.GroupText(1, 0), c.literal + "#") << c.name;
  }
}

}  // namespace
}  // namespace vendral::text
