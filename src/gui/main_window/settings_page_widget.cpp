#include "gui/main_window/settings_page_widget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vendral::gui {
namespace {

template <typename Control>
Control* Make(const QString& objectName, const QString& caption, QWidget* parent) {
  auto* control = new Control(caption, parent);
  control->setObjectName(objectName);
  control->setAccessibleName(caption);
  return control;
}

QLabel* Note(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(text);
  return label;
}

// A labelled line of the rules group: the label's text without its colon is the box's accessible name.
QLineEdit* RuleBox(const QString& objectName, const QString& caption, QGridLayout& grid, int row, int column,
                   QWidget* parent, int columnSpan = 1) {
  auto* label = Note(caption + QStringLiteral("："), parent);
  auto* box = new QLineEdit(parent);
  box->setObjectName(objectName);
  box->setAccessibleName(caption);
  label->setBuddy(box);
  grid.addWidget(label, row, column);
  grid.addWidget(box, row, column + 1, 1, columnSpan);
  return box;
}

// Checks the button of `checked`, or none of the group when it is null.
void CheckOnly(QButtonGroup& group, QAbstractButton* checked) {
  group.setExclusive(false);
  for (QAbstractButton* button : group.buttons()) button->setChecked(button == checked);
  group.setExclusive(true);
}

}  // namespace

SettingsPageWidget::SettingsPageWidget(QWidget* parent) : QWidget(parent) {
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("宝贝采集设置"));
  auto* column = new QVBoxLayout(inner);
  for (QGroupBox* group :
       {PictureGroup(inner), LinkGroup(inner), SpecialGroup(inner), RulesGroup(inner), OutputGroup(inner)})
    column->addWidget(group);
  column->addStretch();
  PlaceInTabs(inner);
  ConnectControls();
}

QGroupBox* SettingsPageWidget::PictureGroup(QWidget* parent) {
  auto* pictures = new QGroupBox(QStringLiteral("宝贝图片选项"), parent);
  downloadPictures = Make<QCheckBox>(QStringLiteral("选择框6"), QStringLiteral("下载描述图片"), pictures);
  taobaoSpaceOnly = Make<QCheckBox>(QStringLiteral("选择框7"), QStringLiteral("只下载淘宝空间图片"), pictures);
  auto* failureLabel = Note(QStringLiteral("描述图片下载失败处理方式："), pictures);
  failureChoice = new QComboBox(pictures);
  failureChoice->setObjectName(QStringLiteral("组合框1"));
  failureChoice->setAccessibleName(QStringLiteral("描述图片下载失败处理方式"));
  failureChoice->addItems(
      {QStringLiteral("保持不变"), QStringLiteral("删除图片"), QStringLiteral("重新下载 仍失败删除")});
  failureLabel->setBuddy(failureChoice);
  auto* pictureGrid = new QGridLayout(pictures);
  pictureGrid->addWidget(downloadPictures, 0, 0);
  pictureGrid->addWidget(taobaoSpaceOnly, 0, 1);
  pictureGrid->addWidget(Note(QStringLiteral("（只有“下载描述图片”选择时才有效）"), pictures), 0, 2);
  pictureGrid->addWidget(failureLabel, 1, 0);
  pictureGrid->addWidget(failureChoice, 1, 1);
  pictureGrid->addWidget(Note(QStringLiteral("（建议选择带删除的选项）"), pictures), 1, 2);
  pictureGrid->setColumnStretch(3, 1);
  return pictures;
}

QGroupBox* SettingsPageWidget::LinkGroup(QWidget* parent) {
  auto* links = new QGroupBox(QStringLiteral("去除超链选项"), parent);
  keepLinks = Make<QRadioButton>(QStringLiteral("单选框5"), QStringLiteral("不处理描述中的超链接"), links);
  removeLinks = Make<QRadioButton>(QStringLiteral("单选框4"), QStringLiteral("自动去除描述中超链接"), links);
  replaceLinks = Make<QRadioButton>(QStringLiteral("单选框3"), QStringLiteral("将描述中超链接替换为："), links);
  replacementLink = new QLineEdit(links);
  replacementLink->setObjectName(QStringLiteral("编辑框4"));
  replacementLink->setAccessibleName(QStringLiteral("将描述中超链接替换为"));
  linkGroup_ = new QButtonGroup(this);
  for (QRadioButton* button : {keepLinks, removeLinks, replaceLinks}) linkGroup_->addButton(button);
  auto* linkRow = new QHBoxLayout(links);
  linkRow->addWidget(keepLinks);
  linkRow->addWidget(removeLinks);
  linkRow->addWidget(replaceLinks);
  linkRow->addWidget(replacementLink, 1);
  return links;
}

QGroupBox* SettingsPageWidget::SpecialGroup(QWidget* parent) {
  auto* special = new QGroupBox(QStringLiteral("特殊选项"), parent);
  customSalesProperties =
      Make<QCheckBox>(QStringLiteral("选择框1"), QStringLiteral("采集自定义销售属性（默认不勾选）"), special);
  removeSalesProperties =
      Make<QCheckBox>(QStringLiteral("选择框2"),
                      QStringLiteral("去除销售属性（默认不勾选，适用于天猫部分化妆品采集上传到C店的情况）"), special);
  removeAliases = Make<QCheckBox>(
      QStringLiteral("选择框3"),
      QStringLiteral("去除销售属性别名（默认不勾选，适用于天猫部分汽车用品采集上传到C店的情况）"), special);
  removePromotionTables =
      Make<QCheckBox>(QStringLiteral("选择框4"),
                      QStringLiteral("去除促销表格（默认不勾选，有时会将本来需要的内容去掉，请注意）"), special);
  auto* specialColumn = new QVBoxLayout(special);
  for (QCheckBox* box : {customSalesProperties, removeSalesProperties, removeAliases, removePromotionTables})
    specialColumn->addWidget(box);
  return special;
}

// The seller's rules, applied to every row as it is built; empty boxes keep the copied values.
QGroupBox* SettingsPageWidget::RulesGroup(QWidget* parent) {
  auto* rules = new QGroupBox(QStringLiteral("价格、标题与库存规则"), parent);
  rules->setObjectName(QStringLiteral("rulesGroup"));
  auto* rulesGrid = new QGridLayout(rules);
  priceFactor = RuleBox(QStringLiteral("priceFactor"), QStringLiteral("价格倍数"), *rulesGrid, 0, 0, rules);
  priceFactor->setPlaceholderText(QStringLiteral("1"));
  priceAdd = RuleBox(QStringLiteral("priceAdd"), QStringLiteral("价格加减"), *rulesGrid, 0, 2, rules);
  priceAdd->setPlaceholderText(QStringLiteral("0"));
  auto* roundLabel = Note(QStringLiteral("价格取整："), rules);
  priceRound = new QComboBox(rules);
  priceRound->setObjectName(QStringLiteral("priceRound"));
  priceRound->setAccessibleName(QStringLiteral("价格取整"));
  priceRound->addItems({QStringLiteral("保留到分"), QStringLiteral("取整到元"), QStringLiteral("尾数改为.90")});
  roundLabel->setBuddy(priceRound);
  rulesGrid->addWidget(roundLabel, 0, 4);
  rulesGrid->addWidget(priceRound, 0, 5);
  titleReplace = RuleBox(QStringLiteral("titleReplace"), QStringLiteral("标题替换"), *rulesGrid, 1, 0, rules, 5);
  titleReplace->setPlaceholderText(QStringLiteral("原词=新词||原词=新词（新词可空，即删除）"));
  titlePrefix = RuleBox(QStringLiteral("titlePrefix"), QStringLiteral("标题前缀"), *rulesGrid, 2, 0, rules);
  titleSuffix = RuleBox(QStringLiteral("titleSuffix"), QStringLiteral("标题后缀"), *rulesGrid, 2, 2, rules);
  titleMaxBytes = RuleBox(QStringLiteral("titleMaxBytes"), QStringLiteral("标题最多字节"), *rulesGrid, 3, 0, rules);
  titleMaxBytes->setPlaceholderText(QStringLiteral("0为不截断，淘宝限60"));
  stockFixed = RuleBox(QStringLiteral("stockFixed"), QStringLiteral("统一库存"), *rulesGrid, 3, 2, rules);
  stockFixed->setPlaceholderText(QStringLiteral("留空为不改"));
  titleDropTerms = Make<QCheckBox>(QStringLiteral("titleDropTerms"), QStringLiteral("标题去掉极限词"), rules);
  titleDropTerms->setToolTip(QStringLiteral(
      "生成时从标题里去掉广告法禁用的极限词（最佳、第一、顶级……），词表可在数据文件夹的banned_words.txt里增减"));
  rulesGrid->addWidget(titleDropTerms, 4, 0, 1, 4);
  rulesGrid->setColumnStretch(1, 1);
  rulesGrid->setColumnStretch(3, 1);
  return rules;
}

QGroupBox* SettingsPageWidget::OutputGroup(QWidget* parent) {
  auto* output = new QGroupBox(QStringLiteral("生成选项"), parent);
  version4 = Make<QRadioButton>(QStringLiteral("单选框1"), QStringLiteral("生成淘宝助理4.X数据"), output);
  version5 = Make<QRadioButton>(QStringLiteral("单选框2"), QStringLiteral("生成淘宝助理5.X数据"), output);
  versionNative =
      Make<QRadioButton>(QStringLiteral("versionNative"), QStringLiteral("生成淘宝助理5.X原生格式数据"), output);
  versionNative->setToolTip(QStringLiteral("淘宝助理5.X自己导出的格式（UTF-16，制表符分隔），5.X读回最完整"));
  versionGroup_ = new QButtonGroup(this);
  versionGroup_->addButton(version4);
  versionGroup_->addButton(version5);
  versionGroup_->addButton(versionNative);
  auto* outputRow = new QHBoxLayout(output);
  outputRow->addWidget(version4);
  outputRow->addWidget(version5);
  outputRow->addWidget(versionNative);
  outputRow->addStretch();
  return output;
}

// The page in its one tab, scrolled, with "保存配置" below it.
void SettingsPageWidget::PlaceInTabs(QWidget* inner) {
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("设置选择夹"));
  pageTabs = tabs;
  // The page scrolls rather than making the window taller than its 700 pixels.
  auto* scroller = new QScrollArea;
  scroller->setWidget(inner);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  // The buttons stay below the scrolled part, in view at any window size.
  auto* settingsTab = new QWidget(tabs);
  saveButton = Make<QPushButton>(QStringLiteral("保存配置"), QStringLiteral("保存配置"), settingsTab);
  saveButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 4, 6, 4);
  buttons->addStretch();
  buttons->addWidget(saveButton);
  auto* tabColumn = new QVBoxLayout(settingsTab);
  tabColumn->setContentsMargins(0, 0, 0, 0);
  tabColumn->setSpacing(0);
  tabColumn->addWidget(scroller, 1);
  tabColumn->addLayout(buttons);
  tabs->addTab(settingsTab, QStringLiteral("宝贝采集设置"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->addWidget(tabs);
}

// Every control hands its change to the page at once.
void SettingsPageWidget::ConnectControls() {
  for (QCheckBox* box : {downloadPictures, taobaoSpaceOnly, customSalesProperties, removeSalesProperties, removeAliases,
                         removePromotionTables, titleDropTerms})
    connect(box, &QCheckBox::toggled, this, &SettingsPageWidget::OnControlChanged);
  for (QRadioButton* button : {keepLinks, removeLinks, replaceLinks, version4, version5, versionNative})
    connect(button, &QRadioButton::toggled, this, &SettingsPageWidget::OnControlChanged);
  connect(failureChoice, &QComboBox::currentIndexChanged, this, &SettingsPageWidget::OnControlChanged);
  connect(priceRound, &QComboBox::currentIndexChanged, this, &SettingsPageWidget::OnControlChanged);
  for (QLineEdit* box :
       {replacementLink, priceFactor, priceAdd, titleReplace, titlePrefix, titleSuffix, titleMaxBytes, stockFixed})
    connect(box, &QLineEdit::textChanged, this, &SettingsPageWidget::OnControlChanged);
}

void SettingsPageWidget::Show(const desktop::SettingsFields& fields) {
  showing_ = true;
  const auto choose = [](QButtonGroup& group, const std::initializer_list<QRadioButton*>& buttons, int index) {
    QAbstractButton* checked = nullptr;
    if (index >= 0 && index < static_cast<int>(buttons.size())) checked = *(buttons.begin() + index);
    CheckOnly(group, checked);
  };
  downloadPictures->setChecked(fields.downloadPictures);
  taobaoSpaceOnly->setChecked(fields.taobaoSpaceOnly);
  taobaoSpaceOnly->setEnabled(fields.taobaoSpaceOnlyEnabled);
  failureChoice->setCurrentIndex(fields.pictureFailure);
  choose(*linkGroup_, {keepLinks, removeLinks, replaceLinks}, fields.linkHandling);
  replacementLink->setText(QString::fromStdString(fields.replacementLink));
  customSalesProperties->setChecked(fields.customSalesProperties);
  removeSalesProperties->setChecked(fields.removeSalesProperties);
  removeAliases->setChecked(fields.removeAliases);
  removePromotionTables->setChecked(fields.removePromotionTables);
  priceFactor->setText(QString::fromStdString(fields.priceFactor));
  priceAdd->setText(QString::fromStdString(fields.priceAdd));
  priceRound->setCurrentIndex(fields.priceRound);
  titleReplace->setText(QString::fromStdString(fields.titleReplace));
  titlePrefix->setText(QString::fromStdString(fields.titlePrefix));
  titleSuffix->setText(QString::fromStdString(fields.titleSuffix));
  titleMaxBytes->setText(QString::fromStdString(fields.titleMaxBytes));
  stockFixed->setText(QString::fromStdString(fields.stockFixed));
  titleDropTerms->setChecked(fields.titleDropTerms);
  choose(*versionGroup_, {version4, version5, versionNative}, fields.layout);
  showing_ = false;
}

desktop::SettingsFields SettingsPageWidget::Fields() const {
  desktop::SettingsFields fields;
  fields.downloadPictures = downloadPictures->isChecked();
  fields.taobaoSpaceOnly = taobaoSpaceOnly->isChecked();
  fields.taobaoSpaceOnlyEnabled = taobaoSpaceOnly->isEnabled();
  fields.pictureFailure = failureChoice->currentIndex();
  fields.linkHandling = keepLinks->isChecked() ? 0 : removeLinks->isChecked() ? 1 : replaceLinks->isChecked() ? 2 : -1;
  fields.replacementLink = replacementLink->text().toStdString();
  fields.customSalesProperties = customSalesProperties->isChecked();
  fields.removeSalesProperties = removeSalesProperties->isChecked();
  fields.removeAliases = removeAliases->isChecked();
  fields.removePromotionTables = removePromotionTables->isChecked();
  fields.priceFactor = priceFactor->text().toStdString();
  fields.priceAdd = priceAdd->text().toStdString();
  fields.priceRound = priceRound->currentIndex();
  fields.titleReplace = titleReplace->text().toStdString();
  fields.titlePrefix = titlePrefix->text().toStdString();
  fields.titleSuffix = titleSuffix->text().toStdString();
  fields.titleMaxBytes = titleMaxBytes->text().toStdString();
  fields.stockFixed = stockFixed->text().toStdString();
  fields.titleDropTerms = titleDropTerms->isChecked();
  fields.layout = version4->isChecked() ? 0 : versionNative->isChecked() ? 2 : 1;
  return fields;
}

void SettingsPageWidget::OnControlChanged() {
  if (!showing_) emit changed();
}

}  // namespace vendral::gui
