#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "desktop/window_tint.h"
#include "skin/slider_tint.h"

class QMainWindow;
class QSlider;
class QWidget;

namespace vendral::gui {

// The window's skin on Qt: the colours of desktop::WindowTint become the application's palette, and
// the three tint sliders "滑块条1" to "滑块条3" hand their releases to it. The sliders keep their
// design size but sit, each after its caption, in a strip of their own, so they cover no other control.
class WindowSkin final : public QObject {
  Q_OBJECT
 public:
  // Maps the engine module `skin/engine.dll` of the data folder when there is one (before any window).
  explicit WindowSkin(const std::string& dataFolder);
  ~WindowSkin() override;

  // The main window exists: the bundled skin, title bar and start-up tint are applied to it, and the
  // sliders are laid out in `sliderArea` (a widget of the window without a layout).
  void AttachMainWindow(QMainWindow& window, QWidget& sliderArea);
  // The header bar draws itself: it keeps its own colours whatever the tint.
  void ExemptHeader(QWidget& header);

  skin::SkinSession& Session() { return tint_.Session(); }
  skin::SkinTint Tint() const { return tint_.Tint(); }
  QSlider* Slider(skin::TintSlider slider) const;

 private:
  void ApplyPalette(const std::optional<skin::SkinColours>& colours);

  desktop::WindowTint tint_;
  QPointer<QMainWindow> window_;
  QPointer<QWidget> header_;
  std::array<QPointer<QSlider>, 3> sliders_;
};

}  // namespace vendral::gui
