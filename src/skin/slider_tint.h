#pragma once

#include <array>
#include <string>

#include "skin/skin_tint.h"

namespace vendral::skin {

enum class TintSlider { kHue, kSaturation, kBrightness };

// One of the three tint sliders on the main window: where it sits, its range, and the position
// that means "no change". Hue runs 1..361 (-180..180 degrees), the others 1..201 (-100..100 %).
struct SliderTint {
  TintSlider slider;
  int x;
  int y;
  int width;
  int height;
  int minimum;
  int maximum;
  int neutralPosition;  // where the slider starts: the session tint starts at zero
};

inline constexpr std::array<SliderTint, 3> kTintSliders = {{
    {TintSlider::kHue, 760, 88, 125, 20, 1, 361, 181},
    {TintSlider::kSaturation, 760, 113, 125, 20, 1, 201, 101},
    {TintSlider::kBrightness, 760, 137, 125, 20, 1, 201, 101},
}};

// The slider's object name ("滑块条1" to "滑块条3"), GBK like every core text.
const std::string& SliderObjectName(TintSlider slider);

// The tint to pass to AdjustHSV after `slider` was released at `position`: only that slider's
// value changes (hue = position - 181, saturation or brightness = position - 101). `current`
// starts at zero rather than at the start-up tint, so the first move replaces that whole tint.
SkinTint TintAfterRelease(SkinTint current, TintSlider slider, int position);

}  // namespace vendral::skin
