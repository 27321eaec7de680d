/*
 * Keeps the skin engine's state in memory: AttachRes parses a skin file into a palette, tints are
 * clamped and stored, and title-bar settings and exempt windows are kept as given. Each change
 * calls the listener, and Palette() applies the current tint to the attached palette on each call.
 */
#include "skin/built_in_skin_engine.h"

#include <algorithm>

#include "skin/skin_file.h"

namespace vendral::skin {

bool BuiltInSkinEngine::AttachRes(std::span<const std::uint8_t> skin, const char*, int hue, int saturation,
                                  int brightness) {
  SkinFileResult parsed = ParseSkinFile(skin);
  if (!parsed.palette) {
    lastError_ = parsed.line > 0 ? "line " + std::to_string(parsed.line) + ": " + parsed.error : parsed.error;
    return true;
  }
  lastError_.clear();
  attached_ = std::move(parsed.palette);
  tint_ = ClampTint({hue, saturation, brightness});
  Changed();
  return true;
}

bool BuiltInSkinEngine::SetTitleMenuBar(WindowId window, bool show, int height, int x, int y) {
  titleBar_ = TitleMenuBar{window, show, height, x, y};
  Changed();
  return true;
}

bool BuiltInSkinEngine::AdjustHSV(int hue, int saturation, int brightness) {
  tint_ = ClampTint({hue, saturation, brightness});
  Changed();
  return true;
}

bool BuiltInSkinEngine::DetachEx(WindowId window) {
  if (!IsExempt(window)) exempt_.push_back(window);
  Changed();
  return true;
}

std::optional<SkinPalette> BuiltInSkinEngine::Palette() const {
  if (!attached_) return std::nullopt;
  return TintPalette(*attached_, tint_);
}

bool BuiltInSkinEngine::IsExempt(WindowId window) const {
  return std::find(exempt_.begin(), exempt_.end(), window) != exempt_.end();
}

void BuiltInSkinEngine::Changed() const {
  if (listener_) listener_();
}

}  // namespace vendral::skin
