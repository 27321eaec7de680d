/*
 * Builds the configuration tab as a dialog page that hosts child dialog pages under a tab control,
 * with the save button shown only while a sub-page that asks for it is in front. The constructor
 * registers the collection-settings sub-page first, so it is index 0. Bind then creates every
 * registered sub-page as a child of this page and brings the first forward. Choosing a tab goes
 * through Notify to ShowSubPage, which shows one sub-page, sets the save button and calls Arranged
 * to fit every sub-page between the tab row and the save button's row.
 */
#include "win32/config_page.h"

#include "desktop/window_keys.h"
#include "win32/wide_text.h"

namespace vendral::win32 {

ConfigPage::ConfigPage(std::function<void()> settingsChanged, std::function<void()> saveClicked)
    : saveClicked_(std::move(saveClicked)) {
  // The raw pointer is taken before ownership moves into subPages_; the object behind a unique_ptr
  // keeps its address when the vector grows, so CollectSettings stays valid.
  auto collect = std::make_unique<CollectSettingsPage>(std::move(settingsChanged));
  collectSettings_ = collect.get();
  subPages_.push_back({"宝贝采集设置", std::move(collect), true});
}

// The save button's place and anchor here are repeated in Arranged, which measures the sub-page
// area against it, so both must change together.
DialogForm ConfigPage::Template() const {
  DialogForm form;
  form.width = 386;
  form.height = 246;
  form.items = {
      {WC_TABCONTROLW, "", kSubTabs, WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS, {2, 2, 381, 14}, kAnchorWide},
      {L"BUTTON",
       desktop::WithAccessKey("保存配置"),
       kSave,
       WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
       {326, 229, 57, 15},
       kAnchorBottomRight},
  };
  return form;
}

void ConfigPage::Bind() {
  for (size_t i = 0; i < subPages_.size(); ++i) MakeSubPage(i);
  ShowSubPage(0);
}

void ConfigPage::MakeSubPage(size_t index) {
  SubPage& sub = subPages_[index];
  // The wide caption must live until TCM_INSERTITEMW returns, since the item only points at its
  // buffer.
  std::wstring name = Wide(sub.caption);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = name.data();
  ::SendMessageW(Item(kSubTabs), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
  // Each sub-page is a child of this page, made in the same font and units.
  sub.page->Create(Handle(), Look(), Layout().Units());
  // In tab order right after the row of tabs, before "保存配置".
  ::SetWindowPos(sub.page->Handle(), Item(kSubTabs), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ConfigPage::AddSubPage(const std::string& caption, std::unique_ptr<DialogPage> page, bool savesSettings) {
  subPages_.push_back({caption, std::move(page), savesSettings});
  // Before Bind there is no window yet; Bind will create this sub-page together with the others.
  if (Handle() == nullptr) return;
  MakeSubPage(subPages_.size() - 1);
  // Re-showing the current sub-page hides the new one, places it and keeps the save button right
  // for the page in front.
  ShowSubPage(shown_);
}

void ConfigPage::ShowSubPage(int index) {
  // An out-of-range index is ignored, including the -1 that TCM_GETCURSEL returns when no tab is
  // selected.
  if (index < 0 || index >= static_cast<int>(subPages_.size())) return;
  shown_ = index;
  ::SendMessageW(Item(kSubTabs), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  for (size_t i = 0; i < subPages_.size(); ++i) subPages_[i].page->Show(static_cast<int>(i) == index);
  ::ShowWindow(Item(kSave), subPages_[static_cast<size_t>(index)].savesSettings ? SW_SHOW : SW_HIDE);
  RECT client{};
  ::GetClientRect(Handle(), &client);
  // A tab switch does not resize the page, so no WM_SIZE would come; Arranged is called directly
  // to place the shown sub-page.
  Arranged({client.right, client.bottom});
}

void ConfigPage::Arranged(SIZE client) {
  // The sub-pages fill the space between the row of tabs and the row of "保存配置".
  RECT tabs{};
  ::GetWindowRect(Item(kSubTabs), &tabs);
  ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&tabs), 2);
  RECT row{0, 0, 0, 0};
  ::SendMessageW(Item(kSubTabs), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  const RECT save = Layout().Area({326, 229, 57, 15}, kAnchorBottomRight, client);
  const int gap = PixelsDown(3, Layout().Units());
  // For example, with the tab control's top at 3, a row bottom of 20 and a gap of 5 pixels, the
  // sub-pages start at y 28 and end 5 pixels above the save button.
  const RECT area{tabs.left, tabs.top + row.bottom + gap, tabs.right, save.top - gap};
  for (SubPage& sub : subPages_) sub.page->Place(area);
}

void ConfigPage::ChangeLook(const WindowLook& look, const DialogUnits& units) {
  for (SubPage& sub : subPages_) sub.page->ChangeLook(look, units);
  DialogPage::ChangeLook(look, units);
}

LRESULT ConfigPage::Notify(const NMHDR& header) {
  if (header.idFrom == kSubTabs && header.code == TCN_SELCHANGE)
    ShowSubPage(static_cast<int>(::SendMessageW(Item(kSubTabs), TCM_GETCURSEL, 0, 0)));
  return 0;
}

void ConfigPage::Command(int id, int notification, HWND) {
  if (id == kSave && notification == BN_CLICKED && saveClicked_) saveClicked_();
}

}  // namespace vendral::win32
