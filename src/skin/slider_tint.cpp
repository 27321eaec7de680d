#include "skin/slider_tint.h"

#include "text/gbk_literal.h"

namespace vendral::skin {

using text::literals::operator""_gbk;

const std::string& SliderObjectName(TintSlider slider) {
  switch (slider) {
    case TintSlider::kHue:
      return "滑块条1"_gbk;
    case TintSlider::kSaturation:
      return "滑块条2"_gbk;
    case TintSlider::kBrightness:
      break;
  }
  return "滑块条3"_gbk;
}

SkinTint TintAfterRelease(SkinTint current, TintSlider slider, int position) {
  switch (slider) {
    case TintSlider::kHue:
      current.hue = position - 181;
      break;
    case TintSlider::kSaturation:
      current.saturation = position - 101;
      break;
    case TintSlider::kBrightness:
      current.brightness = position - 101;
      break;
  }
  return current;
}

}  // namespace vendral::skin
