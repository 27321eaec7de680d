#pragma once

#include <initializer_list>

#include "skin/skin_palette.h"

namespace vendral::skin {

// The least contrast between text and its background: what keeps normal-sized text readable for
// most eyes (4.5:1).
inline constexpr double kReadableContrast = 4.5;
// Disabled controls' text must stay legible but look unlike enabled text, so it gets less (3:1).
inline constexpr double kDisabledContrast = 3.0;

// The relative luminance of a colour (0 black to 1 white), sRGB channels linearised.
double RelativeLuminance(Rgb colour);

// The contrast ratio of two colours, from 1 (alike) to 21 (black on white).
double ContrastRatio(Rgb first, Rgb second);

// `text` when it reaches `minimum` against every background; else `text` moved the least way
// toward black or white (whichever reads better on those backgrounds) until it does. Black or
// white reach 4.5:1 on any one background.
Rgb ReadableOn(Rgb text, std::initializer_list<Rgb> backgrounds, double minimum = kReadableContrast);

// The colours with every text colour made readable on the backgrounds it is drawn on, so a tint
// that darkens or lightens the whole skin never hides its text. Backgrounds stay as they are.
SkinColours WithReadableText(SkinColours colours);

}  // namespace vendral::skin
