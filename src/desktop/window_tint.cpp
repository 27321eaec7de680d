#include "desktop/window_tint.h"

#include <filesystem>

#include "skin/built_in_skin_engine.h"
#include "skin/text_contrast.h"

namespace vendral::desktop {

WindowTint::WindowTint(const std::string& dataFolder) : session_(memory_, resolver_) {
  const std::filesystem::path module = std::filesystem::path(dataFolder) / "skin" / "engine.dll";
  std::error_code missing;
  session_.Start(std::filesystem::exists(module, missing) ? module : std::filesystem::path());
}

void WindowTint::AttachMainWindow(skin::WindowId window) {
  session_.AttachMainWindow(window);
}

void WindowTint::ExemptHeader(skin::WindowId header) {
  session_.ExemptHeader(header);
}

std::optional<skin::SkinColours> WindowTint::Colours() {
  // A module engine paints windows itself; only our own engine hands its colours to the window.
  skin::BuiltInSkinEngine* engine = session_.BuiltIn();
  if (engine == nullptr) return std::nullopt;
  const std::optional<skin::SkinPalette> palette = engine->Palette();
  if (!palette) return std::nullopt;
  // The tint moves every colour alike; the text colours are then moved apart from their
  // backgrounds again where they came too close, so no slider position hides the text.
  return skin::WithReadableText(palette->colours);
}

std::optional<skin::SkinColours> WindowTint::SliderReleased(skin::TintSlider slider, int position) {
  tint_ = skin::TintAfterRelease(tint_, slider, position);
  session_.Retint(tint_);
  return Colours();
}

std::string WindowTint::SliderCaption(skin::TintSlider slider) {
  switch (slider) {
    case skin::TintSlider::kHue:
      return "色调";
    case skin::TintSlider::kSaturation:
      return "饱和度";
    case skin::TintSlider::kBrightness:
      break;
  }
  return "亮度";
}

}  // namespace vendral::desktop
