#pragma once

#include <QString>
#include <QWidget>

#include "desktop/desktop_view.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vendral::gui {

// The "配置" tab with its sub-tab "宝贝采集设置": its controls, which the program fills (Show) and
// reads (Fields); `changed` says that the seller changed one. The page's buttons stand below the
// scrolled controls, always in view. Further sub-tabs ("应用密钥") are added to `pageTabs`.
class SettingsPageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsPageWidget(QWidget* parent = nullptr);

  void Show(const desktop::SettingsFields& fields);
  desktop::SettingsFields Fields() const;

  QCheckBox* downloadPictures;       // 选择框6
  QCheckBox* taobaoSpaceOnly;        // 选择框7
  QComboBox* failureChoice;          // 组合框1
  QRadioButton* keepLinks;           // 单选框5
  QRadioButton* removeLinks;         // 单选框4
  QRadioButton* replaceLinks;        // 单选框3
  QLineEdit* replacementLink;        // 编辑框4
  QCheckBox* customSalesProperties;  // 选择框1
  QCheckBox* removeSalesProperties;  // 选择框2
  QCheckBox* removeAliases;          // 选择框3
  QCheckBox* removePromotionTables;  // 选择框4
  QLineEdit* priceFactor;            // the seller's rules: price_factor
  QLineEdit* priceAdd;               // price_add
  QComboBox* priceRound;             // price_round: cent, yuan, nine
  QLineEdit* titleReplace;           // title_replace
  QLineEdit* titlePrefix;            // title_prefix
  QLineEdit* titleSuffix;            // title_suffix
  QLineEdit* titleMaxBytes;          // title_max_bytes
  QLineEdit* stockFixed;             // stock_fixed
  QCheckBox* titleDropTerms;         // title_drop_terms
  QRadioButton* version4;            // 单选框1
  QRadioButton* version5;            // 单选框2
  QRadioButton* versionNative;       // the native 5.x layout (SAVE/type 6)
  QPushButton* saveButton;           // 保存配置
  QTabWidget* pageTabs;              // 设置选择夹: "宝贝采集设置" and the pages added beside it

 signals:
  void changed();

 private:
  QGroupBox* PictureGroup(QWidget* parent);
  QGroupBox* LinkGroup(QWidget* parent);
  QGroupBox* SpecialGroup(QWidget* parent);
  QGroupBox* RulesGroup(QWidget* parent);
  QGroupBox* OutputGroup(QWidget* parent);
  void PlaceInTabs(QWidget* inner);
  void ConnectControls();
  void OnControlChanged();

  QButtonGroup* linkGroup_;
  QButtonGroup* versionGroup_;
  bool showing_ = false;  // set while ShowPage fills the controls
};

}  // namespace vendral::gui
