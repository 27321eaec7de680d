/*
 * Builds a scrolling child window that holds the collection settings controls, laid out in 96-dpi
 * design units and scaled to the look's dpi. The constructor registers the class, creates the
 * panel and then calls Build; Procedure records panel_ on WM_NCCREATE, so the handle exists before
 * any control is added. Show copies a SettingsFields into the controls with showing_ set, and
 * Fields reads the controls back into one. Place sizes the panel and its scroll range, and
 * ScrollTo shifts every child by the scrolled amount. Handle reports the seller's edits through
 * `changed` and takes its colours from the look's colour callback.
 */
#include "win32/settings_panel.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <string>

#include "win32/wide_text.h"
#include "win32/window_owner.h"

namespace vendral::win32 {
namespace {

// Each panel registers this class again; a repeat registration of the same name fails, its result
// is ignored, and the first registration serves.
constexpr wchar_t kClassName[] = L"VendralSettingsPanel";
// Must reach below the lowest control: the last group ends at 446 + 54 = 500, which leaves a
// 6-unit margin.
constexpr int kContentHeight = 506;  // the controls' height in 96-dpi units
// Frames start at x 4 and so end at 630 units, which holds the widest rows (x 14 + 600).
constexpr int kGroupWidth = 626;

// Allocates room for the terminator, then trims the string to the count that GetWindowTextW
// copied; an empty control gives an empty string.
std::string TextOf(HWND control) {
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

void SetText(HWND control, const std::string& text) {
  ::SetWindowTextW(control, Wide(text).c_str());
}

void Check(HWND button, bool checked) {
  ::SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The cue banner shows only while the box is empty, and FALSE hides it while the box has focus; it
// is not the box's text, so Fields still reads an empty string.
void Hint(HWND box, const char* text) {
  ::SendMessageW(box, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

}  // namespace

SettingsPanel::SettingsPanel(HWND parent, const WindowLook& look, std::function<void()> changed)
    : look_(look), changed_(std::move(changed)) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &SettingsPanel::Procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);
  // Passing `this` lets Procedure find the object from the first message on. WS_EX_CONTROLPARENT
  // lets Tab walk from the parent into the panel's controls. The 10 x 10 size lasts until Place.
  panel_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"宝贝采集设置",
                             WS_CHILD | WS_VSCROLL | WS_CLIPCHILDREN | WS_TABSTOP, 0, 0, 10, 10, parent, nullptr,
                             windowClass.hInstance, this);
  Build();
}

SettingsPanel::~SettingsPanel() {
  // The panel may already have been destroyed along with its parent, hence the check.
  if (::IsWindow(panel_)) ::DestroyWindow(panel_);
}

// Positions and sizes are design units, scaled here. The id goes in the menu slot, as it does for
// every child window.
HWND SettingsPanel::Add(const wchar_t* className, const char* text, DWORD style, int id, int x, int y, int w, int h) {
  HWND control = ::CreateWindowExW(0, className, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, Scale(x), Scale(y),
                                   Scale(w), Scale(h), panel_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(look_.font), TRUE);
  // Visual styles draw the texts of check boxes, radio buttons and frames in the theme's colour,
  // whatever the tint; drawn without them they take the tint's readable colours.
  if (::lstrcmpiW(className, L"BUTTON") == 0) ::SetWindowTheme(control, L"", L"");
  return control;
}

void SettingsPanel::Build() {
  // Every control that is not a later radio button of its set starts a group, so that each set of
  // radio buttons ends where the next control begins.
  constexpr DWORD kCheckBox = WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX;
  constexpr DWORD kBox = WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL;
  constexpr DWORD kChoice = WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST;
  constexpr DWORD kNote = WS_GROUP | SS_LEFT | SS_NOPREFIX;
  // The frames are collected so that they can be pushed below their controls once all the controls
  // exist.
  std::vector<HWND> groups;
  // This DC, with the look's font selected, measures each group caption so that its label is just
  // wide enough; it is released after the last group.
  HDC dc = ::GetDC(panel_);
  HGDIOBJ oldFont = ::SelectObject(dc, look_.font);
  const auto group = [&](const char* caption, int y, int height) {
    groups.push_back(Add(L"BUTTON", caption, WS_GROUP | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 4, y, kGroupWidth, height));
    // The frame's caption again as a label over its own: a themed frame draws its caption in the
    // theme's colour whatever the tint, a label in the tint's readable one.
    const std::wstring wide = Wide(caption);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    // The pixel width goes back to design units because Add scales it again: at 144 dpi a 90-pixel
    // caption becomes 60 + 6 = 66 units, then 99 pixels.
    Add(L"STATIC", caption, WS_GROUP | SS_LEFT | SS_NOPREFIX, 0, 10, y,
        ::MulDiv(size.cx, 96, static_cast<int>(look_.dpi)) + 6, 18);
  };
  const auto label = [&](const char* text, int x, int y, int w) {
    return Add(L"STATIC", text, kNote, 0, x, y + 3, w, 20);
  };
  // Ids run from 101 in creation order. Handle never reads them; it works from the control handle
  // in lParam.
  int id = 100;

  group("宝贝图片选项", 4, 80);
  downloadPictures_ = Add(L"BUTTON", "下载描述图片", kCheckBox, ++id, 14, 24, 120, 22);
  taobaoSpaceOnly_ = Add(L"BUTTON", "只下载淘宝空间图片", kCheckBox, ++id, 140, 24, 150, 22);
  label("（只有“下载描述图片”选择时才有效）", 296, 24, 320);
  label("描述图片下载失败处理方式：", 14, 52, 170);
  // A drop-down list's height includes its open list, so 200 units is the list's reach, not the
  // box's height.
  failureChoice_ = Add(L"COMBOBOX", "", kChoice, ++id, 186, 52, 160, 200);
  // The item order is the index that Show selects and Fields returns as pictureFailure: 0 keep
  // unchanged, 1 delete pictures, 2 download again and delete if that still fails.
  for (const char* item : {"保持不变", "删除图片", "重新下载 仍失败删除"})
    ::SendMessageW(failureChoice_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  label("（建议选择带删除的选项）", 354, 52, 220);

  group("去除超链选项", 90, 54);
  // Only the first radio button of the set carries WS_GROUP and WS_TABSTOP, so the three form one
  // group: Tab stops there once and the arrows move inside it. The edit box after them starts the
  // next group.
  keepLinks_ =
      Add(L"BUTTON", "不处理描述中的超链接", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, ++id, 14, 112, 150, 22);
  removeLinks_ = Add(L"BUTTON", "自动去除描述中超链接", BS_AUTORADIOBUTTON, ++id, 168, 112, 150, 22);
  replaceLinks_ = Add(L"BUTTON", "将描述中超链接替换为：", BS_AUTORADIOBUTTON, ++id, 322, 112, 160, 22);
  replacementLink_ = Add(L"EDIT", "", kBox, ++id, 484, 112, 136, 22);

  group("特殊选项", 150, 124);
  customSalesProperties_ = Add(L"BUTTON", "采集自定义销售属性（默认不勾选）", kCheckBox, ++id, 14, 170, 600, 22);
  removeSalesProperties_ = Add(L"BUTTON", "去除销售属性（默认不勾选，适用于天猫部分化妆品采集上传到C店的情况）",
                               kCheckBox, ++id, 14, 194, 600, 22);
  removeAliases_ = Add(L"BUTTON", "去除销售属性别名（默认不勾选，适用于天猫部分汽车用品采集上传到C店的情况）",
                       kCheckBox, ++id, 14, 218, 600, 22);
  removePromotionTables_ = Add(L"BUTTON", "去除促销表格（默认不勾选，有时会将本来需要的内容去掉，请注意）", kCheckBox,
                               ++id, 14, 242, 600, 22);

  // The seller's rules, applied to every row as it is built; empty boxes keep the copied values.
  group("价格、标题与库存规则", 280, 160);
  label("价格倍数：", 14, 300, 60);
  priceFactor_ = Add(L"EDIT", "", kBox, ++id, 76, 300, 120, 22);
  // The hints show the neutral values; an empty box still reads back as an empty string.
  Hint(priceFactor_, "1");
  label("价格加减：", 214, 300, 60);
  priceAdd_ = Add(L"EDIT", "", kBox, ++id, 276, 300, 120, 22);
  Hint(priceAdd_, "0");
  label("价格取整：", 414, 300, 60);
  priceRound_ = Add(L"COMBOBOX", "", kChoice, ++id, 476, 300, 130, 200);
  // The item order is the index of priceRound: 0 keep the cents, 1 round to whole yuan, 2 end in
  // .90.
  for (const char* item : {"保留到分", "取整到元", "尾数改为.90"})
    ::SendMessageW(priceRound_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  label("标题替换：", 14, 328, 60);
  titleReplace_ = Add(L"EDIT", "", kBox, ++id, 76, 328, 544, 22);
  Hint(titleReplace_, "原词=新词||原词=新词（新词可空，即删除）");
  label("标题前缀：", 14, 356, 60);
  titlePrefix_ = Add(L"EDIT", "", kBox, ++id, 100, 356, 196, 22);
  label("标题后缀：", 314, 356, 60);
  titleSuffix_ = Add(L"EDIT", "", kBox, ++id, 400, 356, 220, 22);
  label("标题最多字节：", 14, 384, 86);
  titleMaxBytes_ = Add(L"EDIT", "", kBox, ++id, 100, 384, 196, 22);
  Hint(titleMaxBytes_, "0为不截断，淘宝限60");
  label("统一库存：", 314, 384, 60);
  stockFixed_ = Add(L"EDIT", "", kBox, ++id, 400, 384, 220, 22);
  Hint(stockFixed_, "留空为不改");
  titleDropTerms_ = Add(L"BUTTON", "标题去掉极限词", kCheckBox, ++id, 14, 412, 200, 22);

  group("生成选项", 446, 54);
  // Creation order gives layout 0, 1 and 2, which Show and Fields map by hand.
  version4_ = Add(L"BUTTON", "生成淘宝助理4.X数据", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, ++id, 14, 468, 160, 22);
  version5_ = Add(L"BUTTON", "生成淘宝助理5.X数据", BS_AUTORADIOBUTTON, ++id, 180, 468, 160, 22);
  versionNative_ = Add(L"BUTTON", "生成淘宝助理5.X原生格式数据", BS_AUTORADIOBUTTON, ++id, 346, 468, 220, 22);

  ::SelectObject(dc, oldFont);
  ::ReleaseDC(panel_, dc);
  // The frames lie below the controls they hold, so that they never paint over them.
  for (HWND frame : groups) ::SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Scaled once, with the dpi the look had at build time.
  contentHeight_ = Scale(kContentHeight);
}

void SettingsPanel::Show(const desktop::SettingsFields& fields) {
  // SetWindowText on an edit box sends EN_CHANGE, which Handle would otherwise pass to `changed`
  // as if the seller had typed.
  showing_ = true;
  Check(downloadPictures_, fields.downloadPictures);
  Check(taobaoSpaceOnly_, fields.taobaoSpaceOnly);
  ::EnableWindow(taobaoSpaceOnly_, fields.taobaoSpaceOnlyEnabled ? TRUE : FALSE);
  ::SendMessageW(failureChoice_, CB_SETCURSEL, static_cast<WPARAM>(fields.pictureFailure), 0);
  // Each button is set on its own, so a linkHandling outside 0..2 leaves all three unchecked, and
  // Fields then reads it back as -1.
  Check(keepLinks_, fields.linkHandling == 0);
  Check(removeLinks_, fields.linkHandling == 1);
  Check(replaceLinks_, fields.linkHandling == 2);
  SetText(replacementLink_, fields.replacementLink);
  Check(customSalesProperties_, fields.customSalesProperties);
  Check(removeSalesProperties_, fields.removeSalesProperties);
  Check(removeAliases_, fields.removeAliases);
  Check(removePromotionTables_, fields.removePromotionTables);
  SetText(priceFactor_, fields.priceFactor);
  SetText(priceAdd_, fields.priceAdd);
  ::SendMessageW(priceRound_, CB_SETCURSEL, static_cast<WPARAM>(fields.priceRound), 0);
  SetText(titleReplace_, fields.titleReplace);
  SetText(titlePrefix_, fields.titlePrefix);
  SetText(titleSuffix_, fields.titleSuffix);
  SetText(titleMaxBytes_, fields.titleMaxBytes);
  SetText(stockFixed_, fields.stockFixed);
  Check(titleDropTerms_, fields.titleDropTerms);
  // A layout outside 0..2 leaves all three unchecked, and Fields then reports 1, because its chain
  // falls back to version5_.
  Check(version4_, fields.layout == 0);
  Check(version5_, fields.layout == 1);
  Check(versionNative_, fields.layout == 2);
  showing_ = false;
}

bool SettingsPanel::Checked(HWND button) const {
  return ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

desktop::SettingsFields SettingsPanel::Fields() const {
  desktop::SettingsFields fields;
  fields.downloadPictures = Checked(downloadPictures_);
  fields.taobaoSpaceOnly = Checked(taobaoSpaceOnly_);
  fields.taobaoSpaceOnlyEnabled = ::IsWindowEnabled(taobaoSpaceOnly_) != FALSE;
  // CB_GETCURSEL gives -1 (CB_ERR) when nothing is selected, and that value is passed through as
  // it is.
  fields.pictureFailure = static_cast<int>(::SendMessageW(failureChoice_, CB_GETCURSEL, 0, 0));
  fields.linkHandling = Checked(keepLinks_) ? 0 : Checked(removeLinks_) ? 1 : Checked(replaceLinks_) ? 2 : -1;
  fields.replacementLink = TextOf(replacementLink_);
  fields.customSalesProperties = Checked(customSalesProperties_);
  fields.removeSalesProperties = Checked(removeSalesProperties_);
  fields.removeAliases = Checked(removeAliases_);
  fields.removePromotionTables = Checked(removePromotionTables_);
  fields.priceFactor = TextOf(priceFactor_);
  fields.priceAdd = TextOf(priceAdd_);
  fields.priceRound = static_cast<int>(::SendMessageW(priceRound_, CB_GETCURSEL, 0, 0));
  fields.titleReplace = TextOf(titleReplace_);
  fields.titlePrefix = TextOf(titlePrefix_);
  fields.titleSuffix = TextOf(titleSuffix_);
  fields.titleMaxBytes = TextOf(titleMaxBytes_);
  fields.stockFixed = TextOf(stockFixed_);
  fields.titleDropTerms = Checked(titleDropTerms_);
  // Unlike linkHandling there is no -1 case: anything that is not 4.X or native counts as 5.X.
  fields.layout = Checked(version4_) ? 0 : Checked(versionNative_) ? 2 : 1;
  return fields;
}

void SettingsPanel::Place(int x, int y, int width, int height) {
  ::MoveWindow(panel_, x, y, std::max(width, 0), std::max(height, 0), TRUE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  // With nMax at contentHeight_ - 1 and the page at the visible height, positions run 0..content -
  // page: at 96 dpi, 506 - 300 gives 0..206, the same limit ScrollTo clamps to. Once the height
  // reaches the content, the bar has nothing to scroll.
  info.nMax = contentHeight_ - 1;
  info.nPage = static_cast<UINT>(std::max(height, 0));
  ::SetScrollInfo(panel_, SB_VERT, &info, TRUE);
  // Re-clamps the offset against the new height; when the panel grows, this scrolls back so no
  // empty space shows below the controls.
  ScrollTo(scrolled_);
}

void SettingsPanel::ScrollTo(int position) {
  RECT client{};
  ::GetClientRect(panel_, &client);
  position = std::clamp(position, 0, std::max(0, contentHeight_ - static_cast<int>(client.bottom)));
  // Children move by the difference: going from 0 to 40 shifts every control 40 pixels up. Their
  // real positions therefore always include -scrolled_, which the focus check in Handle relies on.
  if (position == scrolled_) return;
  ::ScrollWindowEx(panel_, 0, scrolled_ - position, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  scrolled_ = position;
  ::SetScrollPos(panel_, SB_VERT, position, TRUE);
}

LRESULT CALLBACK SettingsPanel::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = WindowOwner<SettingsPanel>(window, message, lParam);
  // Messages that come before the object is known go to the default procedure.
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCCREATE) self->panel_ = window;
  return self->Handle(message, wParam, lParam);
}

LRESULT SettingsPanel::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int code = HIWORD(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      // The control's rectangle is taken in panel coordinates: a top above 0 is hidden above the
      // view, a bottom past client.bottom is hidden below it.
      if (code == EN_SETFOCUS || code == CBN_SETFOCUS) {
        // A box reached with Tab below or above the part in view is scrolled into it.
        RECT place{};
        RECT client{};
        ::GetWindowRect(control, &place);
        ::MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&place), 2);
        ::GetClientRect(panel_, &client);
        // Leaves an 8-unit margin: a box at top -30 scrolls to scrolled_ - 30 - 8 at 96 dpi.
        if (place.top < 0) ScrollTo(scrolled_ + place.top - Scale(8));
        if (place.bottom > client.bottom) ScrollTo(scrolled_ + place.bottom - client.bottom + Scale(8));
      }
      // Check boxes and radio buttons report BN_CLICKED, edit boxes EN_CHANGE and lists
      // CBN_SELCHANGE; focus and other notifications are not changes.
      const bool change = code == BN_CLICKED || code == EN_CHANGE || code == CBN_SELCHANGE;
      if (change && !showing_ && changed_) changed_();
      return 0;
    }
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      // SIF_ALL brings nTrackPos, the 32-bit drag position, rather than the 16-bit one that wParam
      // carries.
      info.fMask = SIF_ALL;
      ::GetScrollInfo(panel_, SB_VERT, &info);
      int position = scrolled_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          position -= Scale(20);
          break;
        case SB_LINEDOWN:
          position += Scale(20);
          break;
        case SB_PAGEUP:
          position -= static_cast<int>(info.nPage);
          break;
        case SB_PAGEDOWN:
          position += static_cast<int>(info.nPage);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          position = info.nTrackPos;
          break;
        case SB_TOP:
          position = 0;
          break;
        case SB_BOTTOM:
          // Deliberately past the end; ScrollTo clamps it to the last position.
          position = contentHeight_;
          break;
        default:
          break;
      }
      ScrollTo(position);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One notch (120) moves 40 units: at 96 dpi, scrolled_ - 120 * 40 / 120 = scrolled_ - 40. A
      // forward turn has a positive delta and so scrolls up.
      ScrollTo(scrolled_ - GET_WHEEL_DELTA_WPARAM(wParam) * Scale(40) / WHEEL_DELTA);
      return 0;
    case WM_ERASEBKGND:
      // The panel asks for the dialog brush, as a dialog would. Returning 1 says the background is
      // painted; with no brush, the default procedure paints the class's button-face brush.
      if (HBRUSH brush = look_.colour ? look_.colour(WM_CTLCOLORDLG, reinterpret_cast<HDC>(wParam), panel_) : nullptr) {
        RECT client{};
        ::GetClientRect(panel_, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      // The controls take the same callback's brush and colours; when it gives none, the default
      // procedure supplies the system colours.
      if (HBRUSH brush = look_.colour
                             ? look_.colour(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))
                             : nullptr)
        return reinterpret_cast<LRESULT>(brush);
      break;
    default:
      break;
  }
  return ::DefWindowProcW(panel_, message, wParam, lParam);
}

}  // namespace vendral::win32
