#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>
#include <array>

namespace vendral::gui {

// One owner-drawn picture button of the header: its picture above its caption, with its own look
// when the mouse is over it, while it is pressed and while its mode is the selected one.
class PictureButton final : public QAbstractButton {
  Q_OBJECT

 public:
  PictureButton(int number, const QString& caption, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int number_;
};

// The header `透明标签3`: the six action buttons on a painted strip with the product's name. A click
// reports the action's number; actions 1 to 5 stay shown as selected.
class HeaderBar final : public QWidget {
  Q_OBJECT

 public:
  explicit HeaderBar(QWidget* parent = nullptr);

  PictureButton* Button(int number) const { return buttons_.at(static_cast<size_t>(number - 1)); }
  // Shows action `number` (1 to 5) as the selected one.
  void SetSelected(int number);
  // Starts the animated logo at the right end: two turns, then it rests until the program is busy.
  void StartLogo();
  // Keeps the logo turning while a run is going. It moves only while the header is visible, since
  // every frame recomposes the window (costly where the window is drawn in software).
  void SetBusy(bool busy);

 signals:
  void actionTriggered(int number);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QRect LogoArea() const;
  void UpdateLogoTimer();

  std::array<PictureButton*, 6> buttons_{};
  QTimer* logoTimer_;
  bool logoStarted_ = false;
  bool busy_ = false;
  int introFramesLeft_ = 0;
  int logoFrame_ = 0;
};

}  // namespace vendral::gui
