// Drives vendral.exe through window messages, as a test tool or a screen reader would: it finds the
// controls by their class and caption, presses them, and reads back what the window shows. Needs a
// display (scripts/test-windows-window.sh runs it under Wine on a private X display).
#include <windows.h>
// The system headers below need windows.h first.
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "collect/item_list.h"
#include "desktop/desktop_view.h"
#include "desktop/mode_table.h"
#include "desktop/window_keys.h"
#include "text/wide_text.h"
#include "win32/window_font.h"

namespace vendral {
namespace {

// The driver sees the screen in physical pixels, as the program (per-monitor aware) lays it out.
const bool kDpiAware = ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;

std::wstring Wide(const std::string& utf8) {
  return vendral::text::WideFromUtf8(utf8);
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  ::SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[128] = {};
  ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

// Waits up to `seconds` for `ready`, checking every 50 ms.
bool WaitFor(const std::function<bool()>& ready, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

// The first child of `parent` of class `className` whose text `matches`; null when none.
HWND FirstChild(HWND parent, const std::wstring& className, const std::function<bool(HWND)>& matches) {
  struct Search {
    const std::wstring& className;
    const std::function<bool(HWND)>& matches;
    HWND found = nullptr;
  } search{className, matches};
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (_wcsicmp(ClassOf(child).c_str(), s->className.c_str()) == 0 && s->matches(child)) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A caption as a reader names it: without the access key the window writes after it ("(&A)") or
// into it ("&3").
std::wstring Plain(const std::wstring& caption) {
  return Wide(desktop::WithoutAccessKey(text::Utf8FromWide(caption)));
}

// The child of `parent` of class `className` whose caption is `text`; null when none.
HWND Child(HWND parent, const std::wstring& className, const std::wstring& text) {
  return FirstChild(parent, className, [&](HWND child) { return Plain(TextOf(child)) == text; });
}

// A visible window of the dialog class (a box, a question, a file chooser) owned by `owner`, with
// the caption `caption` when one is given; null when none.
HWND BoxOf(HWND owner, const std::wstring& caption = L"") {
  struct Search {
    HWND owner;
    std::wstring caption;
    HWND found = nullptr;
  } search{owner, caption};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (ClassOf(window) == L"#32770" && ::GetWindow(window, GW_OWNER) == s->owner && ::IsWindowVisible(window) &&
            (s->caption.empty() || TextOf(window) == s->caption)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The top-level windows of the process of `window`, one line each, for a failure's message.
std::string WindowsOf(HWND window) {
  struct Search {
    DWORD process = 0;
    std::string lines;
  } search;
  ::GetWindowThreadProcessId(window, &search.process);
  ::EnumWindows(
      [](HWND candidate, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(candidate, &owner);
        if (owner != s->process) return TRUE;
        char line[64];
        std::snprintf(line, sizeof line, "%p owner %p %s ", static_cast<void*>(candidate),
                      static_cast<void*>(::GetWindow(candidate, GW_OWNER)),
                      ::IsWindowVisible(candidate) ? "visible" : "hidden");
        s->lines += line + text::Utf8FromWide(ClassOf(candidate) + L" \"" + TextOf(candidate) + L"\"") + "\n";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.lines;
}

// The whole text of a window of another process, however long.
std::wstring LongTextOf(HWND window) {
  DWORD_PTR length = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  std::wstring text(length + 1, L'\0');
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
  text.resize(::lstrlenW(text.c_str()));
  return text;
}

// The first child of `parent` of class `className` whose text starts with `start`.
HWND ChildStarting(HWND parent, const std::wstring& className, const std::wstring& start) {
  return FirstChild(parent, className, [&](HWND child) { return LongTextOf(child).rfind(start, 0) == 0; });
}

bool Checked(HWND button) {
  return ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetText(HWND control, const std::wstring& text) {
  ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Presses a key in `control` as the keyboard would: through the message loop of its program.
void Press(HWND control, UINT key) {
  ::PostMessageW(control, WM_KEYDOWN, key, 1);
  ::PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

// The relative luminance and contrast ratio of two colours, as the contrast guidelines define them.
double Luminance(COLORREF colour) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
         0.0722 * channel(GetBValue(colour));
}
double Contrast(COLORREF a, COLORREF b) {
  const double x = Luminance(a) + 0.05;
  const double y = Luminance(b) + 0.05;
  return x > y ? x / y : y / x;
}

// What the screen shows of `control`: its background (the commonest colour) and the best contrast
// of any painted pixel against it, which is what the strokes of its text reach.
struct Painted {
  COLORREF background = 0;
  double textContrast = 0;
};
// `part` (in the control's pixels) limits it to a part of the control; empty: the whole control.
Painted PaintedOn(HWND control, RECT part = {}) {
  RECT place{};
  ::GetWindowRect(control, &place);
  if (part.right > part.left)
    place = {place.left + part.left, place.top + part.top, place.left + part.right, place.top + part.bottom};
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  std::map<COLORREF, int> counts;
  const auto* pixels = static_cast<const DWORD*>(bits);
  for (int i = 0; i < width * height; ++i) {
    const DWORD p = pixels[i];
    ++counts[RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)];
  }
  Painted painted;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) most = count, painted.background = colour;
  for (const auto& [colour, count] : counts)
    painted.textContrast = std::max(painted.textContrast, Contrast(colour, painted.background));
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return painted;
}

// The text of a cell of another process's list view: the item structure and its buffer must lie in
// that process's memory.
std::wstring CellOf(HWND list, HANDLE process, int row, int column) {
  constexpr size_t kChars = 512;
  void* remote = ::VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t),
                                  MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote == nullptr) return L"(no memory)";
  LVITEMW item{};
  item.iSubItem = column;
  item.cchTextMax = kChars;
  item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
  ::WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
  std::wstring text(kChars, L'\0');
  ::ReadProcessMemory(process, item.pszText, text.data(), kChars * sizeof(wchar_t), nullptr);
  ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  text.resize(::lstrlenW(text.c_str()));
  return text;
}

void Click(HWND button) {
  ::PostMessageW(button, BM_CLICK, 0, 0);
}

constexpr UINT kTrayMessage = WM_APP + 2;

// The program's UI thread as the system sees it: where the keyboard's focus is, whether a menu is
// being chosen from.
GUITHREADINFO GuiOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
  return info;
}
HWND FocusOf(HWND window) {
  return GuiOf(window).hwndFocus;
}

// Gives `control` of dialog window `window` the focus as the dialog manager moves it.
void Focus(HWND window, HWND control) {
  ::SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// Presses Alt and `letter` in `control`, as the dialog manager reads it.
void PressAlt(HWND control, wchar_t letter) {
  ::PostMessageW(control, WM_SYSCHAR, letter, 1 << 29);
}

// Keys through the system's input, for the keys a program reads with the keyboard's state (Ctrl):
// each entry a virtual key and whether it goes up.
void Type(std::initializer_list<std::pair<WORD, bool>> keys) {
  std::vector<INPUT> inputs;
  for (const auto& [key, up] : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The visible pop-up menu of the process of `window`; null while none is open.
HWND OpenMenuOf(HWND window) {
  struct Search {
    DWORD process;
    HWND found = nullptr;
  } search{0};
  ::GetWindowThreadProcessId(window, &search.process);
  ::EnumWindows(
      [](HWND candidate, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(candidate, &owner);
        if (owner != s->process || ClassOf(candidate) != L"#32768" || !::IsWindowVisible(candidate)) return TRUE;
        s->found = candidate;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) text = chars;
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

// The name a screen reader reads for `control`, as the system's accessibility (oleacc) gives it.
std::wstring AccessibleNameOf(HWND control) {
  IAccessible* accessible = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
    return L"(none)";
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring text;
  if (accessible->get_accName(self, &name) == S_OK && name != nullptr) text = name;
  ::SysFreeString(name);
  accessible->Release();
  return text;
}

// Copies `value` into the memory of `process` for a message that carries a pointer; freed with
// VirtualFreeEx.
template <typename T>
void* Remote(HANDLE process, const T& value) {
  void* remote = ::VirtualAllocEx(process, nullptr, sizeof value, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote != nullptr) ::WriteProcessMemory(process, remote, &value, sizeof value, nullptr);
  return remote;
}

// Selects row `row` of another process's list view and gives it the focus, the selection else cleared.
void SelectRow(HWND list, HANDLE process, int row) {
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  void* cleared = Remote(process, none);
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(cleared));
  ::VirtualFreeEx(process, cleared, 0, MEM_RELEASE);
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  void* remote = Remote(process, item);
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
  ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
}

// Sends WM_DPICHANGED for `dpi` with the rectangle Windows suggests, as a move to another monitor does.
void ChangeDpi(HWND window, HANDLE process, UINT dpi, const RECT& suggested) {
  void* remote = Remote(process, suggested);
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
  ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
}

// The dialog units of the system's message font at `dpi`, in which the window's controls are placed.
win32::DialogUnits UnitsAt(UINT dpi) {
  const win32::MessageFont font(dpi);
  return win32::UnitsOf(font.Handle());
}

int HeightOf(HWND control) {
  RECT place{};
  ::GetWindowRect(control, &place);
  return place.bottom - place.top;
}

// Every child of `parent`, at any depth.
std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> found;
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

bool MultiLineEdit(HWND control) {
  return _wcsicmp(ClassOf(control).c_str(), L"Edit") == 0 && (::GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE);
}

class WindowDriverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::filesystem::temp_directory_path() / ("vendral-window-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(folder_);
    const std::filesystem::path list = folder_ / "list.txt";
    ASSERT_EQ(collect::SaveListFile(list.string(), {{"甲", "1.00", "http://127.0.0.1:9/item.htm?id=1", "1"},
                                                    {"乙", "2.00", "http://127.0.0.1:9/item.htm?id=2", "2"},
                                                    {"丙", "3.00", "http://127.0.0.1:9/item.htm?id=3", "3"}}),
              "");
    const std::filesystem::path credentials = folder_ / "credentials.txt";
    std::ofstream(credentials, std::ios::binary)
        << "KEY0ABCD:" << std::string(32, 'a') << ",\r\nKEY1ABCD:" << std::string(32, 'b');
    // With the simulated marketplace (scripts/test-windows-window.sh starts it), its endpoints and
    // credentials; without it, credentials of our own and no marketplace.
    if (const char* sim = std::getenv("VENDRAL_SIM_DIR"); sim != nullptr && *sim) simDir_ = sim;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    StartProgram();
  }
  static void TearDownTestSuite() {
    EndProgram();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Starts vendral.exe on the suite's data folder and list file and waits for its window.
  static void StartProgram() {
    const char* given = std::getenv("VENDRAL_EXE");
    const std::string exe = given != nullptr && *given ? given : "Z:" VENDRAL_BINARY_DIR "/src/win32/vendral.exe";
    std::wstring command = L"\"" + Wide(exe) + L"\" --data-dir \"" + (folder_ / "data").wstring() + L"\" --list \"" +
                           (folder_ / "list.txt").wstring() + L"\"";
    if (simDir_.empty()) {
      command += L" --credentials \"" + (folder_ / "credentials.txt").wstring() + L"\"";
    } else {
      // The simulator's endpoints, with configured help pages that are no web addresses: a program
      // and a file of the system, which the window must not hand to the shell.
      const std::filesystem::path endpoints = folder_ / "endpoints.ini";
      std::filesystem::copy_file(simDir_ / "endpoints.ini", endpoints,
                                 std::filesystem::copy_options::overwrite_existing);
      std::ofstream(endpoints, std::ios::binary | std::ios::app)
          << "\r\n[pages]\r\nuploadHelpPage=C:\\windows\\system32\\notepad.exe\r\n"
          << "failureHelpPage=file:///C:/windows/win.ini\r\n";
      command += L" --credentials \"" + (simDir_ / "credentials.txt").wstring() + L"\" --endpoints \"" +
                 endpoints.wstring() + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    window_ = nullptr;
    ASSERT_TRUE(
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
        << "cannot start " << exe;
    const auto started = std::chrono::steady_clock::now();
    // Wine's first start of a prefix can take a while.
    ASSERT_TRUE(WaitFor(
        [] {
          window_ = nullptr;
          ::EnumWindows(
              [](HWND window, LPARAM) -> BOOL {
                DWORD owner = 0;
                ::GetWindowThreadProcessId(window, &owner);
                if (owner != process_.dwProcessId || ClassOf(window) != L"VendralMainWindow") return TRUE;
                window_ = window;
                return FALSE;
              },
              0);
          return window_ != nullptr && ::IsWindowVisible(window_);
        },
        90));
    std::printf("the window showed %.1f s after the program started\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  // Ends the program, by force when it is still there.
  static void EndProgram() {
    if (process_.hProcess == nullptr) return;
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(process_.hProcess, 9);
    ::WaitForSingleObject(process_.hProcess, 10000);
    ::CloseHandle(process_.hProcess);
    ::CloseHandle(process_.hThread);
    process_ = {};
  }

  HWND Button(const std::string& caption) { return Child(window_, L"Button", Wide(caption)); }
  HWND List() { return Child(window_, WC_LISTVIEWW, L"宝贝列表"); }
  LRESULT Rows() { return ::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0); }
  // The count beside "宝贝数：", the control made after it.
  std::wstring Count() { return TextOf(::GetWindow(Child(window_, L"Static", L"宝贝数："), GW_HWNDNEXT)); }
  // The control made after the label `label` (the box it names).
  HWND After(HWND parent, const std::string& label) {
    return ::GetWindow(Child(parent, L"Static", Wide(label)), GW_HWNDNEXT);
  }
  // Presses the header action `number` (0-based) and gives the address box once its label shows
  // the mode: a click is posted, and the window shows the mode's label from its own queue after it,
  // so the box found before then would be the one of the mode before.
  HWND AddressBoxOf(size_t number) {
    const desktop::ModeAction& action = desktop::ModeActions()[number];
    Click(Button(action.headerText));
    HWND box = nullptr;
    WaitFor([&] { return (box = After(window_, action.addressLabel)) != nullptr; });
    return box;
  }
  // The operation log: the box that begins with the program's introduction.
  HWND LogBox() { return ChildStarting(window_, L"Edit", L"1、Vendral"); }
  std::wstring Log() { return LongTextOf(LogBox()); }
  // Waits for a box of the program captioned `caption`.
  HWND WaitForBox(const std::string& caption, int seconds = 10) {
    HWND box = nullptr;
    WaitFor([&] { return (box = BoxOf(window_, Wide(caption))) != nullptr; }, seconds);
    return box;
  }
  // Presses the button `caption` of `box` and waits for the box to go.
  bool Answer(HWND box, const std::string& caption) {
    HWND button = Child(box, L"Button", Wide(caption));
    if (button == nullptr) return false;
    Click(button);
    return WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); });
  }
  // Names the file `path` in the open file chooser and accepts it.
  bool ChooseFile(const std::filesystem::path& path) {
    HWND chooser = nullptr;
    // The system's chooser: a dialog with the file name box (cmb13, or edt1 in the older layout).
    if (!WaitFor([&] {
          chooser = BoxOf(window_);
          return chooser != nullptr && (::GetDlgItem(chooser, 0x47C) != nullptr || ::GetDlgItem(chooser, 0x480));
        }))
      return false;
    HWND name = ::GetDlgItem(chooser, 0x47C) != nullptr ? ::GetDlgItem(chooser, 0x47C) : ::GetDlgItem(chooser, 0x480);
    SetText(name, path.wstring());
    ::PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(chooser, IDOK)));
    return WaitFor([&] { return !::IsWindow(chooser); });
  }
  // The address of shop `index` of the simulated marketplace (its shops.txt).
  std::string ShopAddress(int index) {
    std::ifstream shops(simDir_ / "shops.txt", std::ios::binary);
    const std::string start = "shop " + std::to_string(index) + "  ";
    for (std::string line; std::getline(shops, line);) {
      if (line.rfind(start, 0) != 0) continue;
      const size_t from = start.size();
      return line.substr(from, line.find("  ", from) - from);
    }
    return {};
  }

  static inline std::filesystem::path folder_;
  static inline std::filesystem::path simDir_;
  static inline PROCESS_INFORMATION process_{};
  static inline HWND window_ = nullptr;
};

TEST_F(WindowDriverTest, ShowsTheTitleTheListFileAndItsCount) {
  EXPECT_EQ(TextOf(window_), L"Vendral V3.51");
  ASSERT_NE(List(), nullptr);
  EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0) == 3; }));
  EXPECT_EQ(Count(), L"3");
  for (const char* caption :
       {"添加到列表", "生成数据包", "暂停", "停止", "删除", "清空", "导入列表", "导出列表", "更改"})
    EXPECT_NE(Button(caption), nullptr) << caption;
  // The log keeps its last lines whatever their length: an edit box's own limit (about 32,000
  // characters) would silently drop every line past it, a few runs into the day.
  const auto limit = static_cast<size_t>(::SendMessageW(LogBox(), EM_GETLIMITTEXT, 0, 0));
  EXPECT_GE(limit, static_cast<size_t>(desktop::kLogShownLines) * 200);
}

TEST_F(WindowDriverTest, EachHeaderActionSetsItsAddressLabel) {
  for (const desktop::ModeAction& action : desktop::ModeActions()) {
    if (action.opensExitConfirm || action.addressLabel.empty()) continue;
    HWND button = Button(action.headerText);
    ASSERT_NE(button, nullptr) << action.headerText;
    Click(button);
    EXPECT_TRUE(WaitFor([&] { return Child(window_, L"Static", Wide(action.addressLabel)) != nullptr; }))
        << action.headerText;
  }
}

// At every scaling the window fits the monitor's work area and its controls stand in dialog units
// of the system's message font for the window's DPI.
TEST_F(WindowDriverTest, TheWindowFitsItsScreenInTheMessageFont) {
  const UINT dpi = ::GetDpiForWindow(window_);
  std::printf("the window's DPI is %u (%u %%)\n", dpi, dpi * 100 / 96);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT place{};
  ::GetWindowRect(window_, &place);
  EXPECT_GE(place.left, monitor.rcWork.left);
  EXPECT_GE(place.top, monitor.rcWork.top);
  EXPECT_LE(place.right, monitor.rcWork.right);
  EXPECT_LE(place.bottom, monitor.rcWork.bottom);
  const win32::DialogUnits units = UnitsAt(dpi);
  HWND box = AddressBoxOf(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(HeightOf(box), win32::PixelsDown(13, units));
  EXPECT_EQ(HeightOf(Button("单个采集")), win32::PixelsDown(16, units));
  EXPECT_EQ(HeightOf(After(window_, "价格倍数：")), win32::PixelsDown(12, units));
}

// A move to a monitor of another DPI: the window takes the suggested place, and fonts, controls,
// the list's columns and the small windows are placed again for the new DPI; nothing the seller
// entered is lost.
TEST_F(WindowDriverTest, ADpiChangePlacesEverythingAgain) {
  const UINT dpi = ::GetDpiForWindow(window_);
  const UINT other = dpi >= 144 ? 96 : 144;
  const win32::DialogUnits units = UnitsAt(dpi);
  const win32::DialogUnits otherUnits = UnitsAt(other);
  HWND box = AddressBoxOf(0);
  ASSERT_NE(box, nullptr);
  SetText(box, L"http://127.0.0.1:9/kept.htm");
  SetText(After(window_, "标题前缀："), L"【新】");
  RECT before{};
  ::GetWindowRect(window_, &before);
  // Small enough that the larger DPI's window fits the screen too (the system keeps a window within it).
  if (other > dpi) {
    ::SetWindowPos(window_, nullptr, 0, 0, 760, 560, SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(window_, &before);
  }
  const auto column = static_cast<int>(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, 0, 0));
  const LRESULT rows = Rows();

  const RECT suggested{
      before.left, before.top,
      before.left + ::MulDiv(before.right - before.left, static_cast<int>(other), static_cast<int>(dpi)),
      before.top + ::MulDiv(before.bottom - before.top, static_cast<int>(other), static_cast<int>(dpi))};
  ChangeDpi(window_, process_.hProcess, other, suggested);
  RECT after{};
  ::GetWindowRect(window_, &after);
  EXPECT_EQ(after.right - after.left, suggested.right - suggested.left);
  EXPECT_EQ(after.bottom - after.top, suggested.bottom - suggested.top);
  EXPECT_EQ(HeightOf(box), win32::PixelsDown(13, otherUnits));
  EXPECT_EQ(HeightOf(After(window_, "价格倍数：")), win32::PixelsDown(12, otherUnits));
  EXPECT_EQ(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, 0, 0), ::MulDiv(column, otherUnits.width, units.width));
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(LongTextOf(box), L"http://127.0.0.1:9/kept.htm");
  EXPECT_EQ(LongTextOf(After(window_, "标题前缀：")), L"【新】");

  // A small window takes its own monitor's DPI.
  Click(Button("3"));
  HWND login = WaitForBox("提示");
  ASSERT_NE(login, nullptr);
  RECT small{};
  ::GetClientRect(login, &small);
  const int buttonHeight = HeightOf(Child(login, L"Button", L"确定"));
  RECT frame{};
  ::GetWindowRect(login, &frame);
  ChangeDpi(login, process_.hProcess, dpi, frame);
  RECT smallAfter{};
  ::GetClientRect(login, &smallAfter);
  // Its frame is the system's, which a sent message does not change under Wine: the client area
  // comes within the frame's difference of the new DPI's size.
  EXPECT_NEAR(smallAfter.right, ::MulDiv(small.right, static_cast<int>(dpi), static_cast<int>(other)), 16);
  EXPECT_NEAR(smallAfter.bottom, ::MulDiv(small.bottom, static_cast<int>(dpi), static_cast<int>(other)), 16);
  // Its buttons are the program's to place: exactly the new DPI's size.
  EXPECT_NEAR(HeightOf(Child(login, L"Button", L"确定")),
              ::MulDiv(buttonHeight, static_cast<int>(dpi), static_cast<int>(other)), 1);
  Press(Child(login, L"Button", L"确定"), VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(login); }));

  ChangeDpi(window_, process_.hProcess, dpi, before);
  RECT back{};
  ::GetWindowRect(window_, &back);
  EXPECT_EQ(back.right - back.left, before.right - before.left);
  EXPECT_EQ(HeightOf(box), win32::PixelsDown(13, units));
  EXPECT_NEAR(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, 0, 0), column, 1);  // rounded twice
  SetText(box, L"");
  SetText(After(window_, "标题前缀："), L"");
}

// What a screen reader says: the chosen action is a checked radio button (not a button held down),
// the login button "3" says what it is for.
TEST_F(WindowDriverTest, TheChosenActionIsCheckedAndTheLoginButtonSaysWhatItIsFor) {
  const auto& actions = desktop::ModeActions();
  for (const desktop::ModeAction& chosen : actions) {
    if (chosen.opensExitConfirm) continue;
    Click(Button(chosen.headerText));
    EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(Button(chosen.headerText), BM_GETCHECK, 0, 0) == BST_CHECKED; }))
        << chosen.headerText;
    for (const desktop::ModeAction& action : actions) {
      HWND button = Button(action.headerText);
      const LONG style = ::GetWindowLongW(button, GWL_STYLE);
      if (action.opensExitConfirm) {
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);
        continue;
      }
      EXPECT_EQ(style & BS_TYPEMASK, BS_RADIOBUTTON) << action.headerText;
      EXPECT_NE(style & BS_PUSHLIKE, 0) << action.headerText;
      if (action.number != chosen.number) {
        EXPECT_EQ(::SendMessageW(button, BM_GETCHECK, 0, 0), BST_UNCHECKED) << action.headerText;
      }
    }
  }
  Click(Button(actions[0].headerText));
  EXPECT_EQ(AccessibleNameOf(Button("3")), L"登录淘宝");
}

// Every box has a label standing right before it, which is what a screen reader reads as its name.
TEST_F(WindowDriverTest, LabelsStandBeforeTheirBoxes) {
  int boxes = 0;
  for (HWND control : Descendants(window_)) {
    const std::wstring kind = ClassOf(control);
    if (_wcsicmp(kind.c_str(), L"Edit") != 0 && _wcsicmp(kind.c_str(), L"ComboBox") != 0) continue;
    if (_wcsicmp(ClassOf(::GetParent(control)).c_str(), L"ComboBox") == 0) continue;  // a combo box's own edit
    ++boxes;
    HWND before = ::GetWindow(control, GW_HWNDPREV);
    EXPECT_EQ(_wcsicmp(ClassOf(before).c_str(), L"Static"), 0)
        << text::Utf8FromWide(ClassOf(before) + L" " + TextOf(before)) << " stands before a box";
  }
  EXPECT_GE(boxes, 14);
  EXPECT_EQ(AccessibleNameOf(After(window_, "替换成的链接：")), L"替换成的链接：");
  EXPECT_EQ(AccessibleNameOf(After(window_, "价格倍数：")), L"价格倍数：");
}

// Every button and header action carries an access key, and no two on what the seller sees at once
// (the window's own controls and one page) share one.
TEST_F(WindowDriverTest, EveryButtonHasItsOwnAccessKey) {
  std::map<HWND, std::map<wchar_t, std::wstring>> keysByParent;
  int buttons = 0;
  for (HWND control : Descendants(window_)) {
    if (_wcsicmp(ClassOf(control).c_str(), L"Button") != 0) continue;
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    const LONG type = style & BS_TYPEMASK;
    const bool pushed = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
    const bool pushLike = type == BS_RADIOBUTTON && (style & BS_PUSHLIKE) != 0;
    if (!pushed && !pushLike) continue;  // check boxes, radio buttons and frames of the settings
    ++buttons;
    const std::wstring caption = TextOf(control);
    const size_t mark = caption.find(L'&');
    ASSERT_NE(mark, std::wstring::npos) << text::Utf8FromWide(caption) << " has no access key";
    const wchar_t key = static_cast<wchar_t>(std::towupper(caption[mark + 1]));
    const auto [at, fresh] = keysByParent[::GetParent(control)].emplace(key, caption);
    EXPECT_TRUE(fresh) << text::Utf8FromWide(caption + L" and " + at->second);
  }
  EXPECT_GE(buttons, 24);  // the header, the collection page, "保存配置", the help pages
  for (const auto& [parent, keys] : keysByParent) {
    if (parent == window_) continue;
    for (const auto& [key, caption] : keysByParent[window_])
      EXPECT_EQ(keys.count(key), 0u) << text::Utf8FromWide(caption) << " shares its key with a page's button";
  }
}

// A Windows edit box breaks lines at CR LF only: every multi-line box gets its text so.
TEST_F(WindowDriverTest, MultiLineBoxesBreakLinesWithCrLf) {
  int boxes = 0;
  for (HWND control : Descendants(window_)) {
    if (!MultiLineEdit(control)) continue;
    ++boxes;
    const std::wstring text = LongTextOf(control);
    EXPECT_NE(text.find(L"\r\n"), std::wstring::npos);
    for (size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 1))
      ASSERT_TRUE(at > 0 && text[at - 1] == L'\r')
          << "a bare line feed at " << at << " of " << text::Utf8FromWide(text.substr(0, 40));
  }
  EXPECT_EQ(boxes, 3);  // the operation log, the side panel, the help text
}

// Escape in a read-only multi-line box (the log, the side panel, the help text) leaves the window as
// it is; Tab moves on out of such a box.
TEST_F(WindowDriverTest, EscapeAndTabInAMultiLineBox) {
  for (HWND box : Descendants(window_)) {
    if (!MultiLineEdit(box)) continue;
    Press(box, VK_ESCAPE);
    ::Sleep(300);
    EXPECT_TRUE(::IsWindowVisible(window_)) << text::Utf8FromWide(LongTextOf(box).substr(0, 20));
    if (!::IsWindowVisible(window_)) ::PostMessageW(window_, kTrayMessage, 1, MAKELPARAM(WM_LBUTTONDBLCLK, 1));
    WaitFor([] { return ::IsWindowVisible(window_) != FALSE; });
  }
  HWND log = LogBox();
  Focus(window_, log);
  ASSERT_TRUE(WaitFor([&] { return FocusOf(window_) == log; }));
  Press(log, VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return FocusOf(window_) != log && FocusOf(window_) != nullptr; }));
}

// Tab walks the collection page in reading order; Enter presses the focused button.
TEST_F(WindowDriverTest, TabWalksThePageAndEnterPressesTheFocusedButton) {
  HWND box = AddressBoxOf(0);
  ASSERT_NE(box, nullptr);
  Focus(window_, box);
  ASSERT_TRUE(WaitFor([&] { return FocusOf(window_) == box; }));
  const HWND order[] = {Button("添加到列表"), Button("3"), After(window_, "保存路径："), Button("更改"), List()};
  for (HWND next : order) {
    Press(FocusOf(window_), VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(window_) == next; })) << text::Utf8FromWide(TextOf(next));
  }
  Focus(window_, Button("3"));
  ASSERT_TRUE(WaitFor([&] { return FocusOf(window_) == Button("3"); }));
  Press(Button("3"), VK_RETURN);
  HWND login = WaitForBox("提示");
  ASSERT_NE(login, nullptr) << "Enter did not press the focused button";
  Press(Child(login, L"Button", L"确定"), VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(login); }));
}

// Alt and a letter press the button of that access key; Ctrl+1..6 choose the header actions; F10
// opens "功能菜单".
TEST_F(WindowDriverTest, AccessKeysShortcutsAndTheMenuKey) {
  HWND box = AddressBoxOf(0);
  ASSERT_NE(box, nullptr);
  PressAlt(box, L'o');  // 下载配置(&O)
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(Button("保存配置")) != FALSE; }));
  PressAlt(Button("保存配置"), L'i');  // 单个采集(&I)
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(box) && !::IsWindowVisible(Button("保存配置")); }));

  ::SetForegroundWindow(window_);
  WaitFor([] { return ::GetForegroundWindow() == window_; });
  Focus(window_, box);
  Type({{VK_CONTROL, false}, {'2', false}, {'2', true}, {VK_CONTROL, true}});
  EXPECT_TRUE(WaitFor([&] { return Child(window_, L"Static", L"列表地址：") != nullptr; })) << "Ctrl+2";
  Type({{VK_CONTROL, false}, {'1', false}, {'1', true}, {VK_CONTROL, true}});
  EXPECT_TRUE(WaitFor([&] { return Child(window_, L"Static", L"宝贝地址：") != nullptr; })) << "Ctrl+1";

  ::PostMessageW(box, WM_SYSKEYDOWN, VK_F10, 1);
  ::PostMessageW(box, WM_SYSKEYUP, VK_F10, 0xC0000001);
  EXPECT_TRUE(WaitFor([&] { return (GuiOf(window_).flags & GUI_INMENUMODE) != 0; })) << "F10";
  for (int i = 0; i < 3 && (GuiOf(window_).flags & GUI_INMENUMODE) != 0; ++i) {
    Press(window_, VK_ESCAPE);
    ::Sleep(200);
  }
  EXPECT_EQ(GuiOf(window_).flags & GUI_INMENUMODE, 0u);
}

// An item address of the simulator typed into the address box and added: one more row, with its id.
TEST_F(WindowDriverTest, AddsAnItemOfTheSimulatedMarketplace) {
  if (simDir_.empty()) GTEST_SKIP() << "VENDRAL_SIM_DIR names no simulated marketplace";
  std::ifstream items(simDir_ / "items.txt", std::ios::binary);
  std::string first;
  std::getline(items, first);
  const std::string address = first.substr(first.rfind("||") + 2, first.find_last_not_of("\r") - first.rfind("||") - 1);
  const std::string id = address.substr(address.rfind('=') + 1);
  HWND box = AddressBoxOf(0);  // single items
  const LRESULT before = ::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0);
  ASSERT_EQ(ClassOf(box), L"Edit");
  ::SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(address).c_str()));
  Click(Button("添加到列表"));
  EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0) == before + 1; }, 30));
  EXPECT_TRUE(WaitFor([&] { return Count() == std::to_wstring(before + 1); }));
  EXPECT_EQ(CellOf(List(), process_.hProcess, static_cast<int>(before), 3), Wide(id));
  EXPECT_EQ(CellOf(List(), process_.hProcess, static_cast<int>(before), 2), Wide(address));

  // Enter in the address box adds too.
  ::SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(address).c_str()));
  ::PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));  // a click gives the box the focus
  ::PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0) == before + 2; }, 30));
}

// "列表菜单" on the list (the menu key here): "复制宝贝名称" copies the row's name; Delete removes the
// selected row.
TEST_F(WindowDriverTest, TheListMenuCopiesAndDeleteRemoves) {
  const LRESULT rows = Rows();
  ASSERT_GE(rows, 2);
  SelectRow(List(), process_.hProcess, 1);
  const std::wstring name = CellOf(List(), process_.hProcess, 1, 0);
  ::PostMessageW(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List()), -1);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = OpenMenuOf(window_)) != nullptr; })) << "no 列表菜单";
  ::Sleep(300);  // the menu takes keys once it tracks them
  // 导出宝贝列表, 用IE打开宝贝链接, 用EXCEL打开宝贝列表, (a line), 复制宝贝地址, 复制宝贝名称.
  for (int i = 0; i < 5; ++i) Press(menu, VK_DOWN);
  Press(menu, VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return ClipboardText() == name; })) << text::Utf8FromWide(ClipboardText());

  SelectRow(List(), process_.hProcess, 1);
  Press(List(), VK_DELETE);
  EXPECT_TRUE(WaitFor([&] { return Rows() == rows - 1; }));
  EXPECT_TRUE(WaitFor([&] { return Count() == std::to_wstring(rows - 1); }));
}

// A line added to the log leaves the seller's selection where it was.
TEST_F(WindowDriverTest, TheLogKeepsTheSellersSelection) {
  HWND log = LogBox();
  const std::wstring before = Log();
  const auto at = static_cast<WPARAM>(before.find(L"Vendral"));
  ASSERT_NE(at, std::wstring::npos);
  ::SendMessageW(log, EM_SETSEL, at, static_cast<LPARAM>(at + 7));
  HWND box = AddressBoxOf(0);
  SetText(box, L"http://127.0.0.1:9/nothing.htm");
  Click(Button("添加到列表"));
  ASSERT_TRUE(WaitFor([&] { return Log().size() > before.size(); }, 30));
  const auto selection = static_cast<DWORD>(::SendMessageW(log, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(selection), at);
  EXPECT_EQ(HIWORD(selection), at + 7);
}

// The close box hides the window; the tray brings it back: a double click, the icon chosen from the
// keyboard (the shell's version 4 names it so, not as a click), and the icon's menu, whose first
// entry is "显示主窗口".
TEST_F(WindowDriverTest, TheCloseBoxHidesToTheTrayAndTheTrayBringsItBack) {
  const auto hide = [&] {
    ::PostMessageW(window_, WM_CLOSE, 0, 0);
    return WaitFor([] { return !::IsWindowVisible(window_); });
  };
  ASSERT_TRUE(hide());
  EXPECT_EQ(::WaitForSingleObject(process_.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
  // A single click leaves the window hidden, a double click restores it.
  ::PostMessageW(window_, kTrayMessage, 1, MAKELPARAM(WM_LBUTTONUP, 1));
  ::Sleep(300);
  EXPECT_FALSE(::IsWindowVisible(window_));
  ::PostMessageW(window_, kTrayMessage, 1, MAKELPARAM(WM_LBUTTONDBLCLK, 1));
  EXPECT_TRUE(WaitFor([] { return ::IsWindowVisible(window_) != FALSE; }));

  ASSERT_TRUE(hide());
  ::PostMessageW(window_, kTrayMessage, MAKEWPARAM(40, 40), MAKELPARAM(NIN_KEYSELECT, 1));
  EXPECT_TRUE(WaitFor([] { return ::IsWindowVisible(window_) != FALSE; })) << "the keyboard's choice of the icon";

  ASSERT_TRUE(hide());
  // Under Wine the activation of the hidden window may reach the menu after it opened and close it
  // again: the menu is opened until it stays, and its entry chosen by its access key.
  for (int attempt = 0; attempt < 3 && !::IsWindowVisible(window_); ++attempt) {
    ::PostMessageW(window_, kTrayMessage, MAKEWPARAM(40, 40), MAKELPARAM(WM_CONTEXTMENU, 1));
    HWND menu = nullptr;
    if (!WaitFor([&] { return (menu = OpenMenuOf(window_)) != nullptr; }, 5)) continue;
    ::Sleep(300);
    if (!::IsWindowVisible(menu)) continue;
    ::PostMessageW(menu, WM_CHAR, L's', 1);  // 显示主窗口(&S)
    WaitFor([] { return ::IsWindowVisible(window_) != FALSE; }, 5);
  }
  EXPECT_TRUE(::IsWindowVisible(window_)) << "the menu's 显示主窗口";
  EXPECT_EQ(BoxOf(window_, L"退出程序？"), nullptr);
  // The tests after this one need the window in view.
  if (!::IsWindowVisible(window_)) {
    if (HWND open = OpenMenuOf(window_)) Press(open, VK_ESCAPE);
    ::PostMessageW(window_, kTrayMessage, 1, MAKELPARAM(WM_LBUTTONDBLCLK, 1));
    WaitFor([] { return ::IsWindowVisible(window_) != FALSE; });
  }
}

TEST_F(WindowDriverTest, ClearEmptiesTheListAndTheCount) {
  Click(Button("清空"));
  EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0) == 0; }));
  EXPECT_TRUE(WaitFor([&] { return Count() == L"0"; }));
}

// "3" opens the login window; without the system's embedded browser it says what to install.
TEST_F(WindowDriverTest, TheLoginSaysWhatToInstallWithoutTheEmbeddedBrowser) {
  Click(Button("3"));
  HWND box = WaitForBox("提示");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(ChildStarting(box, L"Static", L"没有找到内嵌浏览器"), nullptr);
  Press(Child(box, L"Button", L"确定"), VK_ESCAPE);  // Escape closes it
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
}

// A shop of more than 35 pages asks for its range in a window of its own: Escape cancels the
// listing; a wrong range shows its error and the window stays; a right one lists those pages.
TEST_F(WindowDriverTest, ListsALongShopThroughThePageRangeWindow) {
  if (simDir_.empty()) GTEST_SKIP() << "VENDRAL_SIM_DIR names no simulated marketplace";
  const std::string shop = ShopAddress(0);
  ASSERT_FALSE(shop.empty());
  HWND box = AddressBoxOf(2);  // whole shops
  ASSERT_NE(box, nullptr);
  const LRESULT before = Rows();

  SetText(box, Wide(shop));
  Click(Button("添加到列表"));
  HWND range = WaitForBox("待列出宝贝数量太多！", 30);
  ASSERT_NE(range, nullptr) << text::Utf8FromWide(Log());
  Press(After(range, "从"), VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(range); }));
  EXPECT_TRUE(
      WaitFor([&] { return Log().find(L"未输入页码范围，已取消本次列出，没有添加宝贝！") != std::wstring::npos; }));
  EXPECT_EQ(Rows(), before);

  SetText(box, Wide(shop));
  Click(Button("添加到列表"));
  range = WaitForBox("待列出宝贝数量太多！", 30);
  ASSERT_NE(range, nullptr);
  SetText(After(range, "从"), L"1");
  SetText(After(range, "至"), L"37");
  Click(Child(range, L"Button", L"确定"));
  EXPECT_TRUE(WaitFor([&] {
    HWND error = Child(range, L"Static", L"超始页大于结束页或间隔大于35页！请修改！");
    return error != nullptr && ::IsWindowVisible(error);
  }));
  EXPECT_TRUE(::IsWindowVisible(range));
  SetText(After(range, "从"), L"39");
  SetText(After(range, "至"), L"40");
  Click(Child(range, L"Button", L"确定"));
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(range); }));
  EXPECT_TRUE(WaitFor([&] { return Log().find(L"宝贝下载完成 【共提取了：") != std::wstring::npos; }, 60));
  EXPECT_NE(Log().find(L"正在读取宝贝列表 第：  39 /40 页"), std::wstring::npos);
  EXPECT_EQ(Log().find(L"正在读取宝贝列表 第：  38 /40 页"), std::wstring::npos);
  EXPECT_GT(Rows(), before);
  EXPECT_EQ(Count(), std::to_wstring(Rows()));
}

// "停止" holds the run and asks: 取消 goes on, 否 ends it with nothing written, 是 writes what is
// done and opens the completion window, whose check lists its findings.
TEST_F(WindowDriverTest, StopsARunWithEachAnswer) {
  if (simDir_.empty()) GTEST_SKIP() << "VENDRAL_SIM_DIR names no simulated marketplace";
  ASSERT_GE(Rows(), 5) << "the shop's rows of the test before";
  const LRESULT rows = Rows();
  const auto startRun = [&](const std::filesystem::path& package) {
    Click(Button("更改"));
    ASSERT_TRUE(ChooseFile(package));
    EXPECT_TRUE(WaitFor([&] {
      const std::wstring shown = LongTextOf(After(window_, "保存路径："));
      const std::wstring name = package.filename().wstring();
      return shown.size() > name.size() && shown.compare(shown.size() - name.size(), name.size(), name) == 0;
    }));
    Click(Button("生成数据包"));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(Button("停止")) != FALSE; }));
    Click(Button("停止"));
  };
  const std::string question = "是否将已完成的宝贝生成数据包！";

  const std::filesystem::path dropped = folder_ / "dropped.csv";
  startRun(dropped);
  const auto asked = std::chrono::steady_clock::now();
  HWND box = WaitForBox(question);
  std::printf("the stop question showed %.2f s after 停止\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  ASSERT_NE(box, nullptr) << WindowsOf(window_) << text::Utf8FromWide(Log().substr(Log().size() - 600));
  for (const char* caption : {"是", "否", "取消"}) EXPECT_NE(Child(box, L"Button", Wide(caption)), nullptr) << caption;
  ASSERT_TRUE(Answer(box, "取消"));
  EXPECT_TRUE(::IsWindowEnabled(Button("停止")));  // the run goes on
  EXPECT_FALSE(::IsWindowEnabled(Button("生成数据包")));
  Click(Button("停止"));
  box = WaitForBox(question);
  ASSERT_NE(box, nullptr) << WindowsOf(window_) << text::Utf8FromWide(Log().substr(Log().size() - 600));
  ASSERT_TRUE(Answer(box, "否"));
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(Button("生成数据包")) != FALSE; }, 30));
  EXPECT_FALSE(std::filesystem::exists(dropped));
  EXPECT_EQ(Rows(), rows);

  const std::filesystem::path written = folder_ / "written.csv";
  startRun(written);
  box = WaitForBox(question);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(Answer(box, "是"));
  HWND completion = WaitForBox("复制完成！", 60);
  ASSERT_NE(completion, nullptr);
  EXPECT_TRUE(std::filesystem::exists(written));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "written"));
  EXPECT_NE(Child(completion, L"Static", L"下载总数： " + std::to_wstring(rows)), nullptr);
  for (const char* caption : {"打开生成数据包的文件夹", "查看上传教程及解决上传中的问题", "检查数据包"})
    EXPECT_NE(Child(completion, L"Button", Wide(caption)), nullptr) << caption;
  Click(Child(completion, L"Button", L"检查数据包"));
  HWND findings = Child(completion, L"ListBox", L"数据包检查结果");
  ASSERT_NE(findings, nullptr);
  EXPECT_TRUE(
      WaitFor([&] { return ::IsWindowVisible(findings) && ::SendMessageW(findings, LB_GETCOUNT, 0, 0) > 0; }, 30));
  Press(Child(completion, L"Button", L"检查数据包"), VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(completion); }));
  EXPECT_TRUE(::IsWindowVisible(Button("复制结果")));  // it opens the window again
  EXPECT_LE(Rows(), rows);                             // the rows written left the list
}

// A run to the end writes the package where it was chosen and says so in the completion window.
TEST_F(WindowDriverTest, GeneratesThePackageToTheChosenPath) {
  if (simDir_.empty()) GTEST_SKIP() << "VENDRAL_SIM_DIR names no simulated marketplace";
  ASSERT_GT(Rows(), 0);
  const std::filesystem::path package = folder_ / "包裹.csv";
  Click(Button("更改"));
  ASSERT_TRUE(ChooseFile(package));
  Click(Button("生成数据包"));
  HWND completion = WaitForBox("复制完成！", 120);
  ASSERT_NE(completion, nullptr);
  EXPECT_TRUE(std::filesystem::exists(package));
  EXPECT_GT(std::filesystem::file_size(package), 200u);
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "包裹"));
  EXPECT_NE(ChildStarting(completion, L"Static", L"成功下载： "), nullptr);
  // The configured upload help is a program, which the window does not hand to the shell: the
  // bundled page shows on the help tab instead.
  Click(Child(completion, L"Button", L"查看上传教程及解决上传中的问题"));
  EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(Button("导入淘宝助理"), BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  EXPECT_EQ(::FindWindowW(L"Notepad", nullptr), nullptr) << "the configured program was run";
  if (HWND notepad = ::FindWindowW(L"Notepad", nullptr)) ::PostMessageW(notepad, WM_CLOSE, 0, 0);
  ::PostMessageW(completion, WM_CLOSE, 0, 0);  // the close box
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(completion); }));
  EXPECT_TRUE(::IsWindowEnabled(Button("生成数据包")));
}

// Leaving during a run: the exit question says what becomes of the run; at the next start the
// program offers to continue it, and 是 finishes the package.
TEST_F(WindowDriverTest, ARunLeftAtExitIsOfferedAtTheNextStart) {
  if (simDir_.empty()) GTEST_SKIP() << "VENDRAL_SIM_DIR names no simulated marketplace";
  HWND box = AddressBoxOf(0);  // single items
  ASSERT_NE(box, nullptr);
  std::ifstream items(simDir_ / "items.txt", std::ios::binary);
  for (int added = 0; added < 8;) {
    std::string line;
    ASSERT_TRUE(std::getline(items, line));
    const std::string address = line.substr(line.rfind("||") + 2, line.find_last_not_of("\r") - line.rfind("||") - 1);
    const LRESULT before = Rows();
    SetText(box, Wide(address));
    Click(Button("添加到列表"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == before + 1; }, 30)) << text::Utf8FromWide(Log());
    ++added;
  }
  const std::filesystem::path package = folder_ / "interrupted.csv";
  Click(Button("更改"));
  ASSERT_TRUE(ChooseFile(package));
  Click(Button("生成数据包"));
  ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(Button("停止")) != FALSE; }));
  Click(Button(desktop::ModeActions()[5].headerText));
  HWND question = WaitForBox("退出程序？");
  ASSERT_NE(question, nullptr);
  EXPECT_NE(Child(question, L"Static", Wide(desktop::ExitQuestionFor(true).runNote)), nullptr);
  // The notification area holds the program's icon (a change to it is taken) until the program
  // ends, and none is left behind after.
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window_;
  icon.uID = 1;
  icon.uFlags = NIF_TIP;
  ::lstrcpynW(icon.szTip, L"Vendral V3.51", static_cast<int>(std::size(icon.szTip)));
  EXPECT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &icon));
  Click(Child(question, L"Button", L"确 定"));
  ASSERT_EQ(::WaitForSingleObject(process_.hProcess, 15000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &icon)) << "the icon outlived the program";
  EndProgram();
  EXPECT_FALSE(std::filesystem::exists(package));

  StartProgram();
  ASSERT_NE(window_, nullptr);
  HWND offer = WaitForBox("提示", 20);
  ASSERT_NE(offer, nullptr);
  EXPECT_NE(ChildStarting(offer, L"Static", L"上次有一个数据包没有生成完："), nullptr);
  EXPECT_NE(Child(offer, L"Button", L"否"), nullptr);
  ASSERT_TRUE(Answer(offer, "是"));
  HWND completion = WaitForBox("复制完成！", 120);
  ASSERT_NE(completion, nullptr);
  EXPECT_TRUE(std::filesystem::exists(package));
  ::PostMessageW(completion, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(completion); }));
}

// Text keeps its contrast on its background at the ends of each tint slider, measured in what the
// screen shows, on both pages of controls (labels, check boxes, a frame's caption); the background
// does change.
TEST_F(WindowDriverTest, TextStaysReadableAtEveryTint) {
  std::vector<COLORREF> backgrounds;
  double lowest = 100;
  const auto measure = [&](HWND text, RECT part, const std::string& where) {
    ASSERT_NE(text, nullptr) << where;
    const Painted painted = PaintedOn(text, part);
    EXPECT_GE(painted.textContrast, 4.5) << where;
    lowest = std::min(lowest, painted.textContrast);
    backgrounds.push_back(painted.background);
  };
  for (const char* caption : {"色调", "饱和度", "亮度"}) {
    HWND slider = Child(window_, TRACKBAR_CLASSW, Wide(caption));
    ASSERT_NE(slider, nullptr) << caption;
    const auto low = static_cast<int>(::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
    const auto high = static_cast<int>(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    for (int position : {low, high, (low + high) / 2 + 1}) {
      ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
      ::SendMessageW(window_, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider));
      const std::string where = std::string(caption) + " at " + std::to_string(position) + ": ";
      Click(Button(desktop::ModeActions()[0].headerText));  // the collection page
      ::Sleep(400);
      measure(Child(window_, L"Static", L"宝贝数："), {}, where + "宝贝数：");
      measure(Child(window_, L"Static", L"保存路径："), {}, where + "保存路径：");
      Click(Button("下载配置"));  // the settings page
      ::Sleep(400);
      // The boxes' captions, right of the box itself, and the frame's caption.
      measure(Child(window_, L"Button", L"下载描述图片"), {20, 0, 100, 20}, where + "下载描述图片");
      measure(Child(window_, L"Button", L"自动去除描述中超链接"), {20, 0, 140, 20}, where + "自动去除描述中超链接");
      measure(Child(window_, L"Static", L"宝贝图片选项"), {}, where + "宝贝图片选项");
    }
  }
  std::printf("the text's strokes reach %.1f:1 or more on their background at every slider end\n", lowest);
  std::sort(backgrounds.begin(), backgrounds.end());
  EXPECT_GT(std::unique(backgrounds.begin(), backgrounds.end()) - backgrounds.begin(), 3) << "the tint did not change";
}

// The settings page: a rule it cannot read is refused and nothing is saved; what is saved comes back
// after the program starts again. The exit question, with its own captions, ends the first program.
TEST_F(WindowDriverTest, SettingsAreSavedAndReadBackAfterARestart) {
  Click(Button("下载配置"));
  HWND save = Button("保存配置");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(save) != FALSE; }));
  const std::filesystem::path options = folder_ / "data" / "options" / "options.ini";

  SetText(After(window_, "价格倍数："), L"abc");
  Click(save);
  HWND box = WaitForBox("提示");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(Child(box, L"Static", L"“价格倍数”填写有误，请修改！（配置没有保存）"), nullptr);
  ASSERT_TRUE(Answer(box, "确定"));

  SetText(After(window_, "价格倍数："), L"1.5");
  SetText(After(window_, "标题前缀："), L"【正品】");
  Click(Child(window_, L"Button", L"下载描述图片"));
  Click(Child(window_, L"Button", L"生成淘宝助理4.X数据"));
  Click(Child(window_, L"Button", L"去除促销表格（默认不勾选，有时会将本来需要的内容去掉，请注意）"));
  HWND failure = After(window_, "描述图片下载失败处理方式：");
  ::SendMessageW(failure, CB_SETCURSEL, 1, 0);
  EXPECT_TRUE(WaitFor([&] { return Checked(Child(window_, L"Button", L"生成淘宝助理4.X数据")); }));
  Click(save);
  box = WaitForBox("提示");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(Child(box, L"Static", L"已经保存！"), nullptr);
  ASSERT_TRUE(Answer(box, "确定"));
  EXPECT_TRUE(std::filesystem::exists(options));

  // The exit question in its own window: Escape keeps the program, "确 定" ends it.
  Click(Button(desktop::ModeActions()[5].headerText));
  box = WaitForBox("退出程序？");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(Child(box, L"Static", L"你是否确定退出程序！"), nullptr);
  Press(Child(box, L"Button", L"确 定"), VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
  EXPECT_EQ(::WaitForSingleObject(process_.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT));
  Click(Button(desktop::ModeActions()[5].headerText));
  box = WaitForBox("退出程序？");
  ASSERT_NE(box, nullptr);
  Click(Child(box, L"Button", L"确 定"));
  EXPECT_EQ(::WaitForSingleObject(process_.hProcess, 15000), static_cast<DWORD>(WAIT_OBJECT_0));
  EndProgram();

  StartProgram();
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(LongTextOf(After(window_, "价格倍数：")), L"1.5");
  EXPECT_EQ(LongTextOf(After(window_, "标题前缀：")), L"【正品】");
  EXPECT_FALSE(Checked(Child(window_, L"Button", L"下载描述图片")));
  EXPECT_TRUE(Checked(Child(window_, L"Button", L"生成淘宝助理4.X数据")));
  EXPECT_FALSE(Checked(Child(window_, L"Button", L"生成淘宝助理5.X数据")));
  EXPECT_TRUE(Checked(Child(window_, L"Button", L"去除促销表格（默认不勾选，有时会将本来需要的内容去掉，请注意）")));
  EXPECT_EQ(::SendMessageW(After(window_, "描述图片下载失败处理方式："), CB_GETCURSEL, 0, 0), 1);
}

// Last: the exit question, cancelled and then confirmed, which ends the program.
TEST_F(WindowDriverTest, TheExitQuestionCancelledStaysConfirmedEnds) {
  const desktop::ModeAction& exit = desktop::ModeActions()[5];
  ASSERT_TRUE(exit.opensExitConfirm);
  Click(Button(exit.headerText));
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = BoxOf(window_)) != nullptr; }));
  ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitFor([&] { return BoxOf(window_) == nullptr; }));
  EXPECT_EQ(::WaitForSingleObject(process_.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT));
  Click(Button(exit.headerText));
  ASSERT_TRUE(WaitFor([&] { return (box = BoxOf(window_)) != nullptr; }));
  const auto asked = std::chrono::steady_clock::now();
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(::WaitForSingleObject(process_.hProcess, 15000), static_cast<DWORD>(WAIT_OBJECT_0));
  std::printf("the program ended %.1f s after its exit was confirmed\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
}

}  // namespace
}  // namespace vendral
