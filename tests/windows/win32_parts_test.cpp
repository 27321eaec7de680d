// The parts of vendral.exe's window in the program's own process: dialog templates placed in dialog
// units as the dialog manager places them, anchors, the operation log's box, the read-only boxes'
// keys, what the shell may open, and a control's accessible name. Needs a display
// (scripts/test-windows-window.sh runs it under Wine on a private X display).
#include <windows.h>
// The system headers below need windows.h first.
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "text/wide_text.h"
#include "win32/accessible_name.h"
#include "win32/dialog_layout.h"
#include "win32/dialog_template.h"
#include "win32/operation_log_box.h"
#include "win32/read_only_box.h"
#include "win32/shell_open.h"
#include "win32/window_font.h"

namespace vendral::win32 {
namespace {

INT_PTR CALLBACK NoHandling(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// A hidden dialog made from `form` in the system's message font.
HWND MakeDialog(const DialogForm& form, const MessageFont& font) {
  const std::vector<DWORD> words = BuildDialogTemplate(form, font.ForTemplate());
  return ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                      nullptr, &NoHandling, 0);
}

RECT PlaceOf(HWND control) {
  RECT place{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

DialogForm ThreeControls() {
  DialogForm form;
  form.style = WS_POPUP | WS_CAPTION;
  form.width = 200;
  form.height = 100;
  form.items = {
      {L"STATIC", "标签：", 11, SS_LEFT, {4, 6, 40, 9}},
      {L"EDIT", "", 12, WS_BORDER, {46, 4, 100, 13}, kAnchorWide},
      {L"BUTTON", "确定", 13, BS_PUSHBUTTON, {150, 80, 46, 15}, kAnchorBottomRight},
  };
  return form;
}

// The layout places each control where the dialog manager placed it from the template, so that a
// change of DPI (new units) gives what a new dialog would.
TEST(DialogLayout, PlacesControlsAsTheDialogManagerDoes) {
  for (UINT dpi : {96u, 120u, 144u, 192u}) {
    const MessageFont font(dpi);
    const DialogForm form = ThreeControls();
    HWND dialog = MakeDialog(form, font);
    ASSERT_NE(dialog, nullptr);
    DialogLayout layout;
    layout.Attach(dialog, form);
    // The dialog manager measured the font it made from the template at the system's DPI; the
    // layout measures the program's font of that DPI.
    layout.SetUnits(UnitsOf(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0))));
    RECT units{0, 0, 4, 8};
    ::MapDialogRect(dialog, &units);
    EXPECT_EQ(layout.Units().width, units.right) << dpi;
    EXPECT_EQ(layout.Units().height, units.bottom) << dpi;
    for (size_t i = 0; i < form.items.size(); ++i) {
      const RECT made = PlaceOf(::GetDlgItem(dialog, form.items[i].id));
      const RECT laid = ToPixels(form.items[i].place, layout.Units());
      EXPECT_EQ(laid.left, made.left) << dpi << " item " << i;
      EXPECT_EQ(laid.top, made.top) << dpi << " item " << i;
      EXPECT_EQ(laid.right, made.right) << dpi << " item " << i;
      EXPECT_EQ(laid.bottom, made.bottom) << dpi << " item " << i;
      EXPECT_EQ(layout.Control(i), ::GetDlgItem(dialog, form.items[i].id));
    }
    ::DestroyWindow(dialog);
  }
}

TEST(DialogLayout, AnchorsFollowTheEdges) {
  const MessageFont font(96);
  const DialogForm form = ThreeControls();
  HWND dialog = MakeDialog(form, font);
  ASSERT_NE(dialog, nullptr);
  DialogLayout layout;
  layout.Attach(dialog, form);
  layout.SetUnits(UnitsOf(font.Handle()));
  const SIZE designed = layout.TemplateSize();
  const struct { int grownX, grownY; } cases[] = {{0, 0}, {120, 40}, {-30, -10}};
  for (const auto& c : cases) {
    layout.Apply({designed.cx + c.grownX, designed.cy + c.grownY});
    const RECT label = PlaceOf(::GetDlgItem(dialog, 11));
    const RECT box = PlaceOf(::GetDlgItem(dialog, 12));
    const RECT button = PlaceOf(::GetDlgItem(dialog, 13));
    const RECT labelDesigned = ToPixels(form.items[0].place, layout.Units());
    const RECT boxDesigned = ToPixels(form.items[1].place, layout.Units());
    const RECT buttonDesigned = ToPixels(form.items[2].place, layout.Units());
    EXPECT_EQ(label.left, labelDesigned.left);  // stays
    EXPECT_EQ(label.right, labelDesigned.right);
    EXPECT_EQ(box.left, boxDesigned.left);  // stretches across
    EXPECT_EQ(box.right, boxDesigned.right + c.grownX);
    EXPECT_EQ(box.top, boxDesigned.top);
    EXPECT_EQ(button.left, buttonDesigned.left + c.grownX);  // follows the bottom right corner
    EXPECT_EQ(button.top, buttonDesigned.top + c.grownY);
    EXPECT_EQ(button.right - button.left, buttonDesigned.right - buttonDesigned.left);
  }
  ::DestroyWindow(dialog);
}

TEST(ReadOnlyBox, LineBreaksBecomeCrLf) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"a\nb", L"a\r\nb"},           {L"a\r\nb", L"a\r\nb"},
      {L"a\rb", L"a\r\nb"},           {L"a\n\nb\n", L"a\r\n\r\nb\r\n"},
      {L"\n\r\n\r", L"\r\n\r\n\r\n"}, {L"", L""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(WithCrLf(text), shown) << text::Utf8FromWide(text);
}

// Tab and Escape are the window's, not the box's; the arrows stay the box's.
TEST(ReadOnlyBox, LeavesTabEscapeAndEnterToTheWindow) {
  HWND box = ::CreateWindowExW(0, L"EDIT", L"a\r\nb", WS_POPUP | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  MSG escape{box, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  const auto before =
      static_cast<UINT>(::SendMessageW(box, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape)));
  EXPECT_NE(before & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE), 0u) << "a multi-line box wants every key by itself";
  MakeReadOnlyBox(box);
  for (UINT key : {VK_ESCAPE, VK_TAB, VK_RETURN}) {
    MSG message{box, WM_KEYDOWN, key, 0, 0, {}};
    const auto code = static_cast<UINT>(::SendMessageW(box, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&message)));
    EXPECT_EQ(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB), 0u) << key;
    EXPECT_NE(code & DLGC_WANTARROWS, 0u) << key;
  }
  ::DestroyWindow(box);
}

std::wstring TextOf(HWND box) {
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring Selected(HWND box) {
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return TextOf(box).substr(start, end - start);
}

// The log keeps its last lines counted as lines of the log, however many display lines the box
// wraps them into; the oldest go a chunk at a time; the seller's selection stays on its text.
TEST(OperationLogBox, KeepsItsLastLinesAndTheSelection) {
  // Narrow, so that every line wraps into several display lines.
  HWND box = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 80, 60,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  OperationLogBox log(box, 10, 4);
  log.Start("介绍第一段\n\n介绍第二段\n");
  EXPECT_EQ(log.Lines(), 3);
  EXPECT_EQ(TextOf(box), L"介绍第一段\r\n\r\n介绍第二段\r\n");
  const std::string longTail = " 这一行很长，会在窄的框里折成好几行显示，但它仍然只是操作记录的一行。";
  int highest = 0;
  for (int i = 1; i <= 40; ++i) {
    log.Append("第" + std::to_string(i) + "行" + longTail);
    highest = std::max(highest, log.Lines());
    EXPECT_GE(log.Lines(), std::min(10, 3 + i)) << i;
    EXPECT_LE(log.Lines(), 13) << i;
  }
  EXPECT_EQ(highest, 13);
  const std::wstring text = TextOf(box);
  EXPECT_NE(text.find(L"第40行"), std::wstring::npos);
  EXPECT_EQ(text.find(L"介绍第一段"), std::wstring::npos);
  EXPECT_EQ(text.find(L"第20行"), std::wstring::npos);
  EXPECT_EQ(text.find(L"\n第"), text.find(L"\r\n第") + 1);  // every line break is CR LF
  EXPECT_GT(::SendMessageW(box, EM_GETLINECOUNT, 0, 0), log.Lines() * 2) << "the box should wrap its lines";

  // A selection of the seller's stays on its text while lines come and the oldest go.
  const std::wstring target = L"第38行";
  const auto at = static_cast<WPARAM>(TextOf(box).find(target));
  ::SendMessageW(box, EM_SETSEL, at, static_cast<LPARAM>(at + target.size()));
  for (int i = 41; i <= 49; ++i) log.Append("第" + std::to_string(i) + "行" + longTail);
  EXPECT_EQ(Selected(box), target);
  // The caret at the end follows the new lines.
  const auto end = static_cast<WPARAM>(::GetWindowTextLengthW(box));
  ::SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
  log.Append("最后一行");
  DWORD start = 0;
  DWORD stop = 0;
  ::SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
  EXPECT_EQ(start, static_cast<DWORD>(::GetWindowTextLengthW(box)));
  ::DestroyWindow(box);
}

// Lines that come while the box waits for its turn go in together, once; more than it keeps at once
// leave only its last lines.
TEST(OperationLogBox, GathersLinesUntilItsTurn) {
  HWND box = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 300, 100,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  std::vector<std::function<void()>> waiting;
  OperationLogBox log(box, 10, 4, [&](std::function<void()> call) { waiting.push_back(std::move(call)); });
  log.Start("介绍\n");
  for (int i = 1; i <= 3; ++i) log.Append("行" + std::to_string(i));
  EXPECT_EQ(waiting.size(), 1u) << "one turn for the lines gathered";
  EXPECT_EQ(TextOf(box), L"介绍\r\n");
  waiting.front()();
  waiting.clear();
  EXPECT_EQ(TextOf(box), L"介绍\r\n行1\r\n行2\r\n行3\r\n");
  for (int i = 4; i <= 30; ++i) log.Append("行" + std::to_string(i));
  ASSERT_EQ(waiting.size(), 1u);
  waiting.front()();
  EXPECT_EQ(log.Lines(), 10);
  std::wstring expected;
  for (int i = 21; i <= 30; ++i) expected += L"行" + std::to_wstring(i) + L"\r\n";
  EXPECT_EQ(TextOf(box), expected);
  ::DestroyWindow(box);
}

// What "open" is given: web addresses, folders and the help pages beside the program; never a
// program, a script, another scheme or a share.
TEST(ShellOpen, OnlyWebAddressesFoldersAndHelpPages) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "vendral-shell-open";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "program" / "help");
  std::filesystem::create_directories(root / "folder");
  std::ofstream(root / "program" / "help" / "upload.html") << "<p>x</p>";
  std::ofstream(root / "program" / "help" / "evil.exe") << "MZ";
  std::ofstream(root / "program" / "vendral.exe") << "MZ";
  std::ofstream(root / "folder" / "notes.txt") << "x";
  const std::wstring program = (root / "program").wstring() + L"\\";
  const std::wstring folder = (root / "folder").wstring();
  const struct {
    std::wstring target;
    OpenKind kind;
  } cases[] = {
      {L"http://item.taobao.com/item.htm?id=1", OpenKind::WebAddress},
      {L"  HTTPS://example.com/help ", OpenKind::WebAddress},
      {L"http://a b", OpenKind::Refused},
      {L"http://\"x\"", OpenKind::Refused},
      {L"https://", OpenKind::Refused},
      {L"file:///C:/windows/notepad.exe", OpenKind::Refused},
      {L"javascript:alert(1)", OpenKind::Refused},
      {L"ms-settings:", OpenKind::Refused},
      {L"\\\\server\\share\\x.html", OpenKind::Refused},
      {L"C:\\windows\\notepad.exe", OpenKind::Refused},
      {folder, OpenKind::Folder},
      {folder + L"\\notes.txt", OpenKind::Refused},
      {folder + L"\\missing", OpenKind::Refused},
      {program + L"help\\upload.html", OpenKind::HelpPage},
      {program + L"HELP\\UPLOAD.HTML", OpenKind::HelpPage},
      {program + L"help\\evil.exe", OpenKind::Refused},
      {program + L"help\\..\\vendral.exe", OpenKind::Refused},
      {program + L"vendral.exe", OpenKind::Refused},
      {L"", OpenKind::Refused},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(KindToOpen(c.target, program)), static_cast<int>(c.kind))
        << text::Utf8FromWide(c.target);
  std::filesystem::remove_all(root);
}

// The login button reads as what it does, not as its caption "3".
TEST(AccessibleName, ReplacesTheCaptionForAReader) {
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND button =
      ::CreateWindowExW(0, L"BUTTON", L"&3", WS_CHILD | WS_VISIBLE, 0, 0, 30, 20, parent, nullptr, nullptr, nullptr);
  SetAccessibleName(button, "登录淘宝", "浏览器（登陆一下淘宝即可列出）");
  IAccessible* accessible = nullptr;
  ASSERT_TRUE(SUCCEEDED(::AccessibleObjectFromWindow(button, OBJID_CLIENT, __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&accessible))));
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  BSTR description = nullptr;
  EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
  EXPECT_EQ(accessible->get_accDescription(self, &description), S_OK);
  EXPECT_STREQ(name, L"登录淘宝");
  EXPECT_STREQ(description, L"浏览器（登陆一下淘宝即可列出）");
  ::SysFreeString(name);
  ::SysFreeString(description);
  accessible->Release();
  ::DestroyWindow(parent);
  ::CoUninitialize();
}

}  // namespace
}  // namespace vendral::win32
