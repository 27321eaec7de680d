#include "skin/skin_tint.h"

#include <gtest/gtest.h>

#include "skin/slider_tint.h"

namespace vendral::skin {
namespace {

std::string Show(Rgb c) {
  return "(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

TEST(SkinTintTest, RetintsInHslWithClampedArguments) {
  struct Case {
    Rgb colour;
    SkinTint tint;
    Rgb expected;
  };
  const Rgb red{255, 0, 0};
  const Rgb grey{128, 128, 128};
  const Case cases[] = {
      {red, {0, 0, 0}, red},
      {Rgb{18, 52, 86}, {0, 0, 0}, Rgb{18, 52, 86}},  // no tint: untouched, no rounding drift
      {red, {120, 0, 0}, Rgb{0, 255, 0}},
      {red, {-120, 0, 0}, Rgb{0, 0, 255}},
      {red, {180, 0, 0}, Rgb{0, 255, 255}},
      {red, {-180, 0, 0}, Rgb{0, 255, 255}},
      {red, {400, 0, 0}, Rgb{0, 255, 255}},  // clamped to 180
      {red, {0, -50, 0}, Rgb{191, 64, 64}},
      {red, {0, -100, 0}, Rgb{128, 128, 128}},
      {Rgb{191, 64, 64}, {0, 100, 0}, red},   // saturation doubles, capped at full
      {red, {0, 0, 50}, Rgb{255, 128, 128}},  // half-way to white
      {red, {0, 0, 100}, Rgb{255, 255, 255}},
      {red, {0, 0, -50}, Rgb{128, 0, 0}},
      {red, {0, 0, -100}, Rgb{0, 0, 0}},
      {red, {0, 0, -250}, Rgb{0, 0, 0}},  // clamped to -100
      {grey, {90, 100, 0}, grey},         // a grey has no hue to turn or saturate
      {Rgb{0, 0, 0}, {0, 0, 10}, Rgb{26, 26, 26}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TintColour(c.colour, c.tint), c.expected)
        << Show(c.colour) << " by " << c.tint.hue << "/" << c.tint.saturation << "/" << c.tint.brightness << " gave "
        << Show(TintColour(c.colour, c.tint));
  }
}

TEST(SkinTintTest, PaletteTintReachesEveryColourAndKeepsMetrics) {
  SkinPalette palette;
  for (const ColourField& field : kColourFields) palette.colours.*field.member = Rgb{255, 0, 0};
  palette.metrics.titleBarHeight = 22;
  const SkinPalette tinted = TintPalette(palette, {120, 0, 0});
  for (const ColourField& field : kColourFields) EXPECT_EQ(tinted.colours.*field.member, (Rgb{0, 255, 0})) << field.key;
  EXPECT_EQ(tinted.metrics, palette.metrics);
}

TEST(SliderTintTest, ReleaseSetsOnlyThatSlidersValue) {
  struct Case {
    SkinTint before;
    TintSlider slider;
    int position;
    SkinTint expected;
  };
  const Case cases[] = {
      // The session tint starts at zero, not at the start-up tint, so a first move replaces it.
      {{}, TintSlider::kSaturation, 101, {0, 0, 0}},
      {{}, TintSlider::kBrightness, 111, {0, 0, 10}},
      {{}, TintSlider::kHue, 361, {180, 0, 0}},
      {{}, TintSlider::kHue, 1, {-180, 0, 0}},
      {{}, TintSlider::kSaturation, 1, {0, -100, 0}},
      {{40, -20, 5}, TintSlider::kHue, 181, {0, -20, 5}},
      {{40, -20, 5}, TintSlider::kSaturation, 201, {40, 100, 5}},
      {{40, -20, 5}, TintSlider::kBrightness, 90, {40, -20, -11}},
  };
  for (const Case& c : cases) {
    const SkinTint after = TintAfterRelease(c.before, c.slider, c.position);
    EXPECT_EQ(after, c.expected) << static_cast<int>(c.slider) << " at " << c.position << " gave " << after.hue << "/"
                                 << after.saturation << "/" << after.brightness;
  }
}

TEST(SliderTintTest, SlidersSpanTheTintRangesFromANeutralStart) {
  for (const SliderTint& slider : kTintSliders) {
    const SkinTint low = TintAfterRelease({}, slider.slider, slider.minimum);
    const SkinTint high = TintAfterRelease({}, slider.slider, slider.maximum);
    EXPECT_EQ(TintAfterRelease({}, slider.slider, slider.neutralPosition), SkinTint{});
    EXPECT_EQ(ClampTint(low), low);
    EXPECT_EQ(ClampTint(high), high);
    EXPECT_NE(ClampTint(TintAfterRelease({}, slider.slider, slider.maximum + 1)),
              TintAfterRelease({}, slider.slider, slider.maximum + 1));
    EXPECT_EQ(slider.width, 125);
    EXPECT_EQ(slider.height, 20);
  }
  EXPECT_EQ(SliderObjectName(TintSlider::kHue),
            "\xBB\xAC\xBF\xE9\xCC\xF5"
            "1");  // 滑块条1 in GBK
}

}  // namespace
}  // namespace vendral::skin
