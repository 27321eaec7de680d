#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "desktop/desktop_view.h"
#include "win32/small_window.h"

namespace vendral::win32 {

// The controls of the sub-tab "宝贝采集设置" of the "配置" tab, with the captions of the Linux window:
// the groups "宝贝图片选项", "去除超链选项", "特殊选项", "价格、标题与库存规则" and "生成选项". They sit on
// a panel of their own that scrolls when the page is shorter than they are. The program fills them
// (Show) and reads them (Fields); `changed` says that the seller changed one.
class SettingsPanel {
 public:
  SettingsPanel(HWND parent, const WindowLook& look, std::function<void()> changed);
  ~SettingsPanel();
  SettingsPanel(const SettingsPanel&) = delete;
  SettingsPanel& operator=(const SettingsPanel&) = delete;

  HWND Handle() const { return panel_; }
  void Show(const desktop::SettingsFields& fields);
  desktop::SettingsFields Fields() const;
  // Places the panel; it scrolls when `height` is less than its controls need.
  void Place(int x, int y, int width, int height);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HWND Add(const wchar_t* className, const char* text, DWORD style, int id, int x, int y, int w, int h);
  void Build();
  void ScrollTo(int position);
  int Scale(int value) const { return ::MulDiv(value, static_cast<int>(look_.dpi), 96); }
  bool Checked(HWND button) const;

  WindowLook look_;
  std::function<void()> changed_;
  HWND panel_ = nullptr;
  int contentHeight_ = 0;  // in pixels
  int scrolled_ = 0;       // pixels scrolled down
  bool showing_ = false;   // set while Show fills the controls

  HWND downloadPictures_ = nullptr;       // 选择框6
  HWND taobaoSpaceOnly_ = nullptr;        // 选择框7
  HWND failureChoice_ = nullptr;          // 组合框1
  HWND keepLinks_ = nullptr;              // 单选框5
  HWND removeLinks_ = nullptr;            // 单选框4
  HWND replaceLinks_ = nullptr;           // 单选框3
  HWND replacementLink_ = nullptr;        // 编辑框4
  HWND customSalesProperties_ = nullptr;  // 选择框1
  HWND removeSalesProperties_ = nullptr;  // 选择框2
  HWND removeAliases_ = nullptr;          // 选择框3
  HWND removePromotionTables_ = nullptr;  // 选择框4
  HWND priceFactor_ = nullptr;
  HWND priceAdd_ = nullptr;
  HWND priceRound_ = nullptr;
  HWND titleReplace_ = nullptr;
  HWND titlePrefix_ = nullptr;
  HWND titleSuffix_ = nullptr;
  HWND titleMaxBytes_ = nullptr;
  HWND stockFixed_ = nullptr;
  HWND titleDropTerms_ = nullptr;
  HWND version4_ = nullptr;       // 单选框1
  HWND version5_ = nullptr;       // 单选框2
  HWND versionNative_ = nullptr;  // the native 5.x layout
};

}  // namespace vendral::win32
