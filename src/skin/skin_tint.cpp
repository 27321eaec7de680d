#include "skin/skin_tint.h"

#include <algorithm>
#include <cmath>

namespace vendral::skin {
namespace {

struct Hsl {
  double hue;         // degrees, 0..360
  double saturation;  // 0..1
  double lightness;   // 0..1
};

Hsl ToHsl(Rgb colour) {
  const double r = colour.red / 255.0;
  const double g = colour.green / 255.0;
  const double b = colour.blue / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  const double lightness = (high + low) / 2;
  const double chroma = high - low;
  if (chroma == 0) return {0, 0, lightness};
  const double saturation = chroma / (1 - std::fabs(2 * lightness - 1));
  double hue = 0;
  if (high == r) {
    hue = std::fmod((g - b) / chroma, 6.0);
  } else if (high == g) {
    hue = (b - r) / chroma + 2;
  } else {
    hue = (r - g) / chroma + 4;
  }
  hue *= 60;
  if (hue < 0) hue += 360;
  return {hue, std::min(saturation, 1.0), lightness};
}

std::uint8_t Channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value * 255), 0L, 255L));
}

Rgb ToRgb(Hsl colour) {
  const double chroma = (1 - std::fabs(2 * colour.lightness - 1)) * colour.saturation;
  const double sector = colour.hue / 60;
  const double second = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(sector) % 6) {
    case 0:
      r = chroma, g = second;
      break;
    case 1:
      r = second, g = chroma;
      break;
    case 2:
      g = chroma, b = second;
      break;
    case 3:
      g = second, b = chroma;
      break;
    case 4:
      r = second, b = chroma;
      break;
    default:
      r = chroma, b = second;
      break;
  }
  const double match = colour.lightness - chroma / 2;
  return {Channel(r + match), Channel(g + match), Channel(b + match)};
}

}  // namespace

SkinTint ClampTint(SkinTint tint) {
  return {std::clamp(tint.hue, -180, 180), std::clamp(tint.saturation, -100, 100),
          std::clamp(tint.brightness, -100, 100)};
}

Rgb TintColour(Rgb colour, SkinTint tint) {
  tint = ClampTint(tint);
  if (tint == SkinTint{}) return colour;
  Hsl hsl = ToHsl(colour);
  hsl.hue = std::fmod(hsl.hue + tint.hue + 360.0, 360.0);
  hsl.saturation = std::min(1.0, hsl.saturation * (100 + tint.saturation) / 100.0);
  if (tint.brightness >= 0) {
    hsl.lightness += (1 - hsl.lightness) * tint.brightness / 100.0;
  } else {
    hsl.lightness *= (100 + tint.brightness) / 100.0;
  }
  return ToRgb(hsl);
}

SkinPalette TintPalette(const SkinPalette& palette, SkinTint tint) {
  SkinPalette tinted = palette;
  for (const ColourField& field : kColourFields) {
    tinted.colours.*field.member = TintColour(palette.colours.*field.member, tint);
  }
  return tinted;
}

}  // namespace vendral::skin
