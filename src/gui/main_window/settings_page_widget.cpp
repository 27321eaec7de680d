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

#include <algorithm>
#include <iterator>

#include "app/options_file.h"
#include "gui/common/dialogs.h"
#include "gui/common/qt_text.h"
#include "text/gbk_codec.h"

namespace vendral::gui {
namespace {

// The caption of each rule's control, as the refusal names it.
QString RuleCaption(package::RuleField field) {
  switch (field) {
    case package::RuleField::PriceFactor:
      return QStringLiteral("价格倍数");
    case package::RuleField::PriceAdd:
      return QStringLiteral("价格加减");
    case package::RuleField::PriceRound:
      return QStringLiteral("价格取整");
    case package::RuleField::TitleReplace:
      return QStringLiteral("标题替换");
    case package::RuleField::TitleMaxBytes:
      return QStringLiteral("标题最多字节");
    case package::RuleField::StockFixed:
      return QStringLiteral("统一库存");
    case package::RuleField::TitleDropTerms:
      return QStringLiteral("标题去掉极限词");
  }
  return {};
}

// The stored values of the rounding choices, in the order of the list.
constexpr const char* kRoundings[] = {"cent", "yuan", "nine"};

QString SaveOutcomeText(app::SaveOutcome outcome, const package::GenerationSettings& page) {
  switch (outcome) {
    case app::SaveOutcome::Saved:
      return QStringLiteral("已经保存！");
    case app::SaveOutcome::NoPictureFailureChoice:
      return QStringLiteral("请设置图片下载失败处理方式");
    case app::SaveOutcome::NoReplacementLink:
      return QStringLiteral("请填写待替换链接！");
    case app::SaveOutcome::UnreadableRule:
      if (const auto field = package::ReadSellerRules(page.rules).unreadable)
        return QStringLiteral("“%1”填写有误，请修改！（配置没有保存）").arg(RuleCaption(*field));
      break;
    case app::SaveOutcome::WriteFailed:
      break;
  }
  return QStringLiteral("配置文件写入失败！");
}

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

SettingsPageWidget::SettingsPageWidget(app::LiveSettings& settings, Dialogs& dialogs, QString optionsPath,
                                       QWidget* parent)
    : QWidget(parent), settings_(settings), dialogs_(dialogs), optionsPath_(std::move(optionsPath)) {
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("宝贝采集设置"));

  auto* pictures = new QGroupBox(QStringLiteral("宝贝图片选项"), inner);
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

  auto* links = new QGroupBox(QStringLiteral("去除超链选项"), inner);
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

  auto* special = new QGroupBox(QStringLiteral("特殊选项"), inner);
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

  // The seller's rules, applied to every row as it is built; empty boxes keep the copied values.
  auto* rules = new QGroupBox(QStringLiteral("价格、标题与库存规则"), inner);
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

  auto* output = new QGroupBox(QStringLiteral("生成选项"), inner);
  version4 = Make<QRadioButton>(QStringLiteral("单选框1"), QStringLiteral("生成淘宝助理4.X数据"), output);
  version5 = Make<QRadioButton>(QStringLiteral("单选框2"), QStringLiteral("生成淘宝助理5.X数据"), output);
  versionNative =
      Make<QRadioButton>(QStringLiteral("versionNative"), QStringLiteral("生成淘宝助理5.X原生格式数据"), output);
  versionNative->setToolTip(QStringLiteral("淘宝助理5.X自己导出的格式（UTF-16，制表符分隔），5.X读回最完整"));
  versionGroup_ = new QButtonGroup(this);
  versionGroup_->addButton(version4);
  versionGroup_->addButton(version5);
  versionGroup_->addButton(versionNative);
  saveButton = Make<QPushButton>(QStringLiteral("保存配置"), QStringLiteral("保存配置"), output);
  saveButton->setAutoDefault(false);
  auto* outputRow = new QHBoxLayout(output);
  outputRow->addWidget(version4);
  outputRow->addWidget(version5);
  outputRow->addWidget(versionNative);
  outputRow->addStretch();
  outputRow->addWidget(saveButton);

  auto* column = new QVBoxLayout(inner);
  for (QGroupBox* group : {pictures, links, special, rules, output}) column->addWidget(group);
  column->addStretch();

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("设置选择夹"));
  // The page scrolls rather than making the window taller than its 700 pixels.
  auto* scroller = new QScrollArea(tabs);
  scroller->setWidget(inner);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  tabs->addTab(scroller, QStringLiteral("宝贝采集设置"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->addWidget(tabs);

  for (QCheckBox* box : {downloadPictures, taobaoSpaceOnly, customSalesProperties, removeSalesProperties, removeAliases,
                         removePromotionTables, titleDropTerms})
    connect(box, &QCheckBox::toggled, this, &SettingsPageWidget::PublishPage);
  for (QRadioButton* button : {keepLinks, removeLinks, replaceLinks, version4, version5, versionNative})
    connect(button, &QRadioButton::toggled, this, &SettingsPageWidget::PublishPage);
  connect(failureChoice, &QComboBox::currentIndexChanged, this, &SettingsPageWidget::PublishPage);
  connect(priceRound, &QComboBox::currentIndexChanged, this, &SettingsPageWidget::PublishPage);
  for (QLineEdit* box :
       {replacementLink, priceFactor, priceAdd, titleReplace, titlePrefix, titleSuffix, titleMaxBytes, stockFixed})
    connect(box, &QLineEdit::textChanged, this, &SettingsPageWidget::PublishPage);
  connect(saveButton, &QPushButton::clicked, this, &SettingsPageWidget::SaveSettings);
  ShowPage(settings_.Get().page);
}

void SettingsPageWidget::LoadSettings() {
  settings_.Load(ToFileName(optionsPath_));
  ShowPage(settings_.Get().page);
}

void SettingsPageWidget::SaveSettings() {
  settings_.SetPage(CurrentPage());
  const app::SaveOutcome outcome = settings_.Save(app::IniFileWriter(ToFileName(optionsPath_)));
  dialogs_.ShowMessage(this, SaveOutcomeText(outcome, settings_.Get().page), QStringLiteral("提示"));
}

void SettingsPageWidget::ShowPage(const package::GenerationSettings& page) {
  showing_ = true;
  downloadPictures->setChecked(page.downloadDescriptionPictures);
  taobaoSpaceOnly->setChecked(page.taobaoSpaceOnly);
  taobaoSpaceOnly->setEnabled(page.taobaoSpaceOnlyEnabled);
  // The list's entries stand in the order of the stored values 1..3.
  failureChoice->setCurrentIndex(page.pictureFailure ? static_cast<int>(*page.pictureFailure) - 1 : -1);
  QRadioButton* link = nullptr;
  if (page.linkHandling == package::LinkHandling::Leave) link = keepLinks;
  if (page.linkHandling == package::LinkHandling::Remove) link = removeLinks;
  if (page.linkHandling == package::LinkHandling::Replace) link = replaceLinks;
  CheckOnly(*linkGroup_, link);
  replacementLink->setText(FromGbk(page.replacementLink));
  customSalesProperties->setChecked(page.customSalesProperties);
  removeSalesProperties->setChecked(page.removeSalesProperties);
  removeAliases->setChecked(page.removeSalesPropertyAliases);
  removePromotionTables->setChecked(page.removePromotionTables);
  priceFactor->setText(FromGbk(page.rules.priceFactor));
  priceAdd->setText(FromGbk(page.rules.priceAdd));
  // An empty rounding is the default; one the list does not hold shows nothing chosen (saving names it).
  const auto rounding = std::find(std::begin(kRoundings), std::end(kRoundings),
                                  page.rules.priceRound.empty() ? std::string("cent") : page.rules.priceRound);
  priceRound->setCurrentIndex(rounding == std::end(kRoundings) ? -1
                                                               : static_cast<int>(rounding - std::begin(kRoundings)));
  titleReplace->setText(FromGbk(page.rules.titleReplace));
  titlePrefix->setText(FromGbk(page.rules.titlePrefix));
  titleSuffix->setText(FromGbk(page.rules.titleSuffix));
  titleMaxBytes->setText(FromGbk(page.rules.titleMaxBytes));
  stockFixed->setText(FromGbk(page.rules.stockFixed));
  titleDropTerms->setChecked(text::TrimBlanks(page.rules.titleDropTerms) == "1");
  QRadioButton* version = version5;
  if (page.layout == package::PackageLayout::Version4) version = version4;
  if (page.layout == package::PackageLayout::Version5Native) version = versionNative;
  CheckOnly(*versionGroup_, version);
  showing_ = false;
  PublishPage();
}

package::GenerationSettings SettingsPageWidget::CurrentPage() const {
  // Settings without a control on the page (the strict choice) keep their loaded value.
  package::GenerationSettings page = settings_.Get().page;
  page.downloadDescriptionPictures = downloadPictures->isChecked();
  page.taobaoSpaceOnly = taobaoSpaceOnly->isChecked();
  page.taobaoSpaceOnlyEnabled = taobaoSpaceOnly->isEnabled();
  page.pictureFailure =
      failureChoice->currentIndex() >= 0
          ? std::optional(static_cast<package::PictureFailureHandling>(failureChoice->currentIndex() + 1))
          : std::nullopt;
  page.linkHandling = keepLinks->isChecked()      ? std::optional(package::LinkHandling::Leave)
                      : removeLinks->isChecked()  ? std::optional(package::LinkHandling::Remove)
                      : replaceLinks->isChecked() ? std::optional(package::LinkHandling::Replace)
                                                  : std::nullopt;
  page.replacementLink = ToGbk(replacementLink->text());
  page.customSalesProperties = customSalesProperties->isChecked();
  page.removeSalesProperties = removeSalesProperties->isChecked();
  page.removeSalesPropertyAliases = removeAliases->isChecked();
  page.removePromotionTables = removePromotionTables->isChecked();
  page.rules.priceFactor = ToGbk(priceFactor->text());
  page.rules.priceAdd = ToGbk(priceAdd->text());
  // Nothing chosen keeps the loaded text, which saving refuses.
  if (priceRound->currentIndex() >= 0) page.rules.priceRound = kRoundings[priceRound->currentIndex()];
  page.rules.titleReplace = ToGbk(titleReplace->text());
  page.rules.titlePrefix = ToGbk(titlePrefix->text());
  page.rules.titleSuffix = ToGbk(titleSuffix->text());
  page.rules.titleMaxBytes = ToGbk(titleMaxBytes->text());
  page.rules.stockFixed = ToGbk(stockFixed->text());
  // The loaded text stays while the box shows it (an unreadable one is then named on saving).
  const bool loadedOn = text::TrimBlanks(page.rules.titleDropTerms) == "1";
  if (titleDropTerms->isChecked() != loadedOn) page.rules.titleDropTerms = titleDropTerms->isChecked() ? "1" : "0";
  page.layout = version4->isChecked()        ? package::PackageLayout::Version4
                : versionNative->isChecked() ? package::PackageLayout::Version5Native
                                             : package::PackageLayout::Version5;
  return page;
}

void SettingsPageWidget::PublishPage() {
  if (!showing_) settings_.SetPage(CurrentPage());
}

}  // namespace vendral::gui
