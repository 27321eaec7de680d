#include "desktop/window_keys.h"

#include <array>
#include <utility>

namespace vendral::desktop {
namespace {

// One key per caption. The letters follow the captions' meaning in English where they can (A for
// add, G for generate), and stay apart within each page: the main window's header and menu, the
// collection page, the settings page, and each small window (the help page's row of pages is
// numbered by its window).
constexpr std::array<std::pair<std::string_view, char>, 31> kAccessKeys = {{
    // The header and "功能菜单" (the menu's texts of actions 5 and 6 are shorter than the header's).
    {"单个采集", 'I'},
    {"列表采集", 'L'},
    {"店铺采集", 'S'},
    {"下载配置", 'O'},
    {"使用帮助", 'H'},
    {"帮助", 'H'},
    {"退出系统", 'X'},
    {"退出", 'X'},
    {"打开操作记录文件夹", 'F'},
    {"功能菜单", 'F'},
    // The collection page.
    {"添加到列表", 'A'},
    {"3", '3'},
    {"更改", 'C'},
    {"删除", 'D'},
    {"清空", 'E'},
    {"导入列表", 'M'},
    {"导出列表", 'R'},
    {"生成数据包", 'G'},
    {"暂停", 'P'},
    {"继续", 'P'},
    {"停止", 'T'},
    {"复制结果", 'W'},
    // The settings page.
    {"保存配置", 'V'},
    // The small windows.
    {"是", 'Y'},
    {"否", 'N'},
    {"打开生成数据包的文件夹", 'O'},
    {"查看上传教程及解决上传中的问题", 'H'},
    {"点击查看为什么会失败！", 'W'},
    {"检查数据包", 'C'},
    {"显示主窗口", 'S'},
    {"退出程序", 'X'},
}};

}  // namespace

char AccessKeyOf(std::string_view caption) {
  for (const auto& [text, key] : kAccessKeys)
    if (text == caption) return key;
  return 0;
}

std::string WithAccessKey(std::string_view caption) {
  return WithAccessKey(caption, AccessKeyOf(caption));
}

std::string WithAccessKey(std::string_view caption, char key) {
  if (key == 0) return std::string(caption);
  if (caption.size() == 1 && caption[0] == key) return std::string("&") + key;
  return std::string(caption) + "(&" + key + ")";
}

std::string WithoutAccessKey(std::string_view caption) {
  std::string plain(caption);
  if (plain.size() >= 4 && plain.compare(plain.size() - 4, 2, "(&") == 0 && plain.back() == ')')
    plain.erase(plain.size() - 4);
  if (const size_t mark = plain.find('&'); mark != std::string::npos) plain.erase(mark, 1);
  return plain;
}

std::string ActionShortcutText(int number) {
  if (number < 1 || number > kActionShortcutCount) return {};
  return "Ctrl+" + std::to_string(number);
}

}  // namespace vendral::desktop
