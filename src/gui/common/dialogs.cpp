#include "gui/common/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vendral::gui {
namespace {

// Opens `box` without waiting; it goes when it is closed.
void OpenAlone(QDialog* box) {
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace

void QtDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                            std::function<void()> closed) {
  auto* box = new QMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
  // A box may name a file or an address to open by hand; the seller can select and copy it.
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  if (closed) QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] { closed(); });
  OpenAlone(box);
}

void QtDialogs::AskYesNoCancel(QWidget* parent, const QString& text, const QString& caption,
                               std::function<void(Answer)> answered) {
  auto* box = new QMessageBox(QMessageBox::Question, caption, text,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  // The questions name their buttons in their text ("点< 是 >"), so the buttons carry exactly those
  // words, whatever Qt's catalogue would add.
  box->button(QMessageBox::Yes)->setText(QStringLiteral("是"));
  box->button(QMessageBox::No)->setText(QStringLiteral("否"));
  box->button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
  box->setDefaultButton(QMessageBox::Cancel);
  box->setEscapeButton(QMessageBox::Cancel);
  QObject::connect(box, &QDialog::finished, box, [box, answered = std::move(answered)] {
    const QMessageBox::StandardButton button = box->standardButton(box->clickedButton());
    answered(button == QMessageBox::Yes ? Answer::Yes : button == QMessageBox::No ? Answer::No : Answer::Cancel);
  });
  OpenAlone(box);
}

void QtDialogs::Confirm(QWidget* parent, const QString& text, const QString& caption, const QString& acceptText,
                        const QString& rejectText, std::function<void(bool)> answered) {
  auto* box = new QMessageBox(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QPushButton* accept = box->addButton(acceptText, QMessageBox::AcceptRole);
  QPushButton* reject = box->addButton(rejectText, QMessageBox::RejectRole);
  box->setDefaultButton(reject);
  box->setEscapeButton(reject);
  QObject::connect(box, &QDialog::finished, box,
                   [box, accept, answered = std::move(answered)] { answered(box->clickedButton() == accept); });
  OpenAlone(box);
}

void QtDialogs::OpenFileName(QWidget* parent, const QString& filter, std::function<void(const QString&)> chosen) {
  auto* dialog = new QFileDialog(parent, QString(), QString(), filter);
  // Qt's own dialog speaks the program's language; a desktop's would speak the system's.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
    chosen(result == QDialog::Accepted && !dialog->selectedFiles().isEmpty() ? dialog->selectedFiles().constFirst()
                                                                             : QString());
  });
  OpenAlone(dialog);
}

void QtDialogs::SaveFileName(QWidget* parent, const QString& filter, const QString& suffix,
                             std::function<void(const QString&)> chosen) {
  auto* dialog = new QFileDialog(parent, QString(), QString(), filter);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(suffix);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
    chosen(result == QDialog::Accepted && !dialog->selectedFiles().isEmpty() ? dialog->selectedFiles().constFirst()
                                                                             : QString());
  });
  OpenAlone(dialog);
}

}  // namespace vendral::gui
