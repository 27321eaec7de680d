#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "skin/skin_engine.h"
#include "skin/skin_palette.h"
#include "skin/skin_tint.h"

namespace vendral::skin {

struct TitleMenuBar {
  WindowId window = 0;
  bool show = false;
  int height = 0;
  int x = 0;
  int y = 0;
  friend bool operator==(const TitleMenuBar&, const TitleMenuBar&) = default;
};

// The program's own skin engine: it reads our skin files and answers the four calls by keeping
// state that the window layer turns into its palette and style.
class BuiltInSkinEngine final : public SkinEngine {
 public:
  // Skin files carry no password; one given is ignored. A file that does not parse leaves the
  // previous skin in place (none at first) and is reported by LastError().
  bool AttachRes(std::span<const std::uint8_t> skin, const char* password, int hue, int saturation,
                 int brightness) override;
  bool SetTitleMenuBar(WindowId window, bool show, int height, int x, int y) override;
  // The tint is clamped into its ranges and always applied to the skin as attached, never on top
  // of an earlier tint.
  bool AdjustHSV(int hue, int saturation, int brightness) override;
  bool DetachEx(WindowId window) override;

  // The attached skin with the current tint; none until a skin has been attached.
  std::optional<SkinPalette> Palette() const;
  SkinTint Tint() const { return tint_; }
  std::optional<TitleMenuBar> TitleBar() const { return titleBar_; }
  bool IsExempt(WindowId window) const;
  const std::vector<WindowId>& ExemptWindows() const { return exempt_; }
  const std::string& LastError() const { return lastError_; }

  // Called after every change of skin, tint, title bar or exempt windows, on the caller's thread.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  void Changed() const;

  std::optional<SkinPalette> attached_;
  SkinTint tint_;
  std::optional<TitleMenuBar> titleBar_;
  std::vector<WindowId> exempt_;
  std::string lastError_;
  std::function<void()> listener_;
};

}  // namespace vendral::skin
