#include "desktop/mode_table.h"

namespace vendral::desktop {

const std::array<ModeAction, 6>& ModeActions() {
  static const std::array<ModeAction, 6> actions = {{
      {1, "单个采集", "单个采集", collect::CollectMode::SingleItem, true,
       "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个", "宝贝地址：", Tab::Collect,
       "请输入宝贝地址", false},
      {2, "列表采集", "列表采集", collect::CollectMode::Category, true,
       "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集", "列表地址：", Tab::Collect,
       "请输入列表地址", false},
      {3, "店铺采集", "店铺采集", collect::CollectMode::Shop, true,
       "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集", "店铺地址：", Tab::Collect,
       "请输入店铺地址", false},
      {4, "下载配置", "下载配置", std::nullopt, true, "可以对采集的一些信息进行设置", "", Tab::Settings, "", false},
      {5, "使用帮助", "帮助", std::nullopt, true,
       "【使用帮助】 查看三种采集模式的用法、数据包的上传方法和常见问题的解决办法", "", Tab::Help, "", false},
      {6, "退出系统", "退出", std::nullopt, false, "", "", std::nullopt, "", true},
  }};
  return actions;
}

const ModeAction* FindModeAction(int number) {
  for (const ModeAction& action : ModeActions())
    if (action.number == number) return &action;
  return nullptr;
}

std::vector<MenuEntry> FunctionMenu(bool logHasFolder) {
  std::vector<MenuEntry> entries;
  for (const ModeAction& action : ModeActions()) {
    if (action.opensExitConfirm && logHasFolder) entries.push_back({"打开操作记录文件夹", 0});
    entries.push_back({action.menuText, action.number});
  }
  return entries;
}

const std::string& PlaceholderForMode(collect::CollectMode collectMode) {
  for (const ModeAction& action : ModeActions())
    if (action.collectMode == collectMode) return action.placeholder;
  return ModeActions()[0].placeholder;
}

bool IsAddressPlaceholder(const std::string& text) {
  for (const ModeAction& action : ModeActions())
    if (!action.placeholder.empty() && action.placeholder == text) return true;
  return false;
}

}  // namespace vendral::desktop
