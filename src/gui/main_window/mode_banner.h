#pragma once

#include <QColor>
#include <QWidget>
#include <utility>

class QLabel;

namespace vendral::gui {

// The ModeBanner `画板8`: a painted strip with the active action's picture and the text label
// `透明标签14`. The strip keeps its own colours under every tint of the skin.
class ModeBanner final : public QWidget {
  Q_OBJECT

 public:
  explicit ModeBanner(QWidget* parent = nullptr);

  // Shows the picture of action `number` (1 to 5).
  void SetPicture(int number);
  int Picture() const { return picture_; }
  void SetText(const QString& text);
  QString Text() const;
  QLabel* Label() const { return text_; }

  // The label's text colour and the strip's gradient, left to right.
  static QColor TextColour();
  static std::pair<QColor, QColor> StripColours();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int picture_ = 1;
  QLabel* text_;
};

}  // namespace vendral::gui
