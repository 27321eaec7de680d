/*
 * Builds and drives the collect page. Template lays out the controls in dialog units. Bind adds
 * what a template cannot hold: the list columns, the tooltips and the login button's accessible
 * name. The Show methods let the session push its state into the controls. Seller input goes the
 * other way, through Command, Notify and Message, to the session given by SetSession; while no
 * session is set, commands and list cells are ignored. The list is virtual: it holds only a row
 * count and asks FillCell for each cell it draws, so ShowListReset or ShowRowsAppended must follow
 * every change to the session's rows.
 */
#include "win32/collect_page.h"

#include "desktop/accessible_names.h"
#include "desktop/window_keys.h"
#include "win32/accessible_name.h"
#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

// The list's columns: "名称", "价格", "宝贝地址", "ID", in dialog units.
constexpr struct {
  const char* caption;
  int width;
} kColumns[] = {{"名称", 150}, {"价格", 36}, {"宝贝地址", 126}, {"ID", 52}};

// Every push button caption passes through here, so each one gets its access key from
// desktop::WithAccessKey in the same way.
std::string Keyed(const char* caption) {
  return desktop::WithAccessKey(caption);
}

}  // namespace

CollectPage::CollectPage(Links links) : links_(std::move(links)) {}

DialogForm CollectPage::Template() const {
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
  // SS_NOPREFIX draws an ampersand in a label as it is. WS_GROUP on each label, and on the first
  // button of each bottom run, splits the controls into separate groups.
  constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX | WS_GROUP;
  DialogForm form;
  form.width = 386;
  form.height = 246;
  // kAdd is the only BS_DEFPUSHBUTTON in the template; for Enter in the address box or on the
  // list, the button is chosen by DefaultButton from the focus.
  form.items = {
      {L"STATIC", "商品地址：", kAddressLabel, kLabel, {2, 5, 42, 9}},
      {L"EDIT", "", kAddress, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {46, 2, 240, 13}, kAnchorWide},
      {L"BUTTON", Keyed("添加到列表"), kAdd, WS_TABSTOP | BS_DEFPUSHBUTTON, {290, 1, 64, 15}, kAnchorTopRight},
      {L"BUTTON", Keyed("3"), kLogin, kButton, {357, 1, 26, 15}, kAnchorTopRight},
      {L"STATIC", "保存路径：", kPathLabel, kLabel, {2, 22, 42, 9}},
      {L"EDIT", "", kPath, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, {46, 19, 276, 13}, kAnchorWide},
      {L"BUTTON", Keyed("更改"), kChoosePath, kButton, {326, 18, 57, 15}, kAnchorTopRight},
      {WC_LISTVIEWW,
       "宝贝列表",
       kList,
       WS_TABSTOP | WS_GROUP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
       {2, 36, 381, 171},
       kAnchorAll},
      {L"STATIC", "宝贝数：", kCountLabel, kLabel, {2, 214, 32, 9}, kAnchorBottomLeft},
      {L"STATIC", "0", kCount, SS_LEFT | SS_NOPREFIX, {34, 214, 40, 9}, kAnchorBottomLeft},
      {L"BUTTON", Keyed("删除"), kRemove, kButton | WS_GROUP, {78, 211, 40, 15}, kAnchorBottomLeft},
      {L"BUTTON", Keyed("清空"), kClear, kButton, {121, 211, 40, 15}, kAnchorBottomLeft},
      {L"BUTTON", Keyed("导入列表"), kImport, kButton, {164, 211, 54, 15}, kAnchorBottomLeft},
      {L"BUTTON", Keyed("导出列表"), kExport, kButton, {221, 211, 54, 15}, kAnchorBottomLeft},
      {L"BUTTON", Keyed("复制结果"), kCompletion, kButton | WS_GROUP, {174, 229, 60, 15}, kAnchorBottomRight},
      {L"BUTTON", Keyed("生成数据包"), kStart, kButton, {237, 229, 60, 15}, kAnchorBottomRight},
      {L"BUTTON", Keyed("暂停"), kPause, kButton, {300, 229, 40, 15}, kAnchorBottomRight},
      {L"BUTTON", Keyed("停止"), kStop, kButton, {343, 229, 40, 15}, kAnchorBottomRight},
  };
  return form;
}

void CollectPage::Bind() {
  HWND list = Item(kList);
  ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Column widths are kept in dialog units and converted with the page's current units. `name`
  // must outlive the send, because column.pszText points into it.
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    std::wstring name = Wide(kColumns[i].caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = name.data();
    column.cx = PixelsAcross(kColumns[i].width, Layout().Units());
    ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  ::ShowWindow(Item(kCompletion), SW_HIDE);
  ::EnableWindow(Item(kPause), FALSE);
  ::EnableWindow(Item(kStop), FALSE);

  // The login button's caption is "3"; a screen reader reads what it is for.
  HWND login = Item(kLogin);
  // The accessible description is the same text as the login button's tooltip, added below.
  SetAccessibleName(login, desktop::kLoginButtonName, desktop::kLoginButtonTip);
  // One tooltip window owned by the page serves both tools. TTS_ALWAYSTIP shows tips even when the
  // window is inactive. The maximum width, 200 dialog units converted to pixels, makes long tips
  // wrap.
  tips_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, PixelsAcross(200, Layout().Units()));
  // Each tool is keyed by the control's own handle (TTF_IDISHWND). TTF_SUBCLASS lets the tooltip
  // watch that control's mouse messages itself, so the page relays nothing.
  const auto tip = [this](HWND control, const std::string& text) {
    std::wstring wide = Wide(text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  };
  tip(login, desktop::kLoginButtonTip);
  // This tip belongs to a button that Bind hides; it shows only after ShowCompletionButton.
  tip(Item(kCompletion), "再次打开上次生成的“复制完成！”窗口");
}

void CollectPage::ChangeLook(const WindowLook& look, const DialogUnits& units) {
  // The columns keep the widths the seller gave them, in the new DPI's pixels.
  HWND list = Item(kList);
  // The old units are read before DialogPage::ChangeLook runs. Each column is scaled by the ratio
  // of the new unit width to the old one, so widths the seller dragged survive a DPI change. For
  // example, a 300-pixel column, with the unit width going from 6 to 9, becomes MulDiv(300, 9, 6)
  // = 450 pixels.
  const DialogUnits before = Layout().Units();
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    const auto width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), ::MulDiv(width, units.width, before.width));
  }
  ::SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, PixelsAcross(200, units));
  DialogPage::ChangeLook(look, units);
}

std::string CollectPage::TextOf(int id) const {
  HWND control = Item(id);
  // The buffer has one extra slot for the terminator and is then cut to the count GetWindowTextW
  // actually copied. An empty box gives "".
  const int length = ::GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(control, text.data(), length + 1)));
  return Utf8(text);
}

// Enter in the address box means kAdd. Enter on the list means kOpenRow, which Command turns into
// the list's activate command. Any other focus gives 0.
int CollectPage::DefaultButton(HWND focus) const {
  if (focus == Item(kAddress)) return kAdd;
  if (focus == Item(kList)) return kOpenRow;
  return 0;
}

void CollectPage::Command(int id, int notification, HWND) {
  if (session_ == nullptr) return;
  // Only the address box lets notifications other than BN_CLICKED through, so that it can report
  // focus coming and going; every other id acts on clicks alone.
  if (id != kAddress && notification != BN_CLICKED) return;
  switch (id) {
    case kAddress:
      if (notification == EN_SETFOCUS) session_->AddressPressed(TextOf(kAddress));
      if (notification == EN_KILLFOCUS) session_->AddressLeft(TextOf(kAddress));
      return;
    case kAdd:
      return session_->AddToList(TextOf(kAddress));
    case kLogin:
      // An empty openLogin makes the button do nothing.
      if (links_.openLogin) links_.openLogin();
      return;
    case kChoosePath:
      return session_->Run().ChoosePath();
    case kStart:
      return session_->Run().Start();
    case kPause:
      return session_->Run().TogglePause();
    case kStop:
      return session_->Run().Stop();
    case kCompletion:
      return session_->Run().ShowLastCompletion();
    case kClear:
      return session_->List().Clear();
    case kImport:
      return session_->List().Import();
    case kExport:
      return session_->List().Export();
    case kRemove:
      // Delete and open send the focused row, or -1 when no row has the focus, together with the
      // whole selection from SelectedRows.
      return RunListCommand(desktop::kListDeleteKey, FocusedRow());
    case kOpenRow:
      return RunListCommand(desktop::kListActivate, FocusedRow());
    default:
      return;
  }
}

std::vector<int> CollectPage::SelectedRows() const {
  std::vector<int> rows;
  HWND list = Item(kList);
  // LVM_GETNEXTITEM from -1 finds the first selected row, and from each found index the next one,
  // until it returns -1. With rows 2 and 5 selected, the loop sees 2, then 5, then -1, and returns
  // {2, 5}.
  for (int index = -1; (index = static_cast<int>(
                            ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED))) >= 0;)
    rows.push_back(index);
  return rows;
}

int CollectPage::FocusedRow() const {
  // The result is -1 when no row has the focus.
  return static_cast<int>(::SendMessageW(Item(kList), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void CollectPage::RunListCommand(desktop::ListCommand command, int row) {
  if (session_ != nullptr) session_->RunListCommand(command, row, SelectedRows());
}

void CollectPage::OpenListMenu(POINT at, bool fromKeyboard) {
  HWND list = Item(kList);
  int row = -1;
  if (fromKeyboard) {
    // The menu key: the menu opens at the row with the focus, or at the list's corner.
    row = FocusedRow();
    RECT place{};
    // LVM_GETITEMRECT takes the part of the row it should measure from rect.left, so LVIR_BOUNDS
    // goes there before the call. The menu then opens at the row's lower-left corner. With no
    // focused row, or a failed call, it opens at the list's top-left corner.
    place.left = LVIR_BOUNDS;
    if (row >= 0 && ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place)))
      at = {place.left, place.bottom};
    else
      at = {0, 0};
    ::ClientToScreen(list, &at);
  } else {
    // The row under the mouse (the list selects it on its own); none in the list's empty part.
    LVHITTESTINFO hit{};
    hit.pt = at;
    ::ScreenToClient(list, &hit.pt);
    // LVM_HITTEST gives the row's index, or -1 over the empty part of the list; RunListCommand
    // passes that on unchanged.
    row = static_cast<int>(::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  }
  HMENU menu = ::CreatePopupMenu();
  const auto& items = desktop::ItemListFlow::MenuItems();
  // Menu ids are kMenuFirst plus the item's index, so the index can be recovered from the chosen
  // id. A "-" entry becomes a separator with id 0. With five items, the ids run from 260 to 264.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].text == "-")
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else
      ::AppendMenuW(menu, MF_STRING, kMenuFirst + i, Wide(items[i].text).c_str());
  }
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and 0 when the menu is
  // dismissed. TPM_NONOTIFY keeps the menu's notifications from the page.
  const int chosen = static_cast<int>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, Handle(), nullptr));
  ::DestroyMenu(menu);
  // A dismissed menu gives 0, which is below kMenuFirst, so it does nothing; separator ids fall
  // out here too.
  if (chosen < kMenuFirst || chosen >= kMenuFirst + static_cast<int>(items.size())) return;
  RunListCommand(items[static_cast<size_t>(chosen - kMenuFirst)].command, row);
}

void CollectPage::FillCell(NMLVDISPINFOW& info) {
  // Only text requests for the four columns are answered. iSubItem indexes both `cells` and cell_
  // in kColumns' order.
  if ((info.item.mask & LVIF_TEXT) == 0 || info.item.iSubItem < 0 || info.item.iSubItem > 3 || session_ == nullptr)
    return;
  const desktop::ShownRow row = session_->List().Row(info.item.iItem);
  const std::string* cells[] = {&row.name, &row.price, &row.address, &row.id};
  // The list view reads pszText after the notification returns, so the text lives in the member
  // cell_ rather than in a local. Each column has its own slot.
  std::wstring& cell = cell_[static_cast<size_t>(info.item.iSubItem)];
  cell = Wide(*cells[info.item.iSubItem]);
  info.item.pszText = cell.data();
}

LRESULT CollectPage::Notify(const NMHDR& header) {
  // Notifications from any control other than the list get 0 and nothing more.
  if (header.idFrom != kList) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      FillCell(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      return 0;
    case NM_DBLCLK: {
      const auto& activation = reinterpret_cast<const NMITEMACTIVATE&>(header);
      // iItem is -1 when the double click lands outside a row, and that case is ignored.
      if (activation.iItem >= 0) RunListCommand(desktop::kListActivate, activation.iItem);
      return 0;
    }
    case LVN_KEYDOWN:
      // The Delete key does the same as the kRemove button: it sends the focused row plus the
      // selection.
      if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE)
        RunListCommand(desktop::kListDeleteKey, FocusedRow());
      return 0;
    default:
      return 0;
  }
}

INT_PTR CollectPage::Message(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = false;
  // Only WM_CONTEXTMENU aimed at the list is taken. `handled` stays false for everything else, so
  // the caller deals with it.
  if (message != WM_CONTEXTMENU || reinterpret_cast<HWND>(wParam) != Item(kList)) return 0;
  handled = true;
  // The menu key and Shift+F10 give no place (-1, -1); the mouse gives its own.
  const bool keyboard = lParam == -1;
  // Screen coordinates are signed 16-bit values, hence the casts to short: on a monitor left of
  // the primary one, x = -200 arrives as 0xFF38 and becomes -200 again. In the keyboard case
  // OpenListMenu replaces the point.
  OpenListMenu({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, keyboard);
  return TRUE;
}

void CollectPage::ShowAddressLabel(const std::string& text) {
  ::SetWindowTextW(Item(kAddressLabel), Wide(text).c_str());
}

void CollectPage::ShowAddressText(const std::string& text) {
  ::SetWindowTextW(Item(kAddress), Wide(text).c_str());
}

void CollectPage::ShowControls(const desktop::ControlStates& states) {
  const auto enable = [this](int id, bool enabled) { ::EnableWindow(Item(id), enabled ? TRUE : FALSE); };
  enable(kAdd, states.add);
  enable(kImport, states.import);
  enable(kChoosePath, states.choosePath);
  enable(kList, states.list);
  enable(kRemove, states.remove);
  enable(kClear, states.clear);
  enable(kStart, states.start);
  enable(kPause, states.pause);
  enable(kStop, states.stop);
  enable(kExport, states.exportList);
  // An empty pauseCaption leaves the pause button's caption as it is; a non-empty one gets its
  // access key the same way the template's captions do.
  if (!states.pauseCaption.empty())
    ::SetWindowTextW(Item(kPause), Wide(desktop::WithAccessKey(states.pauseCaption)).c_str());
}

void CollectPage::ShowPackagePath(const std::string& text) {
  ::SetWindowTextW(Item(kPath), Wide(text).c_str());
}

void CollectPage::ShowListReset(int rowCount) {
  HWND list = Item(kList);
  ::SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rowCount), 0);
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  ::InvalidateRect(list, nullptr, TRUE);
}

void CollectPage::ShowRowsAppended(int first, int count) {
  ::SendMessageW(Item(kList), LVM_SETITEMCOUNT, static_cast<WPARAM>(first + count),
                 LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void CollectPage::ShowRowSelected(int index) {
  // Only the selected bit is in stateMask, so the row joins the selection and other rows stay
  // selected.
  LVITEMW selected{};
  selected.stateMask = LVIS_SELECTED;
  selected.state = LVIS_SELECTED;
  ::SendMessageW(Item(kList), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&selected));
}

void CollectPage::ShowCount(int rows) {
  ::SetWindowTextW(Item(kCount), std::to_wstring(rows).c_str());
}

// Nothing in this class hides the button again after this.
void CollectPage::ShowCompletionButton() {
  ::ShowWindow(Item(kCompletion), SW_SHOW);
}

void CollectPage::ShowListColours(const std::optional<skin::SkinColours>& colours) {
  HWND list = Item(kList);
  const auto ref = [](skin::Rgb colour) { return static_cast<LPARAM>(RGB(colour.red, colour.green, colour.blue)); };
  // With no colours, the system's window colours are used. The same background is given to the
  // list and to its text cells, so the cells don't show a different shade.
  const LPARAM base = colours ? ref(colours->base) : static_cast<LPARAM>(::GetSysColor(COLOR_WINDOW));
  const LPARAM text = colours ? ref(colours->text) : static_cast<LPARAM>(::GetSysColor(COLOR_WINDOWTEXT));
  ::SendMessageW(list, LVM_SETBKCOLOR, 0, base);
  ::SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, base);
  ::SendMessageW(list, LVM_SETTEXTCOLOR, 0, text);
  ::InvalidateRect(list, nullptr, TRUE);
}

}  // namespace vendral::win32
