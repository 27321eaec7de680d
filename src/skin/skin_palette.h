#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vendral::skin {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colours of a skin by the role they play, so that the window layer can fill its palette and
// style sheet from them without this library knowing the widget toolkit.
struct SkinColours {
  Rgb window;         // window and dialog background
  Rgb windowText;     // labels on the window background
  Rgb base;           // background of edit fields and lists
  Rgb alternateBase;  // every other list row
  Rgb text;           // text in edit fields and lists
  Rgb button;
  Rgb buttonText;
  Rgb highlight;        // selection background
  Rgb highlightedText;  // selected text
  Rgb titleBar;
  Rgb titleText;
  Rgb border;  // window frame and control outlines
  Rgb toolTipBase;
  Rgb toolTipText;
  Rgb disabledText;
  Rgb link;
  friend bool operator==(const SkinColours&, const SkinColours&) = default;
};

// Sizes in pixels.
struct SkinMetrics {
  int titleBarHeight = 0;
  int borderWidth = 0;
  int cornerRadius = 0;
  int controlHeight = 0;
  friend bool operator==(const SkinMetrics&, const SkinMetrics&) = default;
};

struct SkinPalette {
  SkinColours colours;
  SkinMetrics metrics;
  friend bool operator==(const SkinPalette&, const SkinPalette&) = default;
};

// Every colour role with the key that names it in a skin file; tinting walks the same list.
struct ColourField {
  std::string_view key;
  Rgb SkinColours::*member;
};
inline constexpr std::array<ColourField, 16> kColourFields = {{
    {"window", &SkinColours::window},
    {"windowText", &SkinColours::windowText},
    {"base", &SkinColours::base},
    {"alternateBase", &SkinColours::alternateBase},
    {"text", &SkinColours::text},
    {"button", &SkinColours::button},
    {"buttonText", &SkinColours::buttonText},
    {"highlight", &SkinColours::highlight},
    {"highlightedText", &SkinColours::highlightedText},
    {"titleBar", &SkinColours::titleBar},
    {"titleText", &SkinColours::titleText},
    {"border", &SkinColours::border},
    {"toolTipBase", &SkinColours::toolTipBase},
    {"toolTipText", &SkinColours::toolTipText},
    {"disabledText", &SkinColours::disabledText},
    {"link", &SkinColours::link},
}};

struct MetricField {
  std::string_view key;
  int SkinMetrics::*member;
  int minimum;
  int maximum;
};
inline constexpr std::array<MetricField, 4> kMetricFields = {{
    {"titleBarHeight", &SkinMetrics::titleBarHeight, 0, 64},
    {"borderWidth", &SkinMetrics::borderWidth, 0, 16},
    {"cornerRadius", &SkinMetrics::cornerRadius, 0, 32},
    {"controlHeight", &SkinMetrics::controlHeight, 12, 64},
}};

}  // namespace vendral::skin
