#include "gui/main_window/mode_table.h"

namespace vendral::gui {

const std::array<ModeAction, 6>& ModeActions() {
  static const std::array<ModeAction, 6> actions = {{
      {1, QStringLiteral("单个采集"), QStringLiteral("单个采集"), collect::CollectMode::SingleItem, true,
       QStringLiteral("【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个"),
       QStringLiteral("宝贝地址："), ModeTab::Collect, QStringLiteral("请输入宝贝地址"), false},
      {2, QStringLiteral("列表采集"), QStringLiteral("列表采集"), collect::CollectMode::Category, true,
       QStringLiteral("【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集"),
       QStringLiteral("列表地址："), ModeTab::Collect, QStringLiteral("请输入列表地址"), false},
      {3, QStringLiteral("店铺采集"), QStringLiteral("店铺采集"), collect::CollectMode::Shop, true,
       QStringLiteral("【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集"),
       QStringLiteral("店铺地址："), ModeTab::Collect, QStringLiteral("请输入店铺地址"), false},
      {4, QStringLiteral("下载配置"), QStringLiteral("下载配置"), std::nullopt, true,
       QStringLiteral("可以对采集的一些信息进行设置"), QString(), ModeTab::Settings, QString(), false},
      {5, QStringLiteral("使用帮助"), QStringLiteral("帮助"), std::nullopt, true,
       QStringLiteral("【使用帮助】 查看三种采集模式的用法、数据包的上传方法和常见问题的解决办法"), QString(),
       ModeTab::Help, QString(), false},
      {6, QStringLiteral("退出系统"), QStringLiteral("退出"), std::nullopt, false, QString(), QString(),
       ModeTab::Unchanged, QString(), true},
  }};
  return actions;
}

const ModeAction* FindModeAction(int number) {
  for (const ModeAction& action : ModeActions())
    if (action.number == number) return &action;
  return nullptr;
}

QString PlaceholderForMode(collect::CollectMode collectMode) {
  for (const ModeAction& action : ModeActions())
    if (action.collectMode == collectMode) return action.placeholder;
  return ModeActions()[0].placeholder;
}

bool IsAddressPlaceholder(const QString& text) {
  for (const ModeAction& action : ModeActions())
    if (!action.placeholder.isEmpty() && action.placeholder == text) return true;
  return false;
}

}  // namespace vendral::gui
