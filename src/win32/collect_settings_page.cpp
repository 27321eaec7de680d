/*
 * Holds the collect-settings sub-page. Template builds frames, labels, check boxes, radio sets,
 * edit boxes and drop-down lists. Bind fills the drop-down lists, adds cue banners and turns off
 * visual styles on buttons. Show writes a desktop::SettingsFields into the controls, and Fields
 * reads one back. Command reports clicks, edit changes and selection changes through `changed`,
 * except while Show is filling the controls and showing_ is set. Drop-down indexes and radio
 * positions are the field values themselves, so the string order in Bind must match the numbers
 * Show and Fields use.
 */
#include "win32/collect_settings_page.h"

#include <uxtheme.h>

#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

void Check(HWND button, bool checked) {
  ::SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::string TextOf(HWND control) {
  // The same buffer pattern as on the collect page: one slot for the terminator, then cut to the
  // count actually copied.
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

void SetText(HWND control, const std::string& text) {
  ::SetWindowTextW(control, Wide(text).c_str());
}

}  // namespace

CollectSettingsPage::CollectSettingsPage(std::function<void()> changed) : changed_(std::move(changed)) {
  SetScrolls(true);
}

DialogForm CollectSettingsPage::Template() const {
  // Every control that is not a later radio button of its set starts a group, so that each set of
  // radio buttons ends where the next control begins. Buttons say when they take the focus, so that
  // one reached with Tab below the part in view is scrolled into it.
  constexpr DWORD kCheckBox = WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX | BS_NOTIFY;
  // kRadio has neither WS_TABSTOP nor WS_GROUP. Only the first radio of a set adds them, so the
  // rest join its group: Tab stops once per set, and arrow keys move within it.
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON | BS_NOTIFY;
  constexpr DWORD kBox = WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL;
  constexpr DWORD kChoice = WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST;
  constexpr DWORD kNote = WS_GROUP | SS_LEFT | SS_NOPREFIX;
  // Labels and frames take ids counting up from kFirstLabel: two for each group and one for each
  // note. The 22 of them take 400 to 421, above the control ids, which end at 373.
  int label = kFirstLabel;
  std::vector<DialogItem> items;
  const auto group = [&](const char* caption, int y, int height) {
    items.push_back({L"BUTTON", caption, label++, WS_GROUP | BS_GROUPBOX, {2, y, 368, height}, kAnchorWide});
    // The frame's caption again as a label over its own: a themed frame draws its caption in the
    // theme's colour whatever the tint, a label in the tint's readable one.
    items.push_back({L"STATIC", caption, label++, kNote, {6, y, TextWidth(caption), 9}});
  };
  const auto note = [&](const char* text, int x, int y, int width) {
    // A note's y is moved 2 dialog units down. The note at y 85 beside the replacement-link box is
    // placed at y 87.
    items.push_back({L"STATIC", text, label++, kNote, {x, y + 2, width, 9}});
  };
  const auto add = [&](const wchar_t* className, const char* text, int id, DWORD style, DialogRect place,
                       unsigned anchor = kAnchorTopLeft) {
    items.push_back({className, text, id, style, place, anchor});
  };

  group("宝贝图片选项", 2, 50);
  add(L"BUTTON", "下载描述图片", kDownloadPictures, kCheckBox, {8, 13, 72, 11});
  add(L"BUTTON", "只下载淘宝空间图片", kTaobaoSpaceOnly, kCheckBox, {82, 13, 94, 11});
  note("（只有“下载描述图片”选择时才有效）", 178, 13, 188);
  note("描述图片下载失败处理方式：", 8, 30, 106);
  // For a drop-down list, the template height is the height of the open list (90 units), not of
  // the closed box.
  add(L"COMBOBOX", "", kFailureChoice, kChoice, {116, 30, 96, 90});
  note("（建议选择带删除的选项）", 216, 30, 150);

  group("去除超链选项", 56, 48);
  // The first radio of its set, carrying the set's tab stop and group start.
  add(L"BUTTON", "不处理描述中的超链接", kKeepLinks, kRadio | WS_TABSTOP | WS_GROUP, {8, 67, 96, 11});
  add(L"BUTTON", "自动去除描述中超链接", kRemoveLinks, kRadio, {106, 67, 96, 11});
  add(L"BUTTON", "将描述中超链接替换为：", kReplaceLinks, kRadio, {204, 67, 110, 11});
  // The box names itself by the label before it, as a screen reader reads it.
  note("替换成的链接：", 8, 85, 58);
  add(L"EDIT", "", kReplacementLink, kBox, {68, 85, 298, 12}, kAnchorWide);

  group("特殊选项", 108, 68);
  add(L"BUTTON", "采集自定义销售属性（默认不勾选）", kCustomSalesProperties, kCheckBox, {8, 119, 358, 11}, kAnchorWide);
  add(L"BUTTON", "去除销售属性（默认不勾选，适用于天猫部分化妆品采集上传到C店的情况）", kRemoveSalesProperties,
      kCheckBox, {8, 132, 358, 11}, kAnchorWide);
  add(L"BUTTON", "去除销售属性别名（默认不勾选，适用于天猫部分汽车用品采集上传到C店的情况）", kRemoveAliases, kCheckBox,
      {8, 145, 358, 11}, kAnchorWide);
  add(L"BUTTON", "去除促销表格（默认不勾选，有时会将本来需要的内容去掉，请注意）", kRemovePromotionTables, kCheckBox,
      {8, 158, 358, 11}, kAnchorWide);

  // The seller's rules, applied to every row as it is built; empty boxes keep the copied values.
  group("价格、标题与库存规则", 180, 94);
  note("价格倍数：", 8, 192, 40);
  add(L"EDIT", "", kPriceFactor, kBox, {50, 192, 66, 12});
  note("价格加减：", 124, 192, 40);
  add(L"EDIT", "", kPriceAdd, kBox, {166, 192, 66, 12});
  note("价格取整：", 240, 192, 40);
  add(L"COMBOBOX", "", kPriceRound, kChoice, {282, 192, 84, 90});
  note("标题替换：", 8, 208, 40);
  add(L"EDIT", "", kTitleReplace, kBox, {50, 208, 316, 12}, kAnchorWide);
  note("标题前缀：", 8, 224, 54);
  add(L"EDIT", "", kTitlePrefix, kBox, {64, 224, 112, 12});
  note("标题后缀：", 184, 224, 42);
  add(L"EDIT", "", kTitleSuffix, kBox, {228, 224, 138, 12}, kAnchorWide);
  note("标题最多字节：", 8, 240, 54);
  add(L"EDIT", "", kTitleMaxBytes, kBox, {64, 240, 112, 12});
  note("统一库存：", 184, 240, 42);
  add(L"EDIT", "", kStockFixed, kBox, {228, 240, 138, 12}, kAnchorWide);
  add(L"BUTTON", "标题去掉极限词", kTitleDropTerms, kCheckBox, {8, 257, 120, 11});

  group("生成选项", 278, 30);
  add(L"BUTTON", "生成淘宝助理4.X数据", kVersion4, kRadio | WS_TABSTOP | WS_GROUP, {8, 291, 96, 11});
  add(L"BUTTON", "生成淘宝助理5.X数据", kVersion5, kRadio, {108, 291, 96, 11});
  add(L"BUTTON", "生成淘宝助理5.X原生格式数据", kVersionNative, kRadio, {208, 291, 140, 11});

  DialogForm form;
  form.width = 372;
  // The form's size in dialog units is what the page scrolls over when its space is shorter.
  form.height = 312;
  form.caption = "宝贝采集设置";
  form.items = std::move(items);
  return form;
}

void CollectSettingsPage::Bind() {
  // The strings' positions 0 to 2 are the pictureFailure values that Show selects and Fields
  // reads. The same holds for priceRound in the next loop.
  for (const char* item : {"保持不变", "删除图片", "重新下载 仍失败删除"})
    ::SendMessageW(Item(kFailureChoice), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  for (const char* item : {"保留到分", "取整到元", "尾数改为.90"})
    ::SendMessageW(Item(kPriceRound), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  // With FALSE, the hint shows only while the box is empty and unfocused. The hint is not the
  // box's text, so Fields still reads "" from an empty box.
  const auto hint = [this](int id, const char* text) {
    ::SendMessageW(Item(id), EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  };
  hint(kPriceFactor, "1");
  hint(kPriceAdd, "0");
  hint(kTitleReplace, "原词=新词||原词=新词（新词可空，即删除）");
  hint(kTitleMaxBytes, "0为不截断，淘宝限60");
  hint(kStockFixed, "留空为不改");
  // Visual styles draw the texts of check boxes, radio buttons and frames in the theme's colour,
  // whatever the tint; drawn without them they take the tint's readable colours. The frames lie
  // below the controls they hold, so that they never paint over them or over their caption's label.
  std::vector<HWND> frames;
  // The 16-character buffer holds "Button". A longer class name is cut short and fails the
  // comparison, which is case-insensitive.
  for (HWND child = ::GetWindow(Handle(), GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = {};
    ::GetClassNameW(child, name, static_cast<int>(std::size(name)));
    if (::lstrcmpiW(name, L"Button") != 0) continue;
    ::SetWindowTheme(child, L"", L"");
    // BS_TYPEMASK isolates the button's type from its other style bits, so only group boxes are
    // collected as frames.
    if ((::GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) frames.push_back(child);
  }
  // Frames are moved only after the walk, because moving a window in the z order during the
  // GW_HWNDNEXT walk would change which window comes next.
  for (HWND frame : frames) ::SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CollectSettingsPage::Command(int, int notification, HWND) {
  // BS_NOTIFY also makes buttons send BN_SETFOCUS and BN_KILLFOCUS; these are not in this test, so
  // focus moves report no change.
  const bool change = notification == BN_CLICKED || notification == EN_CHANGE || notification == CBN_SELCHANGE;
  if (change && !showing_ && changed_) changed_();
}

void CollectSettingsPage::Show(const desktop::SettingsFields& fields) {
  // SetWindowTextW on the edit boxes sends EN_CHANGE; showing_ keeps those from being reported as
  // the seller's changes.
  showing_ = true;
  Check(Item(kDownloadPictures), fields.downloadPictures);
  Check(Item(kTaobaoSpaceOnly), fields.taobaoSpaceOnly);
  ::EnableWindow(Item(kTaobaoSpaceOnly), fields.taobaoSpaceOnlyEnabled ? TRUE : FALSE);
  ::SendMessageW(Item(kFailureChoice), CB_SETCURSEL, static_cast<WPARAM>(fields.pictureFailure), 0);
  // For 0, 1 or 2, exactly one radio is checked. Any other value leaves all three unchecked, which
  // Fields reads back as -1.
  Check(Item(kKeepLinks), fields.linkHandling == 0);
  Check(Item(kRemoveLinks), fields.linkHandling == 1);
  Check(Item(kReplaceLinks), fields.linkHandling == 2);
  SetText(Item(kReplacementLink), fields.replacementLink);
  Check(Item(kCustomSalesProperties), fields.customSalesProperties);
  Check(Item(kRemoveSalesProperties), fields.removeSalesProperties);
  Check(Item(kRemoveAliases), fields.removeAliases);
  Check(Item(kRemovePromotionTables), fields.removePromotionTables);
  SetText(Item(kPriceFactor), fields.priceFactor);
  SetText(Item(kPriceAdd), fields.priceAdd);
  ::SendMessageW(Item(kPriceRound), CB_SETCURSEL, static_cast<WPARAM>(fields.priceRound), 0);
  SetText(Item(kTitleReplace), fields.titleReplace);
  SetText(Item(kTitlePrefix), fields.titlePrefix);
  SetText(Item(kTitleSuffix), fields.titleSuffix);
  SetText(Item(kTitleMaxBytes), fields.titleMaxBytes);
  SetText(Item(kStockFixed), fields.stockFixed);
  Check(Item(kTitleDropTerms), fields.titleDropTerms);
  // For a layout value outside 0 to 2, no radio is checked; Fields then reads the layout back as
  // 1, not as the value given.
  Check(Item(kVersion4), fields.layout == 0);
  Check(Item(kVersion5), fields.layout == 1);
  Check(Item(kVersionNative), fields.layout == 2);
  showing_ = false;
}

bool CollectSettingsPage::Checked(int id) const {
  // BST_INDETERMINATE counts as unchecked here.
  return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

desktop::SettingsFields CollectSettingsPage::Fields() const {
  desktop::SettingsFields fields;
  fields.downloadPictures = Checked(kDownloadPictures);
  fields.taobaoSpaceOnly = Checked(kTaobaoSpaceOnly);
  // The enabled state is read back from the window, so it survives a round trip through Show and
  // Fields.
  fields.taobaoSpaceOnlyEnabled = ::IsWindowEnabled(Item(kTaobaoSpaceOnly)) != FALSE;
  // CB_GETCURSEL gives CB_ERR (-1) when no item is selected.
  fields.pictureFailure = static_cast<int>(::SendMessageW(Item(kFailureChoice), CB_GETCURSEL, 0, 0));
  fields.linkHandling = Checked(kKeepLinks) ? 0 : Checked(kRemoveLinks) ? 1 : Checked(kReplaceLinks) ? 2 : -1;
  fields.replacementLink = TextOf(Item(kReplacementLink));
  fields.customSalesProperties = Checked(kCustomSalesProperties);
  fields.removeSalesProperties = Checked(kRemoveSalesProperties);
  fields.removeAliases = Checked(kRemoveAliases);
  fields.removePromotionTables = Checked(kRemovePromotionTables);
  fields.priceFactor = TextOf(Item(kPriceFactor));
  fields.priceAdd = TextOf(Item(kPriceAdd));
  fields.priceRound = static_cast<int>(::SendMessageW(Item(kPriceRound), CB_GETCURSEL, 0, 0));
  fields.titleReplace = TextOf(Item(kTitleReplace));
  fields.titlePrefix = TextOf(Item(kTitlePrefix));
  fields.titleSuffix = TextOf(Item(kTitleSuffix));
  fields.titleMaxBytes = TextOf(Item(kTitleMaxBytes));
  fields.stockFixed = TextOf(Item(kStockFixed));
  fields.titleDropTerms = Checked(kTitleDropTerms);
  // With no radio checked this gives 1, whereas linkHandling gives -1 in the same case.
  fields.layout = Checked(kVersion4) ? 0 : Checked(kVersionNative) ? 2 : 1;
  return fields;
}

}  // namespace vendral::win32
