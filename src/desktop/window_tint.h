#pragma once

#include <optional>
#include <string>

#include "skin/module_resolver.h"
#include "skin/platform_module_memory.h"
#include "skin/skin_palette.h"
#include "skin/skin_session.h"
#include "skin/slider_tint.h"

namespace vendral::desktop {

// The window's skin and its three tint sliders: the skin session (an engine module when one is there
// and maps, else our own engine) and the tint the sliders set. The colours it hands out keep every
// text readable on its background whatever the tint (4.5:1, skin::WithReadableText); a window paints
// with them as they are. In the system's high-contrast mode it hands out none: the windows keep the
// system's colours, and the sliders' tint waits until the mode is left.
class WindowTint {
 public:
  // Maps the engine module `skin/engine.dll` of skin::EngineModuleFolder(dataFolder) (the data folder
  // on Linux, the program's folder on Windows) when there is one (before any window).
  explicit WindowTint(const std::string& dataFolder);

  // The main window and its header (which keeps its own colours) exist; the engine learns of them.
  void AttachMainWindow(skin::WindowId window);
  void ExemptHeader(skin::WindowId header);

  // The colours to paint with now; none when a module engine paints the windows itself.
  std::optional<skin::SkinColours> Colours();
  // A slider was released at `position` (a keyboard step counts as a release); the colours after it.
  std::optional<skin::SkinColours> SliderReleased(skin::TintSlider slider, int position);

  // The system's high-contrast mode is on or off; Colours() afterwards.
  void SetHighContrast(bool on) { highContrast_ = on; }
  bool HighContrast() const { return highContrast_; }

  // The caption before each slider: "色调", "饱和度", "亮度".
  static std::string SliderCaption(skin::TintSlider slider);

  skin::SkinSession& Session() { return session_; }
  skin::SkinTint Tint() const { return tint_; }

 private:
  skin::PlatformModuleMemory memory_;
  skin::NoLibraryResolver resolver_;
  skin::SkinSession session_;
  skin::SkinTint tint_{};  // zero: the first slider move replaces the whole start-up tint
  bool highContrast_ = false;
};

}  // namespace vendral::desktop
