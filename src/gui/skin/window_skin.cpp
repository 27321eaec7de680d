#include "gui/skin/window_skin.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QSlider>
#include <QStyle>
#include <filesystem>

#include "gui/common/qt_text.h"
#include "skin/text_contrast.h"

namespace vendral::gui {
namespace {

QColor ToQColor(skin::Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

QPalette PaletteFor(const skin::SkinColours& colours) {
  QPalette palette;
  palette.setColor(QPalette::Window, ToQColor(colours.window));
  palette.setColor(QPalette::WindowText, ToQColor(colours.windowText));
  palette.setColor(QPalette::Base, ToQColor(colours.base));
  palette.setColor(QPalette::AlternateBase, ToQColor(colours.alternateBase));
  palette.setColor(QPalette::Text, ToQColor(colours.text));
  palette.setColor(QPalette::Button, ToQColor(colours.button));
  palette.setColor(QPalette::ButtonText, ToQColor(colours.buttonText));
  palette.setColor(QPalette::Highlight, ToQColor(colours.highlight));
  palette.setColor(QPalette::HighlightedText, ToQColor(colours.highlightedText));
  palette.setColor(QPalette::ToolTipBase, ToQColor(colours.toolTipBase));
  palette.setColor(QPalette::ToolTipText, ToQColor(colours.toolTipText));
  palette.setColor(QPalette::Link, ToQColor(colours.link));
  palette.setColor(QPalette::Light, ToQColor(colours.border).lighter(160));
  palette.setColor(QPalette::Mid, ToQColor(colours.border));
  palette.setColor(QPalette::Dark, ToQColor(colours.border).darker(130));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, ToQColor(colours.disabledText));
  return palette;
}

// The engine only tells windows apart; the widget's address serves without making it a native window.
skin::WindowId IdOf(QWidget& widget) {
  return reinterpret_cast<skin::WindowId>(&widget);
}

}  // namespace

WindowSkin::WindowSkin(const std::string& dataFolder) : session_(memory_, resolver_) {
  const std::filesystem::path module = std::filesystem::path(dataFolder) / "skin" / "engine.dll";
  std::error_code missing;
  session_.Start(std::filesystem::exists(module, missing) ? module : std::filesystem::path());
}

WindowSkin::~WindowSkin() = default;

void WindowSkin::AttachMainWindow(QMainWindow& window, QWidget& sliderArea) {
  window_ = &window;
  session_.AttachMainWindow(IdOf(window));
  ApplyPalette();
  auto* rows = new QGridLayout(&sliderArea);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setHorizontalSpacing(4);
  rows->setVerticalSpacing(2);
  int row = 0;
  for (const skin::SliderTint& place : skin::kTintSliders) {
    const QString caption = place.slider == skin::TintSlider::kHue          ? QStringLiteral("色调")
                            : place.slider == skin::TintSlider::kSaturation ? QStringLiteral("饱和度")
                                                                            : QStringLiteral("亮度");
    auto* label = new QLabel(caption, &sliderArea);
    auto* slider = new QSlider(Qt::Horizontal, &sliderArea);
    label->setBuddy(slider);
    slider->setObjectName(FromGbk(skin::SliderObjectName(place.slider)));
    slider->setAccessibleName(caption);
    slider->setRange(place.minimum, place.maximum);
    slider->setValue(place.neutralPosition);
    slider->setFixedSize(place.width, place.height);
    rows->addWidget(label, row, 0);
    rows->addWidget(slider, row, 1);
    ++row;
    // The tint follows the release of the mouse; a keyboard step counts as a release of its own.
    connect(slider, &QSlider::sliderReleased, this,
            [this, place, slider] { OnSliderReleased(place, slider->value()); });
    connect(slider, &QSlider::valueChanged, this, [this, place, slider](int value) {
      if (!slider->isSliderDown()) OnSliderReleased(place, value);
    });
    sliders_[static_cast<size_t>(place.slider)] = slider;
  }
}

void WindowSkin::ExemptHeader(QWidget& header) {
  header_ = &header;
  session_.ExemptHeader(IdOf(header));
  ApplyPalette();
}

QSlider* WindowSkin::Slider(skin::TintSlider slider) const {
  return sliders_[static_cast<size_t>(slider)];
}

void WindowSkin::OnSliderReleased(const skin::SliderTint& slider, int position) {
  tint_ = skin::TintAfterRelease(tint_, slider.slider, position);
  session_.Retint(tint_);
  ApplyPalette();
}

void WindowSkin::ApplyPalette() {
  // A module engine paints windows itself; only our own engine hands its colours to the palette.
  skin::BuiltInSkinEngine* engine = session_.BuiltIn();
  if (engine == nullptr) return;
  const std::optional<skin::SkinPalette> skinPalette = engine->Palette();
  if (!skinPalette) return;
  // The tint moves every colour alike; the text colours are then moved apart from their
  // backgrounds again where they came too close, so no slider position hides the text.
  const QPalette palette = PaletteFor(skin::WithReadableText(skinPalette->colours));
  QApplication::setPalette(palette);
  // The header bar keeps the standard colours it was drawn for.
  if (header_) header_->setPalette(QApplication::style()->standardPalette());
}

}  // namespace vendral::gui
