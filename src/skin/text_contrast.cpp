#include "skin/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace vendral::skin {
namespace {

double Linear(std::uint8_t channel) {
  const double value = channel / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double share) {
  return static_cast<std::uint8_t>(std::lround(from + (to - from) * share));
}

Rgb Mix(Rgb from, Rgb to, double share) {
  return {Mix(from.red, to.red, share), Mix(from.green, to.green, share), Mix(from.blue, to.blue, share)};
}

double LeastContrast(Rgb text, std::initializer_list<Rgb> backgrounds) {
  double least = 21;
  for (const Rgb background : backgrounds) least = std::min(least, ContrastRatio(text, background));
  return least;
}

}  // namespace

double RelativeLuminance(Rgb colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb first, Rgb second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb ReadableOn(Rgb text, std::initializer_list<Rgb> backgrounds, double minimum) {
  if (LeastContrast(text, backgrounds) >= minimum) return text;
  const Rgb black{0, 0, 0};
  const Rgb white{255, 255, 255};
  const Rgb target = LeastContrast(black, backgrounds) >= LeastContrast(white, backgrounds) ? black : white;
  // The contrast grows as the text moves toward the target, so the least move is found by halving;
  // the upper end always reads, rounding included.
  double low = 0;
  double high = 1;
  for (int step = 0; step < 20; ++step) {
    const double middle = (low + high) / 2;
    if (LeastContrast(Mix(text, target, middle), backgrounds) >= minimum)
      high = middle;
    else
      low = middle;
  }
  return Mix(text, target, high);
}

SkinColours WithReadableText(SkinColours colours) {
  SkinColours& c = colours;
  c.windowText = ReadableOn(c.windowText, {c.window});
  c.text = ReadableOn(c.text, {c.base, c.alternateBase});
  c.buttonText = ReadableOn(c.buttonText, {c.button});
  c.highlightedText = ReadableOn(c.highlightedText, {c.highlight});
  c.titleText = ReadableOn(c.titleText, {c.titleBar});
  c.toolTipText = ReadableOn(c.toolTipText, {c.toolTipBase});
  c.link = ReadableOn(c.link, {c.base, c.window});
  c.disabledText = ReadableOn(c.disabledText, {c.window, c.base, c.button}, kDisabledContrast);
  return colours;
}

}  // namespace vendral::skin
