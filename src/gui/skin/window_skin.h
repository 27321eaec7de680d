#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "skin/module_resolver.h"
#include "skin/posix_module_memory.h"
#include "skin/skin_session.h"
#include "skin/slider_tint.h"

class QMainWindow;
class QSlider;
class QWidget;

namespace vendral::gui {

// The window's skin: the skin session (an engine module from the data folder when one is there and
// maps, else our own engine) whose colours become the application's palette, and the three tint
// sliders "滑块条1" to "滑块条3" that retint it when released.
class WindowSkin final : public QObject {
  Q_OBJECT
 public:
  // Maps the engine module `skin/engine.dll` of the data folder when there is one (before any window).
  explicit WindowSkin(const std::string& dataFolder);
  ~WindowSkin() override;

  // The main window exists: the bundled skin, title bar and start-up tint are applied to it, and the
  // sliders are placed on it.
  void AttachMainWindow(QMainWindow& window);
  // The header bar draws itself: it keeps its own colours whatever the tint.
  void ExemptHeader(QWidget& header);

  skin::SkinSession& Session() { return session_; }
  skin::SkinTint Tint() const { return tint_; }
  QSlider* Slider(skin::TintSlider slider) const;

 private:
  void OnSliderReleased(const skin::SliderTint& slider, int position);
  void ApplyPalette();

  skin::PosixModuleMemory memory_;
  skin::NoLibraryResolver resolver_;
  skin::SkinSession session_;
  skin::SkinTint tint_{};  // zero: the first slider move replaces the whole start-up tint
  QPointer<QMainWindow> window_;
  QPointer<QWidget> header_;
  std::array<QPointer<QSlider>, 3> sliders_;
};

}  // namespace vendral::gui
