#pragma once

#include <functional>

#include "desktop/desktop_view.h"
#include "win32/dialog_page.h"

namespace vendral::win32 {

// The sub-page "宝贝采集设置" of the "配置" tab, with the captions of the Linux window: the groups
// "宝贝图片选项", "去除超链选项", "特殊选项", "价格、标题与库存规则" and "生成选项". It scrolls when its
// place is shorter than it. The program fills it (Show) and reads it (Fields); `changed` says that
// the seller changed a control.
class CollectSettingsPage final : public DialogPage {
 public:
  explicit CollectSettingsPage(std::function<void()> changed);

  void Show(const desktop::SettingsFields& fields);
  desktop::SettingsFields Fields() const;
  void Command(int id, int notification, HWND control) override;

 protected:
  DialogForm Template() const override;
  void Bind() override;

 private:
  enum Id : int {
    kDownloadPictures = 351,  // 选择框6
    kTaobaoSpaceOnly,         // 选择框7
    kFailureChoice,           // 组合框1
    kKeepLinks,               // 单选框5
    kRemoveLinks,             // 单选框4
    kReplaceLinks,            // 单选框3
    kReplacementLink,         // 编辑框4
    kCustomSalesProperties,   // 选择框1
    kRemoveSalesProperties,   // 选择框2
    kRemoveAliases,           // 选择框3
    kRemovePromotionTables,   // 选择框4
    kPriceFactor,
    kPriceAdd,
    kPriceRound,
    kTitleReplace,
    kTitlePrefix,
    kTitleSuffix,
    kTitleMaxBytes,
    kStockFixed,
    kTitleDropTerms,
    kVersion4,       // 单选框1
    kVersion5,       // 单选框2
    kVersionNative,  // the native 5.x layout
    kFirstLabel = 400,
  };

  bool Checked(int id) const;

  std::function<void()> changed_;
  bool showing_ = false;  // set while Show fills the controls
};

}  // namespace vendral::win32
