#include "gui/windows/completion_window.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "gui/windows/package_check_texts.h"
#include "package/banned_terms.h"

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

CompletionWindow::CompletionWindow(const package::CompletionData& counts, const HelpPages& pages, UrlOpener open,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      open_(std::move(open)),
      failureHelp_(pages.FailureHelpPage()),
      uploadHelp_(pages.UploadHelpPage()),
      total_(NewLabel(this, QStringLiteral("透明标签4"), QRect(40, 38, 150, 20))),
      succeeded_(NewLabel(this, QStringLiteral("透明标签2"), QRect(40, 62, 150, 20))),
      failed_(NewLabel(this, QStringLiteral("透明标签3"), QRect(40, 86, 150, 20))),
      incomplete_(NewLabel(this, QStringLiteral("数据不完整"), QRect(40, 110, 150, 20))),
      whyFailed_(NewButton(this, QStringLiteral("点击查看为什么会失败！"), QRect(192, 82, 192, 28))),
      check_(NewButton(this, QStringLiteral("检查数据包"), QRect(192, 46, 192, 28))),
      findings_(new QListWidget(this)) {
  setObjectName(QStringLiteral("CompletionWindow"));
  setWindowTitle(QStringLiteral("复制完成！"));
  setFixedSize(390, 182);
  setWindowModality(Qt::NonModal);

  QLabel* done = NewLabel(this, QStringLiteral("复制已经完成："), QRect(16, 12, 200, 20));
  SetText(done, done->objectName());

  QPushButton* openFolder = NewButton(this, QStringLiteral("打开生成数据包的文件夹"), QRect(8, 134, 178, 32));
  QPushButton* uploadHelp = NewButton(this, QStringLiteral("查看上传教程及解决上传中的问题"), QRect(192, 134, 192, 32));
  check_->setToolTip(QStringLiteral("检查数据包里淘宝会拒绝的内容：标题长度、价格、数量、图片、描述长度、极限词"));
  findings_->setObjectName(QStringLiteral("数据包检查结果"));
  findings_->setAccessibleName(QStringLiteral("数据包检查结果"));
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

  SetData(counts);
}

void CompletionWindow::SetData(const package::CompletionData& counts) {
  // Each text has a blank after the full-width colon.
  SetText(total_, QStringLiteral("下载总数： ") + QString::number(counts.totalItems));
  SetText(succeeded_, QStringLiteral("成功下载： ") + QString::number(counts.successCount));
  SetText(failed_, QStringLiteral("下载失败： ") + QString::number(counts.failureCount));
  whyFailed_->setVisible(counts.failureCount != 0);
  // Items written although a request for them still failed: counted apart from the failures.
  SetText(incomplete_, QStringLiteral("数据不完整： ") + QString::number(counts.incompleteCount));
  incomplete_->setVisible(counts.incompleteCount != 0);
  // The folder arrives as file-name bytes; decodeName reads them as the platform stores names.
  folder_ = QFile::decodeName(QByteArray::fromStdString(counts.outputFolder));
  packagePath_ = counts.packagePath;
  check_->setVisible(!packagePath_.empty());
  findings_->clear();
  findings_->hide();
  setFixedSize(390, 182);
}

CompletionWindow::~CompletionWindow() {
  // A finished check's answer still queued for this window is dropped with it.
  if (checker_.joinable()) checker_.join();
}

void CompletionWindow::CheckPackage() {
  if (packagePath_.empty() || !check_->isEnabled()) return;
  check_->setEnabled(false);
  if (checker_.joinable()) checker_.join();  // the earlier check has delivered its findings
  checker_ = std::thread([this, path = packagePath_, dataFolder = dataFolder_] {
    package::PackageCheckReport report = package::CheckPackageFile(path, *package::LoadBannedTerms(dataFolder).terms);
    QMetaObject::invokeMethod(
        this, [this, report = std::move(report)] { ShowCheck(report); }, Qt::QueuedConnection);
  });
}

void CompletionWindow::ShowCheck(const package::PackageCheckReport& report) {
  findings_->clear();
  findings_->addItem(CheckSummaryText(report));
  for (const package::PackageFinding& finding : report.findings) findings_->addItem(FindingText(finding));
  setFixedSize(390, 360);
  findings_->show();
  check_->setEnabled(true);
}

void CompletionWindow::OpenFolder() {
  if (folder_.isEmpty()) return;
  open_(QUrl::fromLocalFile(folder_));
}

}  // namespace vendral::gui
