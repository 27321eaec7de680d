#include "skin/text_contrast.h"

#include <gtest/gtest.h>

#include "skin/skin_data.h"
#include "skin/skin_file.h"
#include "skin/skin_tint.h"

namespace vendral::skin {
namespace {

std::string Show(Rgb c) {
  return "(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

TEST(TextContrastTest, RatiosOfKnownPairs) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({119, 119, 119}, {255, 255, 255}), 4.48, 0.01);
  EXPECT_NEAR(ContrastRatio({18, 52, 86}, {18, 52, 86}), 1.0, 1e-9);
}

// Text that already reads stays as it is; text that does not moves toward the better extreme just
// far enough, on one background or on several at once.
TEST(TextContrastTest, ReadableTextMovesTheLeastWay) {
  const Rgb navy{28, 56, 96};
  EXPECT_EQ(ReadableOn(navy, {{255, 255, 255}}), navy);
  const Rgb black{0, 0, 0};
  const Rgb onBlack = ReadableOn(black, {black});
  EXPECT_GE(ContrastRatio(onBlack, black), kReadableContrast) << Show(onBlack);
  EXPECT_LT(ContrastRatio(onBlack, black), 5.0) << Show(onBlack);  // light grey, not pure white
  const Rgb white{255, 255, 255};
  const Rgb onWhite = ReadableOn(white, {white, {240, 240, 240}});
  EXPECT_GE(ContrastRatio(onWhite, {240, 240, 240}), kReadableContrast) << Show(onWhite);
  const Rgb midGrey{119, 119, 119};
  const Rgb onGrey = ReadableOn(midGrey, {midGrey}, kDisabledContrast);
  EXPECT_GE(ContrastRatio(onGrey, midGrey), kDisabledContrast) << Show(onGrey);
}

// The bundled skin under every combination of the three sliders at their ends and in the middle:
// each text colour keeps 4.5:1 on the backgrounds it is drawn on (disabled text 3:1).
TEST(TextContrastTest, EveryTintOfTheBundledSkinKeepsItsTextReadable) {
  const SkinPalette bundled = *ParseSkinFile(SkinData()).palette;
  for (int hue : {-180, 0, 180}) {
    for (int saturation : {-100, 0, 100}) {
      for (int brightness : {-100, 0, 100}) {
        const SkinColours c = WithReadableText(TintPalette(bundled, {hue, saturation, brightness}).colours);
        const std::string tint =
            std::to_string(hue) + "/" + std::to_string(saturation) + "/" + std::to_string(brightness);
        const struct {
          const char* what;
          Rgb text;
          Rgb background;
          double minimum;
        } pairs[] = {
            {"windowText", c.windowText, c.window, kReadableContrast},
            {"text", c.text, c.base, kReadableContrast},
            {"text on alternate rows", c.text, c.alternateBase, kReadableContrast},
            {"buttonText", c.buttonText, c.button, kReadableContrast},
            {"highlightedText", c.highlightedText, c.highlight, kReadableContrast},
            {"titleText", c.titleText, c.titleBar, kReadableContrast},
            {"toolTipText", c.toolTipText, c.toolTipBase, kReadableContrast},
            {"link", c.link, c.base, kReadableContrast},
            {"disabledText", c.disabledText, c.window, kDisabledContrast},
            {"disabledText on buttons", c.disabledText, c.button, kDisabledContrast},
        };
        for (const auto& pair : pairs)
          EXPECT_GE(ContrastRatio(pair.text, pair.background), pair.minimum)
              << pair.what << " at " << tint << ": " << Show(pair.text) << " on " << Show(pair.background);
      }
    }
  }
}

}  // namespace
}  // namespace vendral::skin
