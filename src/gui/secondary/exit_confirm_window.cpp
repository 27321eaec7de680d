#include "gui/secondary/exit_confirm_window.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "gui/secondary/window_art.h"

namespace vendral::gui {

namespace {

// The run note above the question needs this much more height.
constexpr int kRunNoteHeight = 72;

}  // namespace

ExitConfirmWindow::ExitConfirmWindow(QWidget* parent, bool runActive)
    : ExitConfirmWindow(parent, desktop::ExitQuestionFor(runActive)) {}

ExitConfirmWindow::ExitConfirmWindow(QWidget* parent, const desktop::ExitQuestion& texts)
    : QDialog(parent),
      confirm_(new QPushButton(QString::fromStdString(texts.accept), this)),
      cancel_(new QPushButton(QString::fromStdString(texts.reject), this)) {
  setObjectName(QStringLiteral("ExitConfirmWindow"));
  setWindowTitle(QString::fromStdString(texts.caption));
  const bool runActive = !texts.runNote.empty();
  const int extra = runActive ? kRunNoteHeight : 0;
  setFixedSize(273, 163 + extra);
  setModal(true);

  if (runActive) {
    auto* note = new QLabel(QString::fromStdString(texts.runNote), this);
    note->setObjectName(QStringLiteral("运行提示"));
    note->setAccessibleName(note->text());
    note->setGeometry(16, 14, 241, kRunNoteHeight - 8);
    note->setWordWrap(true);
  }

  auto* question = new QLabel(QString::fromStdString(texts.text), this);
  question->setObjectName(question->text());
  question->setAccessibleName(question->text());
  question->setGeometry(92, 38 + extra, 170, 40);
  question->setWordWrap(true);

  confirm_->setObjectName(confirm_->text());
  confirm_->setAccessibleName(confirm_->text());
  confirm_->setGeometry(40, 110 + extra, 80, 28);
  confirm_->setDefault(true);
  cancel_->setObjectName(cancel_->text());
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setGeometry(153, 110 + extra, 80, 28);
  setTabOrder(confirm_, cancel_);

  connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool ExitConfirmWindow::Confirm(QWidget* parent, bool runActive) {
  ExitConfirmWindow window(parent, runActive);
  return window.exec() == QDialog::Accepted;
}

void ExitConfirmWindow::Ask(QWidget* parent, const desktop::ExitQuestion& question,
                            std::function<void(bool)> answered) {
  auto* window = new ExitConfirmWindow(parent, question);
  window->setAttribute(Qt::WA_DeleteOnClose);
  connect(window, &QDialog::finished, window,
          [answered = std::move(answered)](int result) { answered(result == QDialog::Accepted); });
  window->open();
}

void ExitConfirmWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  PaintExitSign(painter, QRectF(28, 30 + height() - 163, 50, 50));
}

}  // namespace vendral::gui
