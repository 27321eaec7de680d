#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win32/collect_settings_page.h"
#include "win32/dialog_page.h"

namespace vendral::win32 {

// The "配置" tab: a row of sub-tabs over their sub-pages, and "保存配置" below them while the sub-page
// in front is "宝贝采集设置". A sub-page is a DialogPage of its own (one template and one small class);
// AddSubPage puts another beside it.
class ConfigPage final : public DialogPage {
 public:
  explicit ConfigPage(std::function<void()> settingsChanged, std::function<void()> saveClicked);

  CollectSettingsPage& CollectSettings() { return *collectSettings_; }
  // Adds a sub-page under its tab `caption` (made at once when the page exists); `savesSettings`:
  // "保存配置" shows beside it.
  void AddSubPage(const std::string& caption, std::unique_ptr<DialogPage> page, bool savesSettings);
  void ShowSubPage(int index);

  void Command(int id, int notification, HWND control) override;
  void ChangeLook(const WindowLook& look, const DialogUnits& units) override;

 protected:
  DialogForm Template() const override;
  void Bind() override;
  void Arranged(SIZE client) override;
  LRESULT Notify(const NMHDR& header) override;

 private:
  enum Id : int { kSubTabs = 301, kSave };
  struct SubPage {
    std::string caption;
    std::unique_ptr<DialogPage> page;
    bool savesSettings;
  };

  void MakeSubPage(size_t index);

  std::function<void()> saveClicked_;
  CollectSettingsPage* collectSettings_ = nullptr;
  std::vector<SubPage> subPages_;
  int shown_ = 0;
};

}  // namespace vendral::win32
