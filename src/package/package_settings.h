#pragma once

#include <optional>
#include <string>

namespace vendral::package {

// The "配置" page's controls as plain data: what the window shows and what a run reads live. Texts
// are GBK. A choice that the file's value could not map leaves the control with nothing chosen.
struct SettingsPage {
  bool downloadDescriptionPictures = true;  // 选择框6 "下载描述图片"
  bool taobaoSpaceOnly = false;             // 选择框7 "只下载淘宝空间图片"
  bool taobaoSpaceOnlyEnabled = true;       // 选择框7 is disabled when 选择框6 loads unchecked
  std::optional<int> failureChoice = 3;     // 组合框1: 1 保持不变, 2 删除图片, 3 重新下载 仍失败删除
  std::optional<int> hyperlinkChoice = 2;   // 单选框5 = 1 leave, 单选框4 = 2 remove, 单选框3 = 3 replace
  std::string replacementLink;              // 编辑框4
  bool customSalesProperties = false;       // 选择框1 "采集自定义销售属性" (steers nothing)
  bool removeSalesProperties = false;       // 选择框2 "去除销售属性"
  bool removeSalesPropertyAliases = false;  // 选择框3 "去除销售属性别名"
  bool removePromotionTables = false;       // 选择框4 "去除促销表格"
  bool version4 = false;                    // 单选框1 "生成淘宝助理4.X数据" (else 单选框2, 5.X)
  bool incompleteAsFailed = false;          // "数据不完整的宝贝算作失败": no row for an incomplete item
};

// The three settings mirrored in AppState.
struct SettingsMirrors {
  int pictureDownloadMode = 0;  // 0 none, 1 all, 2 only the marketplace's picture space
  int pictureFailureMode = 0;   // 1 keep, 2 delete, 3 retry then delete; 0 until loaded
  int packageVersion = 0;       // 4 or 5; 0 until loaded
};

// The page and its mirrors as one worker reads them at one moment.
struct SettingsSnapshot {
  SettingsPage page;
  SettingsMirrors mirrors;
};

}  // namespace vendral::package
