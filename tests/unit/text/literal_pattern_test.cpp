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

// The literal search agrees with the case-insensitive pattern made of the literal.
TEST(ContainsLiteral, AgreesWithThePattern) {
  struct Case {
    const char* name;
    std::string text;
    std::string literal;
    bool found;
  } cases[] = {
      {"letters in the other case", "<SPAN>Sky Blue</SPAN>", "<span>sky blue</span>", true},
      {"a double-byte character anchors the search", "<span>天蓝</span><span>天空蓝</span>"_gbk,
       "<span>天空蓝</span>"_gbk, true},
      {"only letters", "xxABCyy", "abc", true},
      {"the empty literal", "", "", true},
      {"a trail byte that looks like a letter is no letter",
       "\xC1\x41"
       "bc",
       "abc", false},
      {"a letter does not fold into a double-byte character", "\xC1\x61", "\xC1\x41", false},
      {"cut short at the end", "<span>red</spa", "<span>red</span>", false},
      {"the anchor near the start of the text", "-x", "-x", true},
  };
  for (const auto& c : cases) {
    const WidenedText text(c.text);
    const auto literal = LiteralPatternText(c.literal);
    ASSERT_TRUE(literal.has_value()) << c.name;
    EXPECT_EQ(ContainsLiteral(text.Wide(), *literal), c.found) << c.name;
    RegexPattern regex;
    ASSERT_TRUE(regex.Compile(c.literal, RegexPreset::Script)) << c.name;
    EXPECT_EQ(regex.FindAll(text) > 0 || c.literal.empty(), c.found) << c.name;
  }
}

}  // namespace
}  // namespace vendral::text
