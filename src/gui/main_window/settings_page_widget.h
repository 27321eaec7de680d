#pragma once

#include <QString>
#include <QWidget>

#include "app/app_state.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vendral::gui {

class Dialogs;

// The "配置" tab with its sub-tab "宝贝采集设置". Its controls are the live settings: every change is
// handed to LiveSettings at once, so a run reads the page as it stands; the options file is read
// at start-up and written only by "保存配置".
class SettingsPageWidget final : public QWidget {
  Q_OBJECT

 public:
  SettingsPageWidget(app::LiveSettings& settings, Dialogs& dialogs, QString optionsPath, QWidget* parent = nullptr);

  // Reads the options file (defaults when it is missing) into the controls and the mirrors.
  void LoadSettings();
  // "保存配置": writes the controls key by key and shows how the save ended.
  void SaveSettings();

  void ShowPage(const package::GenerationSettings& page);
  package::GenerationSettings CurrentPage() const;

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

 private:
  void PublishPage();

  app::LiveSettings& settings_;
  Dialogs& dialogs_;
  QString optionsPath_;
  QButtonGroup* linkGroup_;
  QButtonGroup* versionGroup_;
  bool showing_ = false;  // set while ShowPage fills the controls
};

}  // namespace vendral::gui
