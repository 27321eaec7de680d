#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vendral::gui {

// The window shown while the program starts: our own painted picture, the status label `透明标签1`
// and the progress bar `进度条1` (0-100). Frameless, 460 x 334, centred on the screen.
class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SplashWindow(QWidget* parent = nullptr);

  // Shows `text` in the status label; a `progress` of 0-100 moves the bar, a negative one keeps it.
  // Both are painted at once, so a start-up step that blocks afterwards still shows them.
  void SetStatus(const QString& text, int progress = -1);
  // Moves the bar only.
  void SetProgress(int progress);

  QString StatusText() const;
  int Progress() const;

  // The status texts of the start-up steps.
  static QString ConnectingText();  // "正在连接服务器--"
  static QString LoadingText();     // "正在加载预定信息--"
  static QString LoadFailedText();  // "预定信息 加载失败，请重新启动--"

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* status_;
  QProgressBar* progress_;
};

}  // namespace vendral::gui
