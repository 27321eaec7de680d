#pragma once

#include "skin/skin_palette.h"

namespace vendral::skin {

// A colour adjustment: hue in degrees (-180..180), saturation and brightness in percent (-100..100).
struct SkinTint {
  int hue = 0;
  int saturation = 0;
  int brightness = 0;
  friend bool operator==(const SkinTint&, const SkinTint&) = default;
};

// The tint with each value clamped into its range.
SkinTint ClampTint(SkinTint tint);

// Retints one colour in HSL space, after clamping the tint:
//   hue turns by `hue` degrees around the colour wheel;
//   saturation is scaled by (100 + saturation) / 100 and capped at full, so -100 gives grey and
//   greys stay grey;
//   lightness moves toward white by brightness percent of the remaining distance when positive,
//   toward black by -brightness percent when negative (100 gives white, -100 black).
// Channels are rounded to the nearest integer. A zero tint returns the colour unchanged.
Rgb TintColour(Rgb colour, SkinTint tint);

// Every colour of the palette retinted; metrics unchanged.
SkinPalette TintPalette(const SkinPalette& palette, SkinTint tint);

}  // namespace vendral::skin
