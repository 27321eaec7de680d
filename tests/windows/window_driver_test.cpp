// Drives vendral.exe through window messages, as a test tool or a screen reader would: it finds the
// controls by their class and caption, presses them, and reads back what the window shows. Needs a
// display (scripts/test-windows-window.sh runs it under Wine on a private X display).
#include <windows.h>
// The system headers below need windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "collect/item_list.h"
#include "desktop/mode_table.h"

namespace vendral {
namespace {

std::wstring Wide(const std::string& utf8) {
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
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

// The child of `parent` of class `className` whose window text is `text`; null when none.
HWND Child(HWND parent, const std::wstring& className, const std::wstring& text) {
  struct Search {
    std::wstring className, text;
    HWND found = nullptr;
  } search{className, text};
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (_wcsicmp(ClassOf(child).c_str(), s->className.c_str()) == 0 && TextOf(child) == s->text) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A message box (dialog class) of this process owned by `owner`.
HWND BoxOf(HWND owner) {
  struct Search {
    HWND owner;
    HWND found = nullptr;
  } search{owner};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (ClassOf(window) == L"#32770" && ::GetWindow(window, GW_OWNER) == s->owner && ::IsWindowVisible(window)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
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
    const char* given = std::getenv("VENDRAL_EXE");
    const std::string exe = given != nullptr && *given ? given : "Z:" VENDRAL_BINARY_DIR "/src/win32/vendral.exe";
    std::wstring command = L"\"" + Wide(exe) + L"\" --data-dir \"" + (folder_ / "data").wstring() + L"\" --list \"" +
                           list.wstring() + L"\"";
    if (simDir_.empty()) {
      command += L" --credentials \"" + credentials.wstring() + L"\"";
    } else {
      command += L" --credentials \"" + (simDir_ / "credentials.txt").wstring() + L"\" --endpoints \"" +
                 (simDir_ / "endpoints.ini").wstring() + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
        << "cannot start " << exe;
    // Wine's first start of a prefix can take a while.
    ASSERT_TRUE(WaitFor(
        [] {
          return (window_ = ::FindWindowW(L"VendralMainWindow", nullptr)) != nullptr && ::IsWindowVisible(window_);
        },
        90));
  }
  static void TearDownTestSuite() {
    if (process_.hProcess != nullptr) {
      if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(process_.hProcess, 9);
      ::CloseHandle(process_.hProcess);
      ::CloseHandle(process_.hThread);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  HWND Button(const std::string& caption) { return Child(window_, L"Button", Wide(caption)); }
  HWND List() { return Child(window_, WC_LISTVIEWW, L"宝贝列表"); }
  // The count beside "宝贝数：", the control made after it.
  std::wstring Count() { return TextOf(::GetWindow(Child(window_, L"Static", L"宝贝数："), GW_HWNDNEXT)); }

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

// An item address of the simulator typed into the address box and added: one more row, with its id.
TEST_F(WindowDriverTest, AddsAnItemOfTheSimulatedMarketplace) {
  if (simDir_.empty()) GTEST_SKIP() << "VENDRAL_SIM_DIR names no simulated marketplace";
  std::ifstream items(simDir_ / "items.txt", std::ios::binary);
  std::string first;
  std::getline(items, first);
  const std::string address = first.substr(first.rfind("||") + 2, first.find_last_not_of("\r") - first.rfind("||") - 1);
  const std::string id = address.substr(address.rfind('=') + 1);
  Click(Button(desktop::ModeActions()[0].headerText));  // single items
  const LRESULT before = ::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0);
  HWND box = ::GetWindow(Child(window_, L"Static", Wide(desktop::ModeActions()[0].addressLabel)), GW_HWNDNEXT);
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

TEST_F(WindowDriverTest, TheCloseBoxHidesToTheTrayAndADoubleClickBringsItBack) {
  ::PostMessageW(window_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([] { return !::IsWindowVisible(window_); }));
  EXPECT_EQ(::WaitForSingleObject(process_.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
  // The tray icon's messages: a single click leaves the window hidden, a double click restores it.
  constexpr UINT kTrayMessage = WM_APP + 2;
  ::PostMessageW(window_, kTrayMessage, 1, WM_LBUTTONUP);
  ::Sleep(300);
  EXPECT_FALSE(::IsWindowVisible(window_));
  ::PostMessageW(window_, kTrayMessage, 1, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(WaitFor([] { return ::IsWindowVisible(window_) != FALSE; }));
}

TEST_F(WindowDriverTest, ClearEmptiesTheListAndTheCount) {
  Click(Button("清空"));
  EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0) == 0; }));
  EXPECT_TRUE(WaitFor([&] { return Count() == L"0"; }));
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
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(::WaitForSingleObject(process_.hProcess, 15000), static_cast<DWORD>(WAIT_OBJECT_0));
}

}  // namespace
}  // namespace vendral
