#include "gui/main_window/key_page_widget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace vendral::gui {
namespace {

QString PageText(const std::string& text) {
  return QString::fromStdString(text);
}

QPushButton* PageButton(const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(caption);
  button->setAccessibleName(caption);
  button->setAutoDefault(false);
  return button;
}

QLabel* PageLabel(const QString& objectName, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// A caption above or beside a control, naming it for a screen reader too.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(text);
  label->setWordWrap(true);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

KeyPageWidget::KeyPageWidget(QWidget* parent) : QWidget(parent) {
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("应用密钥页"));

  auto* saved = new QGroupBox(QStringLiteral("已保存的密钥"), inner);
  status = PageLabel(QStringLiteral("密钥状态"), saved);
  QFont bold = status->font();
  bold.setBold(true);
  status->setFont(bold);
  file = PageLabel(QStringLiteral("密钥文件"), saved);
  sourceNote = PageLabel(QStringLiteral("密钥来源"), saved);
  keyList = new QListWidget(saved);
  keyList->setObjectName(QStringLiteral("密钥列表"));
  keyList->setAccessibleName(QStringLiteral("已保存的密钥"));
  // Masked keys are short: the list stands narrow beside what is said of them.
  keyList->setFixedSize(170, 72);
  addressInUse = PageLabel(QStringLiteral("正在使用的密钥地址"), saved);
  removeButton = PageButton(QStringLiteral("删除"), saved);
  removeButton->setToolTip(QStringLiteral("删除选中的密钥（使用密钥地址时：不再使用这个地址）"));
  auto* savedGrid = new QGridLayout(saved);
  savedGrid->addWidget(status, 0, 0);
  savedGrid->addWidget(file, 1, 0);
  savedGrid->addWidget(sourceNote, 2, 0);
  savedGrid->addWidget(addressInUse, 3, 0);
  // The outcome of the last action stands beside the list it changed, in view without scrolling.
  result = PageLabel(QStringLiteral("操作结果"), saved);
  result->setAccessibleName(QStringLiteral("操作结果"));
  savedGrid->addWidget(result, 4, 0, Qt::AlignTop);
  savedGrid->setRowStretch(4, 1);
  savedGrid->addWidget(keyList, 0, 1, 5, 1);
  savedGrid->addWidget(removeButton, 0, 2, Qt::AlignTop);
  savedGrid->setColumnStretch(0, 1);

  auto* adding = new QGroupBox(QStringLiteral("添加密钥"), inner);
  pasteBox = new QPlainTextEdit(adding);
  pasteBox->setObjectName(QStringLiteral("粘贴密钥"));
  pasteBox->setAccessibleName(QStringLiteral("粘贴密钥"));
  pasteBox->setPlaceholderText(QStringLiteral("12345678:0123456789abcdef0123456789abcdef"));
  pasteBox->setTabChangesFocus(true);
  pasteBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* pasteNote = Caption(
      QStringLiteral("每行一对“AppKey:AppSecret”（AppKey 8个字符，AppSecret 32个字符），也可以粘贴用“,”分隔的多对："),
      pasteBox, adding);
  checks = new QListWidget(adding);
  checks->setObjectName(QStringLiteral("检查结果"));
  checks->setAccessibleName(QStringLiteral("检查结果"));
  checks->setFocusPolicy(Qt::NoFocus);
  checks->setSelectionMode(QAbstractItemView::NoSelection);
  checks->setIconSize(QSize(14, 14));
  addButton = PageButton(QStringLiteral("添加"), adding);
  importButton = PageButton(QStringLiteral("从文件导入…"), adding);
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(addButton);
  addRow->addWidget(importButton);
  addRow->addStretch();
  auto* addGrid = new QGridLayout(adding);
  addGrid->addWidget(pasteNote, 0, 0, 1, 2);
  addGrid->addWidget(pasteBox, 1, 0);
  addGrid->addWidget(checks, 1, 1);
  addGrid->addLayout(addRow, 2, 0, 1, 2);
  addGrid->setColumnStretch(0, 1);
  addGrid->setColumnStretch(1, 1);
  pasteBox->setFixedHeight(72);
  checks->setFixedHeight(72);

  auto* fromAddress = new QGroupBox(QStringLiteral("密钥地址"), inner);
  addressBox = new QLineEdit(fromAddress);
  addressBox->setObjectName(QStringLiteral("密钥地址"));
  addressBox->setAccessibleName(QStringLiteral("密钥地址"));
  addressBox->setPlaceholderText(QStringLiteral("https://…（程序每次启动时从这个地址读取密钥）"));
  auto* addressNote = Caption(QStringLiteral("配置服务地址："), addressBox, fromAddress);
  addressNote->setWordWrap(false);
  addressNote->setToolTip(
      QStringLiteral("也可以填写提供密钥的配置服务地址：点“使用此地址”立即试用，以后每次启动时从这个地址读取密钥"));
  addressBox->setToolTip(addressNote->toolTip());
  addressButton = PageButton(QStringLiteral("使用此地址"), fromAddress);
  auto* addressRow = new QHBoxLayout(fromAddress);
  addressRow->addWidget(addressNote);
  addressRow->addWidget(addressBox, 1);
  addressRow->addWidget(addressButton);

  auto* column = new QVBoxLayout(inner);
  column->addWidget(saved);
  column->addWidget(adding);
  column->addWidget(fromAddress);
  column->addStretch();
  auto* scroller = new QScrollArea(this);
  scroller->setWidget(inner);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(scroller);

  setFocusProxy(pasteBox);
}

void KeyPageWidget::Show(const desktop::KeyPageFields& fields) {
  showing_ = true;
  status->setText(PageText(fields.status));
  file->setText(PageText(fields.file));
  sourceNote->setText(PageText(fields.sourceNote));
  sourceNote->setVisible(!fields.sourceNote.empty());
  addressInUse->setText(fields.address.empty() ? QString()
                                               : QStringLiteral("密钥来自地址：") + PageText(fields.address));
  addressInUse->setVisible(!fields.address.empty());
  const int chosen = keyList->currentRow();
  keyList->clear();
  for (const std::string& key : fields.keys) keyList->addItem(PageText(key));
  if (chosen >= 0 && chosen < keyList->count()) keyList->setCurrentRow(chosen);
  checks->clear();
  for (size_t i = 0; i < fields.checks.size(); ++i) {
    // A mark beside each line as well as its words: the lines to mend stand out at a glance.
    const bool usable = i < fields.checksUsable.size() && fields.checksUsable[i];
    checks->addItem(
        new QListWidgetItem(style()->standardIcon(usable ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning),
                            PageText(fields.checks[i])));
  }
  // Set only when it differs: the box keeps its cursor while the seller types.
  if (pasteBox->toPlainText() != PageText(fields.pasteText)) pasteBox->setPlainText(PageText(fields.pasteText));
  if (addressBox->text() != PageText(fields.addressText)) addressBox->setText(PageText(fields.addressText));
  result->setText(PageText(fields.result));
  QFont font = result->font();
  font.setBold(fields.resultIsError);
  result->setFont(font);
  addButton->setEnabled(fields.canAdd && !fields.asking);
  importButton->setEnabled(!fields.asking);
  addressButton->setEnabled(!fields.asking);
  addressBox->setReadOnly(fields.asking);
  removeButton->setEnabled(!fields.asking && (!fields.keys.empty() || !fields.address.empty()));
  showing_ = false;
}

int KeyPageWidget::ChosenKey() const {
  return keyList->currentRow();
}

}  // namespace vendral::gui
