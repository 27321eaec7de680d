#include "gui/skin/window_skin.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>

#include "gui/collect/collect_page.h"
#include "gui/main_window/mode_banner.h"
#include "gui/main_window/operation_log.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"
#include "skin/text_contrast.h"

namespace vendral::guitest {
namespace {

skin::Rgb ToRgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

double Contrast(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole text,
                QPalette::ColorRole background) {
  return skin::ContrastRatio(ToRgb(palette.color(group, text)), ToRgb(palette.color(group, background)));
}

// What a widget paints, read from its pixels: the background is its most frequent colour, the
// text the pixels that differ from it. Glyph edges blend into the background, so the text's
// contrast is that of its strokes: the quarter of its pixels that stand out most.
struct Painted {
  QColor background;
  QColor text;
  double contrast = 0;
};
Painted Measure(QWidget& widget) {
  const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const skin::Rgb back = ToRgb(QColor(background));
  std::vector<std::pair<double, QRgb>> ink;
  for (const auto& [pixel, count] : counts) {
    const double ratio = skin::ContrastRatio(ToRgb(QColor(pixel)), back);
    if (ratio > 1.2) ink.insert(ink.end(), static_cast<size_t>(count), {ratio, pixel});
  }
  Painted painted{QColor(background), QColor(background), 1};
  if (ink.empty()) return painted;
  std::sort(ink.begin(), ink.end());
  const auto& stroke = ink[ink.size() * 3 / 4];
  painted.text = QColor(stroke.second);
  painted.contrast = stroke.first;
  return painted;
}

// The skin on a window: the start-up tint, the three sliders in their strip, the first move
// replacing the whole start-up tint, and text readable at every slider position.
class WindowSkinTest : public QObject {
  Q_OBJECT

 private slots:
  void slidersRetintTheWindow() {
    QTemporaryDir data;
    gui::WindowSkin skin(data.path().toStdString());
    QVERIFY(skin.Session().BuiltIn() != nullptr);  // no engine module in the data folder
    QMainWindow window;
    window.resize(900, 700);
    auto* area = new QWidget(&window);
    area->setGeometry(700, 60, 200, 80);
    skin.AttachMainWindow(window, *area);
    window.show();
    QCOMPARE(skin.Session().BuiltIn()->Tint(), skin::kStartupTint);
    const QColor startupWindow = QApplication::palette().color(QPalette::Window);

    // In their own strip, one under the other in design size, each after its caption.
    const struct {
      const char* name;
      skin::TintSlider slider;
      const char* caption;
    } sliders[] = {{"滑块条1", skin::TintSlider::kHue, "色调"},
                   {"滑块条2", skin::TintSlider::kSaturation, "饱和度"},
                   {"滑块条3", skin::TintSlider::kBrightness, "亮度"}};
    int below = -1;
    for (const auto& s : sliders) {
      auto* slider = window.findChild<QSlider*>(QString::fromUtf8(s.name));
      QVERIFY2(slider, s.name);
      QCOMPARE(slider, skin.Slider(s.slider));
      QCOMPARE(slider->parentWidget(), area);
      QCOMPARE(slider->size(), QSize(125, 20));
      QVERIFY(area->rect().contains(slider->geometry()));
      QVERIFY(slider->geometry().top() > below);
      below = slider->geometry().bottom();
      QCOMPARE(slider->accessibleName(), QString::fromUtf8(s.caption));
      const auto labels = area->findChildren<QLabel*>();
      QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
        return label->buddy() == slider && label->text() == slider->accessibleName();
      }));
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

  // Whatever the sliders say, down to a black or white window, every text keeps 4.5:1 against the
  // background it is drawn on (disabled text 3:1), the mode banner's included.
  void textStaysReadableAtTheSlidersEnds() {
    QTemporaryDir data;
    gui::WindowSkin skin(data.path().toStdString());
    QMainWindow window;
    QWidget area(&window);
    skin.AttachMainWindow(window, area);
    gui::ModeBanner banner(&window);
    const struct {
      QPalette::ColorRole text;
      QPalette::ColorRole background;
    } pairs[] = {{QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
                 {QPalette::Text, QPalette::AlternateBase},        {QPalette::ButtonText, QPalette::Button},
                 {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase}};
    for (int hue : {1, 181, 361}) {
      for (int saturation : {1, 101, 201}) {
        for (int brightness : {1, 101, 201}) {
          skin.Slider(skin::TintSlider::kHue)->setValue(hue);
          skin.Slider(skin::TintSlider::kSaturation)->setValue(saturation);
          skin.Slider(skin::TintSlider::kBrightness)->setValue(brightness);
          const QString where = QStringLiteral("%1/%2/%3").arg(hue).arg(saturation).arg(brightness);
          const QPalette palette = QApplication::palette();
          for (const auto& pair : pairs) {
            const double ratio = Contrast(palette, QPalette::Active, pair.text, pair.background);
            QVERIFY2(ratio >= skin::kReadableContrast, qPrintable(QStringLiteral("%1: role %2 on %3 is %4:1")
                                                                      .arg(where)
                                                                      .arg(pair.text)
                                                                      .arg(pair.background)
                                                                      .arg(ratio)));
          }
          QVERIFY2(
              Contrast(palette, QPalette::Disabled, QPalette::WindowText, QPalette::Window) >= skin::kDisabledContrast,
              qPrintable(where));
          const skin::Rgb bannerText = ToRgb(banner.Label()->palette().color(QPalette::WindowText));
          for (const QColor& strip : {gui::ModeBanner::StripColours().first, gui::ModeBanner::StripColours().second})
            QVERIFY2(skin::ContrastRatio(bannerText, ToRgb(strip)) >= skin::kReadableContrast, qPrintable(where));
        }
      }
    }
    // The brightness slider at its least leaves a black window with light text, not black on black.
    skin.Slider(skin::TintSlider::kHue)->setValue(181);
    skin.Slider(skin::TintSlider::kSaturation)->setValue(101);
    skin.Slider(skin::TintSlider::kBrightness)->setValue(1);
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(QApplication::palette().color(QPalette::WindowText).lightness() > 100);
  }

  // Readable is what is painted: on the real window, at both ends of the brightness slider, the
  // operation log and the label "宝贝数：" paint their text at 4.5:1 or more against the background
  // they paint, measured in the pixels.
  void paintedTextIsReadable_data() {
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("brightness");
    QTest::newRow("least") << 181 << 101 << 1;
    QTest::newRow("neutral") << 181 << 101 << 101;
    QTest::newRow("most") << 181 << 101 << 201;
    QTest::newRow("least, saturated, hue turned") << 1 << 201 << 1;
    QTest::newRow("most, saturated, hue turned") << 361 << 201 << 201;
    QTest::newRow("most, grey") << 181 << 1 << 201;
  }
  void paintedTextIsReadable() {
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QFETCH(int, brightness);
    QTemporaryDir data;
    gui::WindowSkin skin(data.path().toStdString());
    WindowFixture fixture;
    gui::MainWindow& window = fixture.Make();
    skin.AttachMainWindow(window, window.SliderArea());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    skin.Slider(skin::TintSlider::kHue)->setValue(hue);
    skin.Slider(skin::TintSlider::kSaturation)->setValue(saturation);
    skin.Slider(skin::TintSlider::kBrightness)->setValue(brightness);
    // The new palette reaches the widgets through the event loop.
    QLabel* count = window.findChild<QLabel*>(QStringLiteral("透明标签2"));
    QVERIFY(count);
    QTRY_COMPARE(count->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
    QTRY_COMPARE(window.Log().palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
    QCOMPARE(count->text(), QStringLiteral("宝贝数："));
    for (QWidget* widget : {static_cast<QWidget*>(count), static_cast<QWidget*>(window.Log().viewport())}) {
      const Painted painted = Measure(*widget);
      QVERIFY2(painted.contrast >= skin::kReadableContrast,
               qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                              .arg(widget->objectName(), painted.text.name(), painted.background.name())
                              .arg(painted.contrast)));
    }
  }
};

VENDRAL_GUI_TEST(WindowSkinTest);

}  // namespace
}  // namespace vendral::guitest

#include "window_skin_test.moc"
