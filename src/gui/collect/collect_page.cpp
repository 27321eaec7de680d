#include "gui/collect/collect_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "desktop/accessible_names.h"
#include "gui/collect/address_box.h"
#include "gui/collect/item_list_model.h"

namespace vendral::gui {
namespace {

QPushButton* MakeButton(const QString& objectName, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(objectName);
  button->setAccessibleName(caption);
  button->setAutoDefault(false);
  return button;
}

QLabel* MakeLabel(const QString& objectName, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  return label;
}

}  // namespace

CollectPage::CollectPage(ItemListModel& model, QWidget* parent) : QWidget(parent) {
  addressLabel = MakeLabel(QStringLiteral("透明标签1"), QStringLiteral("商品地址："), this);
  addressBox = new AddressBox(this);
  addressLabel->setBuddy(addressBox);
  addButton = MakeButton(QStringLiteral("添加到列表"), QStringLiteral("添加到列表"), this);
  loginButton = MakeButton(QStringLiteral("按钮3"), QStringLiteral("3"), this);
  // Its caption is "3": a screen reader reads what it is for.
  loginButton->setAccessibleName(QString::fromUtf8(desktop::kLoginButtonName));
  loginButton->setToolTip(QString::fromUtf8(desktop::kLoginButtonTip));
  loginButton->setAccessibleDescription(loginButton->toolTip());
  loginButton->setFixedWidth(28);

  auto* pathLabel = MakeLabel(QStringLiteral("保存路径标签"), QStringLiteral("保存路径："), this);
  pathBox = new QLineEdit(this);
  pathBox->setObjectName(QStringLiteral("编辑框3"));
  pathBox->setAccessibleName(QStringLiteral("保存路径"));
  pathBox->setReadOnly(true);
  pathLabel->setBuddy(pathBox);
  pathButton = MakeButton(QStringLiteral("添加到列表2"), QStringLiteral("更改"), this);

  listView = new QTableView(this);
  listView->setObjectName(QStringLiteral("超级列表框1"));
  listView->setAccessibleName(QStringLiteral("宝贝列表"));
  listView->setModel(&model);
  listView->setSelectionBehavior(QAbstractItemView::SelectRows);
  listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listView->setContextMenuPolicy(Qt::CustomContextMenu);
  listView->setTabKeyNavigation(false);
  listView->setWordWrap(false);
  listView->verticalHeader()->setDefaultSectionSize(listView->fontMetrics().height() + 6);
  listView->horizontalHeader()->setStretchLastSection(false);
  for (int column = 0; column < model.columnCount(); ++column)
    listView->setColumnWidth(column, ItemListModel::ColumnWidth(column));

  auto* countCaption = MakeLabel(QStringLiteral("透明标签2"), QStringLiteral("宝贝数："), this);
  countCaption->setAccessibleName(countCaption->text());
  // No accessible name of its own: a screen reader reads the number the label shows.
  countLabel = MakeLabel(QStringLiteral("透明标签4"), QStringLiteral("0"), this);
  countLabel->setAccessibleDescription(QStringLiteral("宝贝数"));
  deleteButton = MakeButton(QStringLiteral("按钮6"), QStringLiteral("删除"), this);
  clearButton = MakeButton(QStringLiteral("按钮7"), QStringLiteral("清空"), this);
  importButton = MakeButton(QStringLiteral("添加到列表1"), QStringLiteral("导入列表"), this);
  exportButton = MakeButton(QStringLiteral("导出列表"), QStringLiteral("导出列表"), this);
  startButton = MakeButton(QStringLiteral("开始"), QStringLiteral("生成数据包"), this);
  pauseButton = MakeButton(QStringLiteral("暂停按钮"), QStringLiteral("暂停"), this);
  stopButton = MakeButton(QStringLiteral("停止按钮"), QStringLiteral("停止"), this);
  // Opens the last run's "复制完成！" window again; hidden until a run has finished.
  completionButton = MakeButton(QStringLiteral("pms"), QStringLiteral("复制结果"), this);
  completionButton->setToolTip(QStringLiteral("再次打开上次生成的“复制完成！”窗口"));
  completionButton->hide();

  // Above everything else on the page, where a seller who cannot generate looks first.
  keysNotice = new QFrame(this);
  keysNotice->setObjectName(QStringLiteral("应用密钥提示"));
  keysNotice->setFrameShape(QFrame::StyledPanel);
  auto* warning = new QLabel(keysNotice);
  warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
  keysNoticeText = new QLabel(keysNotice);
  keysNoticeText->setObjectName(QStringLiteral("应用密钥提示文字"));
  keysNoticeText->setWordWrap(true);
  keysButton = MakeButton(QStringLiteral("设置应用密钥"), QStringLiteral("设置应用密钥"), keysNotice);
  auto* noticeRow = new QHBoxLayout(keysNotice);
  noticeRow->setContentsMargins(6, 4, 6, 4);
  noticeRow->addWidget(warning);
  noticeRow->addWidget(keysNoticeText, 1);
  noticeRow->addWidget(keysButton);
  keysNotice->hide();

  auto* grid = new QGridLayout;
  grid->addWidget(addressLabel, 0, 0);
  grid->addWidget(addressBox, 0, 1);
  grid->addWidget(addButton, 0, 2);
  grid->addWidget(loginButton, 0, 3);
  grid->addWidget(pathLabel, 1, 0);
  grid->addWidget(pathBox, 1, 1);
  grid->addWidget(pathButton, 1, 2, 1, 2);

  auto* commands = new QHBoxLayout;
  commands->addWidget(countCaption);
  commands->addWidget(countLabel);
  commands->addSpacing(12);
  for (QPushButton* button : {deleteButton, clearButton, importButton, exportButton}) commands->addWidget(button);
  commands->addStretch();
  for (QPushButton* button : {startButton, pauseButton, stopButton}) commands->addWidget(button);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(6, 6, 6, 6);
  page->addWidget(keysNotice);
  page->addLayout(grid);
  // Beside the list's foot, where it takes no width from the full row of commands below.
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(listView, 1);
  listRow->addWidget(completionButton, 0, Qt::AlignBottom);
  page->addLayout(listRow, 1);
  page->addLayout(commands);

  QWidget* order[] = {keysButton,   addressBox,       addButton,    pathBox,     pathButton,
                      listView,     completionButton, deleteButton, clearButton, importButton,
                      exportButton, startButton,      pauseButton,  stopButton,  loginButton};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  setFocusProxy(addressBox);
}

}  // namespace vendral::gui
