#include "desktop/tray_rules.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"

namespace vendral::desktoptest {
namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(TrayRules, TipIsCutTo127GbkBytes) {
  const std::string ascii127(127, 'a');
  const std::string chinese63 = Repeated("宝", 63);  // two bytes each in GBK
  const std::pair<std::string, std::string> cases[] = {
      {"Vendral V3.51", "Vendral V3.51"},  // short: unchanged
      {ascii127, ascii127},
      {ascii127 + "b", ascii127},
      // 63 Chinese characters are 126 bytes; one more byte fits, a whole character does not.
      {chinese63 + "宝宝", chinese63},
      {chinese63 + "a宝", chinese63 + "a"},
      {"V" + chinese63 + "宝", "V" + chinese63},
      // A character GBK lacks counts as one byte ("?"), and the title keeps the character itself.
      {"😀" + chinese63 + "宝", "😀" + chinese63},
      {"", ""},
  };
  for (const auto& [title, tip] : cases) {
    EXPECT_EQ(desktop::TrayTipFor(title), tip) << title;
    EXPECT_LE(text::Utf8ToGbk(desktop::TrayTipFor(title)).size(), 127u);
  }
}

TEST(TrayRules, ADoubleClickOrTheKeyboardBringsTheWindowBack) {
  EXPECT_TRUE(desktop::TrayClickShowsWindow(desktop::TrayClick::Double));
  EXPECT_TRUE(desktop::TrayClickShowsWindow(desktop::TrayClick::Keyboard));
  for (auto click : {desktop::TrayClick::Single, desktop::TrayClick::Middle, desktop::TrayClick::Context})
    EXPECT_FALSE(desktop::TrayClickShowsWindow(click));
}

}  // namespace
}  // namespace vendral::desktoptest
