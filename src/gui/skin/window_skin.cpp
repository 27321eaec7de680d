#include "gui/skin/window_skin.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QSlider>
#include <QStyle>

#include "gui/common/qt_text.h"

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

WindowSkin::WindowSkin(const std::string& dataFolder) : tint_(dataFolder) {}

WindowSkin::~WindowSkin() = default;

void WindowSkin::AttachMainWindow(QMainWindow& window, QWidget& sliderArea) {
  window_ = &window;
  tint_.AttachMainWindow(IdOf(window));
  ApplyPalette(tint_.Colours());
  auto* rows = new QGridLayout(&sliderArea);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setHorizontalSpacing(4);
  rows->setVerticalSpacing(2);
  int row = 0;
  for (const skin::SliderTint& place : skin::kTintSliders) {
    const QString caption = QString::fromStdString(desktop::WindowTint::SliderCaption(place.slider));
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
            [this, place, slider] { ApplyPalette(tint_.SliderReleased(place.slider, slider->value())); });
    connect(slider, &QSlider::valueChanged, this, [this, place, slider](int value) {
      if (!slider->isSliderDown()) ApplyPalette(tint_.SliderReleased(place.slider, value));
    });
    sliders_[static_cast<size_t>(place.slider)] = slider;
  }
}

void WindowSkin::ExemptHeader(QWidget& header) {
  header_ = &header;
  tint_.ExemptHeader(IdOf(header));
  ApplyPalette(tint_.Colours());
}

QSlider* WindowSkin::Slider(skin::TintSlider slider) const {
  return sliders_[static_cast<size_t>(slider)];
}

void WindowSkin::ApplyPalette(const std::optional<skin::SkinColours>& colours) {
  if (!colours) return;
  QApplication::setPalette(PaletteFor(*colours));
  // The header bar keeps the standard colours it was drawn for.
  if (header_) header_->setPalette(QApplication::style()->standardPalette());
}

}  // namespace vendral::gui
