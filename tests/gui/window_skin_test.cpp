#include "gui/skin/window_skin.h"

#include <QApplication>
#include <QMainWindow>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_registry.h"

namespace vendral::guitest {
namespace {

// The skin on a window: the start-up tint, the three sliders in their places, and the first move
// replacing the whole start-up tint.
class WindowSkinTest : public QObject {
  Q_OBJECT

 private slots:
  void slidersRetintTheWindow() {
    QTemporaryDir data;
    gui::WindowSkin skin(data.path().toStdString());
    QVERIFY(skin.Session().BuiltIn() != nullptr);  // no engine module in the data folder
    QMainWindow window;
    window.resize(900, 700);
    skin.AttachMainWindow(window);
    QCOMPARE(skin.Session().BuiltIn()->Tint(), skin::kStartupTint);
    const QColor startupWindow = QApplication::palette().color(QPalette::Window);

    const struct {
      const char* name;
      skin::TintSlider slider;
      QRect place;
    } sliders[] = {{"滑块条1", skin::TintSlider::kHue, QRect(760, 88, 125, 20)},
                   {"滑块条2", skin::TintSlider::kSaturation, QRect(760, 113, 125, 20)},
                   {"滑块条3", skin::TintSlider::kBrightness, QRect(760, 137, 125, 20)}};
    for (const auto& s : sliders) {
      auto* slider = window.findChild<QSlider*>(QString::fromUtf8(s.name));
      QVERIFY2(slider, s.name);
      QCOMPARE(slider, skin.Slider(s.slider));
      QCOMPARE(slider->geometry(), s.place);
      QVERIFY(!slider->accessibleName().isEmpty());
    }

    // A keyboard step on the hue slider counts as a release: hue = position - 181, the untouched
    // values 0 (not the start-up -14 and 10).
    QSlider* hue = skin.Slider(skin::TintSlider::kHue);
    hue->setValue(100);
    QCOMPARE(skin.Tint(), (skin::SkinTint{-81, 0, 0}));
    QCOMPARE(skin.Session().BuiltIn()->Tint(), (skin::SkinTint{-81, 0, 0}));
    QVERIFY(QApplication::palette().color(QPalette::Window) != startupWindow);
    skin.Slider(skin::TintSlider::kBrightness)->setValue(121);
    QCOMPARE(skin.Tint(), (skin::SkinTint{-81, 0, 20}));
  }
};

VENDRAL_GUI_TEST(WindowSkinTest);

}  // namespace
}  // namespace vendral::guitest

#include "window_skin_test.moc"
