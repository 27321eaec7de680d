// The keyboard of the windows: every button and menu entry has an access key, none shared within a
// page, and each header action its Ctrl+digit.
#include "desktop/window_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "desktop/item_list_flow.h"
#include "desktop/mode_table.h"
#include "desktop/tray_rules.h"

namespace vendral::desktoptest {
namespace {

TEST(WindowKeys, CaptionsCarryTheirKeyAsWindowsWritesIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"添加到列表", "添加到列表(&A)"},
      {"3", "&3"},
      {"生成数据包", "生成数据包(&G)"},
      {"确定", "确定"},  // Enter's button needs no key of its own
      {"", ""},
  };
  for (const auto& [caption, shown] : cases) {
    EXPECT_EQ(desktop::WithAccessKey(caption), shown) << caption;
    EXPECT_EQ(desktop::WithoutAccessKey(desktop::WithAccessKey(caption)), caption) << caption;
  }
  EXPECT_EQ(desktop::WithAccessKey("首页", '1'), "首页(&1)");
  EXPECT_EQ(desktop::WithoutAccessKey("A&B"), "AB");
}

// Each page of a window, as the seller meets it: every caption has a key and no two share one (the
// dialog manager would press the first and leave the other out of reach).
TEST(WindowKeys, EachPageHasItsOwnKeys) {
  std::vector<std::string> header, menu;
  for (const desktop::ModeAction& action : desktop::ModeActions()) header.push_back(action.headerText);
  for (const desktop::MenuEntry& entry : desktop::FunctionMenu(true)) menu.push_back(entry.text);
  // The header stands above every page, so each page's keys are checked together with it.
  const std::map<std::string, std::vector<std::string>> pages = {
      {"menu", menu},
      {"collect",
       {"添加到列表", "3", "更改", "删除", "清空", "导入列表", "导出列表", "生成数据包", "暂停", "停止", "复制结果",
        "功能菜单"}},
      {"settings", {"保存配置", "功能菜单"}},
      {"stop question", {"是", "否"}},
      {"completion",
       {"打开生成数据包的文件夹", "查看上传教程及解决上传中的问题", "点击查看为什么会失败！", "检查数据包"}},
      {"tray", {desktop::kTrayShowEntry, desktop::kTrayExitEntry}},
  };
  for (const auto& [page, captions] : pages) {
    std::vector<std::string> all = captions;
    if (page == "collect" || page == "settings") all.insert(all.end(), header.begin(), header.end());
    std::map<char, std::string> taken;
    for (const std::string& caption : all) {
      const char key = desktop::AccessKeyOf(caption);
      EXPECT_NE(key, 0) << page << ": " << caption;
      const auto [at, fresh] = taken.emplace(key, caption);
      EXPECT_TRUE(fresh) << page << ": " << caption << " and " << at->second << " share " << key;
    }
  }
  // The pause button keeps its key when its caption changes.
  EXPECT_EQ(desktop::AccessKeyOf("暂停"), desktop::AccessKeyOf("继续"));
}

TEST(WindowKeys, CtrlDigitChoosesEachHeaderAction) {
  for (const desktop::ModeAction& action : desktop::ModeActions())
    EXPECT_EQ(desktop::ActionShortcutText(action.number), "Ctrl+" + std::to_string(action.number));
  EXPECT_EQ(desktop::ActionShortcutText(0), "");
  EXPECT_EQ(desktop::ActionShortcutText(7), "");
}

}  // namespace
}  // namespace vendral::desktoptest
