#include "gui/secondary/completion_window.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace vendral::gui {
namespace {

QLabel* NewLabel(QWidget* parent, const QString& name, const QRect& place) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(place);
  return label;
}

QPushButton* NewButton(QWidget* parent, const QString& text, const QRect& place) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(text);
  button->setAccessibleName(text);
  button->setGeometry(place);
  return button;
}

void SetText(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
}

}  // namespace

CompletionWindow::CompletionWindow(const desktop::Completion& completion, const HelpPages& pages, UrlOpener open,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      open_(std::move(open)),
      failureHelp_(pages.FailureHelpPage()),
      uploadHelp_(pages.UploadHelpPage()),
      checker_(std::make_unique<desktop::PackageCheckRun>([this](std::function<void()> call) {
        // Queued to this window: a window that has gone drops the lines with it.
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
      })) {
  const desktop::CompletionTexts texts = desktop::CompletionTextsFor(completion);
  const auto shown = [](const std::string& text) { return QString::fromStdString(text); };
  total_ = NewLabel(this, QStringLiteral("透明标签4"), QRect(40, 38, 150, 20));
  succeeded_ = NewLabel(this, QStringLiteral("透明标签2"), QRect(40, 62, 150, 20));
  failed_ = NewLabel(this, QStringLiteral("透明标签3"), QRect(40, 86, 150, 20));
  incomplete_ = NewLabel(this, QStringLiteral("数据不完整"), QRect(40, 110, 150, 20));
  whyFailed_ = NewButton(this, shown(texts.whyFailed), QRect(192, 82, 192, 28));
  check_ = NewButton(this, shown(texts.check), QRect(192, 46, 192, 28));
  findings_ = new QListWidget(this);
  setObjectName(QStringLiteral("CompletionWindow"));
  setWindowTitle(shown(texts.caption));
  setFixedSize(390, 182);
  setWindowModality(Qt::NonModal);

  QLabel* done = NewLabel(this, shown(texts.done), QRect(16, 12, 200, 20));
  SetText(done, done->objectName());
  QPushButton* openFolder = NewButton(this, shown(texts.openFolder), QRect(8, 134, 178, 32));
  QPushButton* uploadHelp = NewButton(this, shown(texts.uploadHelp), QRect(192, 134, 192, 32));
  check_->setToolTip(shown(texts.checkTip));
  findings_->setObjectName(shown(texts.findings));
  findings_->setAccessibleName(findings_->objectName());
  findings_->setGeometry(QRect(8, 176, 374, 176));
  findings_->hide();

  setTabOrder(openFolder, uploadHelp);
  setTabOrder(uploadHelp, whyFailed_);
  setTabOrder(whyFailed_, check_);
  setTabOrder(check_, findings_);
  connect(openFolder, &QPushButton::clicked, this, &CompletionWindow::OpenFolder);
  connect(check_, &QPushButton::clicked, this, &CompletionWindow::CheckPackage);
  connect(uploadHelp, &QPushButton::clicked, this, [this] { open_(uploadHelp_); });
  connect(whyFailed_, &QPushButton::clicked, this, [this] { open_(failureHelp_); });
  SetData(completion);
}

CompletionWindow::~CompletionWindow() = default;

void CompletionWindow::SetData(const desktop::Completion& completion) {
  const desktop::CompletionTexts texts = desktop::CompletionTextsFor(completion);
  SetText(total_, QString::fromStdString(texts.total));
  SetText(succeeded_, QString::fromStdString(texts.succeeded));
  SetText(failed_, QString::fromStdString(texts.failed));
  whyFailed_->setVisible(texts.whyFailedShown);
  SetText(incomplete_, QString::fromStdString(texts.incomplete));
  incomplete_->setVisible(texts.incompleteShown);
  // The folder arrives as file-name bytes; decodeName reads them as the platform stores names.
  folder_ = QFile::decodeName(QByteArray::fromStdString(completion.outputFolder));
  packagePath_ = completion.packagePath;
  check_->setVisible(texts.checkShown);
  findings_->clear();
  findings_->hide();
  setFixedSize(390, 182);
}

void CompletionWindow::CheckPackage() {
  if (packagePath_.empty() || !check_->isEnabled()) return;
  check_->setEnabled(false);
  checker_->Start(packagePath_, [this](std::vector<std::string> lines) { ShowCheck(lines); });
}

void CompletionWindow::ShowCheck(const std::vector<std::string>& lines) {
  findings_->clear();
  for (const std::string& line : lines) findings_->addItem(QString::fromStdString(line));
  setFixedSize(390, 360);
  findings_->show();
  check_->setEnabled(true);
}

void CompletionWindow::OpenFolder() {
  if (folder_.isEmpty()) return;
  open_(QUrl::fromLocalFile(folder_));
}

}  // namespace vendral::gui
