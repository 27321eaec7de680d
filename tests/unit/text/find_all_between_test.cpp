// FindAllBetween reads plain markers without compiling a pattern; it must find exactly what the
// pattern start "(.*?)" end finds, for generated texts and markers.
#include <gtest/gtest.h>

#include <random>

#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/regex_pattern.h"

namespace vendral::text {
namespace {

using namespace literals;

std::vector<std::string> ByPattern(const std::string& text, const std::string& start, const std::string& end) {
  auto escape = [](const std::string& marker) {
    std::string out;
    for (char c : marker) {
      if (c == '?' || c == '*' || c == '+') out.push_back('\\');
      out.push_back(c);
    }
    return out;
  };
  RegexPattern pattern;
  std::vector<std::string> values;
  if (!pattern.Compile(escape(start) + "(.*?)" + escape(end), RegexPreset::Script)) return values;
  const size_t count = pattern.FindAll(text);
  for (size_t i = 1; i <= count; ++i) values.push_back(pattern.GroupText(i, 1));
  return values;
}

TEST(FindAllBetween, AgreesWithItsPatternOnGeneratedTexts) {
  const std::vector<std::string> markers = {"<img data-src=\"",
                                            "_50x50.jpg",
                                            "<a href=\"#\"><img src=\"",
                                            "_60x60q90.jpg",
                                            "<S>",
                                            "</s>",
                                            "a.b",
                                            "..",
                                            "?x*",
                                            "+",
                                            "图"_gbk,
                                            "<b>图"_gbk,
                                            "\xC1\x41",
                                            "\xB0",
                                            "\xB0?",
                                            "(a",
                                            "a|b",
                                            "x\\d",
                                            "",
                                            "\n",
                                            "aa"};
  const std::vector<std::string> pieces = {"<img data-src=\"",
                                           "<IMG DATA-SRC=\"",
                                           "//img.example/1.jpg",
                                           "_50x50.jpg",
                                           "_50X50.JPG",
                                           "_50x50Xjpg",
                                           "<a href=\"#\"><img src=\"",
                                           "_60x60q90.jpg",
                                           "<s>",
                                           "</S>",
                                           "a.b",
                                           "axb",
                                           "?x*",
                                           "+",
                                           "图"_gbk,
                                           "<b>",
                                           "\xC1\x41",
                                           "\xC1",
                                           "\xB0",
                                           "a",
                                           "b",
                                           "\n",
                                           "\r\n",
                                           " ",
                                           "(a",
                                           "a|b",
                                           "x1",
                                           "aaa"};
  std::mt19937 random(20261216);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  int differences = 0;
  int withValues = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, 30)(random);
    for (int k = 0; k < count; ++k) text += pick(pieces);
    const std::string start = pick(markers);
    const std::string end = pick(markers);
    const auto expected = ByPattern(text, start, end);
    withValues += expected.empty() ? 0 : 1;
    const auto found = FindAllBetween(text, start, end);
    const auto foundWide = FindAllBetween(WidenedText(text), start, end);
    if ((found != expected || foundWide != expected) && ++differences <= 3) {
      ADD_FAILURE() << "text " << GbkToUtf8(text) << "\nstart " << GbkToUtf8(start) << "\nend " << GbkToUtf8(end)
                    << "\nfound " << found.size() << ", pattern " << expected.size();
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(withValues, 2000) << "too few generated texts hold values";
}

}  // namespace
}  // namespace vendral::text
