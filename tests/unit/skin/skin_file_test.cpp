#include "skin/skin_file.h"

#include <gtest/gtest.h>

#include "skin/skin_data.h"

namespace vendral::skin {
namespace {

std::string ValidSkin() {
  std::string text = "VSKIN 1\n# comment\n\n";
  for (const ColourField& field : kColourFields) text += std::string(field.key) + " = #102030\n";
  for (const MetricField& field : kMetricFields)
    text += "  " + std::string(field.key) + "=" + std::to_string(field.maximum) + "  \n";
  return text;
}

SkinFileResult Parse(const std::string& text) {
  return ParseSkinFile({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(SkinFileTest, BundledSkinIsComplete) {
  const SkinFileResult result = ParseSkinFile(SkinData());
  ASSERT_TRUE(result.palette) << result.line << ": " << result.error;
  EXPECT_EQ(result.palette->metrics.titleBarHeight, 22);
  EXPECT_EQ(result.palette->colours.base, (Rgb{255, 255, 255}));
}

TEST(SkinFileTest, ReadsEveryKeyWithBlanksCommentsAndCrLf) {
  std::string text = ValidSkin();
  text = Replace(text, "window = #102030\n", "window = #A1b2C3\r\n");
  const SkinFileResult result = Parse(text);
  ASSERT_TRUE(result.palette) << result.line << ": " << result.error;
  EXPECT_EQ(result.palette->colours.window, (Rgb{0xA1, 0xB2, 0xC3}));
  EXPECT_EQ(result.palette->colours.link, (Rgb{0x10, 0x20, 0x30}));
  EXPECT_EQ(result.palette->metrics.controlHeight, 64);
}

TEST(SkinFileTest, RefusesDamagedFilesNamingTheLine) {
  struct Case {
    std::string text;
    int line;
  };
  const std::string valid = ValidSkin();
  const Case cases[] = {
      {"", 1},
      {"VSKIN 2\n", 1},
      {"\xEF\xBB\xBFVSKIN 1\n", 1},
      {Replace(valid, "window = #102030", "window = #10203"), 4},
      {Replace(valid, "window = #102030", "window = #10203G"), 4},
      {Replace(valid, "window = #102030", "window = 102030"), 4},
      {Replace(valid, "window = #102030", "window #102030"), 4},
      {Replace(valid, "window = #102030", "windows = #102030"), 4},
      {Replace(valid, "text = #102030", "window = #102030"), 0 + 8},  // repeated window, text missing
      {Replace(valid, "borderWidth=16", "borderWidth=17"), 21},
      {Replace(valid, "borderWidth=16", "borderWidth=-1"), 21},
      {Replace(valid, "borderWidth=16", "borderWidth=1x"), 21},
      {Replace(valid, "borderWidth=16", "# borderWidth=16"), 0},  // missing
      {"VSKIN 1\n" + std::string(kMaxSkinFileSize, '#'), 0},
  };
  for (const Case& c : cases) {
    const SkinFileResult result = Parse(c.text);
    EXPECT_FALSE(result.palette) << c.text.substr(0, 60);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.line, c.line) << result.error;
  }
}

}  // namespace
}  // namespace vendral::skin
