#include "desktop/window_tint.h"

#include <filesystem>

#include "skin/built_in_skin_engine.h"
#include "skin/engine_module_folder.h"
#include "skin/text_contrast.h"

namespace vendral::desktop {
namespace {

// Glyph strokes are narrower than a pixel in places and blend into the background at their edges,
// so text painted in a colour of exactly 4.5:1 reads lighter than that (a grey of 117 on black
// paints its strokes at about 103, 3.7:1; at 7:1 the strokes still come out below 5:1 on white).
// Text colours aim at 8:1, which keeps what is painted well above 4.5:1; where no colour reaches
// that, black or white, whichever reads better.
constexpr double kTextColourContrast = 8.0;

skin::SkinColours WithPaintedTextReadable(skin::SkinColours colours) {
  skin::SkinColours c = skin::WithReadableText(colours);
  c.windowText = skin::ReadableOn(c.windowText, {c.window}, kTextColourContrast);
  c.text = skin::ReadableOn(c.text, {c.base, c.alternateBase}, kTextColourContrast);
  c.buttonText = skin::ReadableOn(c.buttonText, {c.button}, kTextColourContrast);
  c.highlightedText = skin::ReadableOn(c.highlightedText, {c.highlight}, kTextColourContrast);
  c.toolTipText = skin::ReadableOn(c.toolTipText, {c.toolTipBase}, kTextColourContrast);
  return c;
}

}  // namespace

WindowTint::WindowTint(const std::string& dataFolder) : session_(memory_, resolver_) {
  const std::filesystem::path module = skin::EngineModuleFolder(dataFolder) / "skin" / "engine.dll";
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
  if (highContrast_) return std::nullopt;
  // A module engine paints windows itself; only our own engine hands its colours to the window.
  skin::BuiltInSkinEngine* engine = session_.BuiltIn();
  if (engine == nullptr) return std::nullopt;
  const std::optional<skin::SkinPalette> palette = engine->Palette();
  if (!palette) return std::nullopt;
  // The tint moves every colour alike; the text colours are then moved apart from their
  // backgrounds again where they came too close, so no slider position hides the text.
  return WithPaintedTextReadable(palette->colours);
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
