#pragma once

#include <QWidget>

class QLabel;

namespace vendral::gui {

// The ModeBanner `画板8`: a painted strip with the active action's picture and the text label
// `透明标签14`.
class ModeBanner final : public QWidget {
  Q_OBJECT

 public:
  explicit ModeBanner(QWidget* parent = nullptr);

  // Shows the picture of action `number` (1 to 5).
  void SetPicture(int number);
  int Picture() const { return picture_; }
  void SetText(const QString& text);
  QString Text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int picture_ = 1;
  QLabel* text_;
};

}  // namespace vendral::gui
