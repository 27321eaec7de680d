// Starts vendral.exe and watches it from outside, as the seller's desktop would: how long until its
// main window is shown and answers, how many rows its list holds, how much memory the process
// takes, and how long a click on a header button takes to be answered. Used by the installer's test
// (does the installed program show its window?) and by bench/windows_window_bench.sh (the figures).
//   window_probe [--runs N] [--rows N] [--clicks N] [--title TEXT] [--timeout S] [--pause-ms N]
//                -- PROGRAM [ARGUMENTS...]
// Prints one line per run and a summary; exit status 0 when every run showed the window (with the
// rows asked for), 1 when one did not, 2 on a usage error.
#include <windows.h>
// The system headers below need windows.h first.
#include <commctrl.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &ignored);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

// The visible top-level window of process `id` titled `title`; null while there is none.
HWND MainWindowOf(DWORD id, const std::wstring& title) {
  struct Search {
    DWORD id;
    const std::wstring* title;
    HWND found = nullptr;
  } search{id, &title};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner != s->id || !::IsWindowVisible(window)) return TRUE;
        wchar_t text[128] = {};
        ::GetWindowTextW(window, text, static_cast<int>(std::size(text)));
        if (*s->title != text) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A caption without the access key the window marks in it: "列表采集(&L)" is "列表采集".
std::wstring Plain(std::wstring caption) {
  if (caption.size() >= 4 && caption.compare(caption.size() - 4, 2, L"(&") == 0 && caption.back() == L')')
    caption.erase(caption.size() - 4);
  if (const size_t mark = caption.find(L'&'); mark != std::wstring::npos) caption.erase(mark, 1);
  return caption;
}

// The first child of `parent` of class `className` and, when `text` is given, with that caption.
HWND ChildOf(HWND parent, const std::wstring& className, const wchar_t* text = nullptr) {
  struct Search {
    const std::wstring* className;
    const wchar_t* text;
    HWND found = nullptr;
  } search{&className, text};
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (_wcsicmp(ClassOf(child).c_str(), s->className->c_str()) != 0) return TRUE;
        if (s->text != nullptr && Plain(TextOf(child)) != s->text) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

struct Options {
  int runs = 1;
  int rows = -1;  // -1: the list is not checked
  int clicks = 0;
  int timeoutSeconds = 30;
  int pauseMs = 0;  // between two runs
  std::wstring title = L"Vendral V" VENDRAL_VERSION_MAJOR_MINOR;
  std::wstring commandLine;
};

struct RunFigures {
  double shownMs = 0, answeredMs = 0, rowsMs = 0;
  double workingSetMb = 0, peakWorkingSetMb = 0;
  std::vector<double> clickMs;
  bool ok = false;
};

// Clicks the header's 列表采集 and 单个采集 in turn and reads the address label back after each: the
// label changes with the mode, so a click counts as answered once the window has carried it out and
// reports the new label.
bool MeasureClicks(HWND window, int clicks, std::vector<double>& times) {
  HWND listMode = ChildOf(window, L"BUTTON", L"列表采集");
  HWND itemMode = ChildOf(window, L"BUTTON", L"单个采集");
  DWORD_PTR ignored = 0;
  // Single-item mode first, whose label the clicks then find.
  if (itemMode != nullptr) ::SendMessageTimeoutW(itemMode, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  HWND label = ChildOf(window, L"STATIC", L"宝贝地址：");
  if (listMode == nullptr || itemMode == nullptr || label == nullptr) {
    std::fprintf(stderr, "window_probe: the header's mode buttons or the address label were not found\n");
    return false;
  }
  for (int i = 0; i < clicks; ++i) {
    const bool toList = i % 2 == 0;
    const auto start = Clock::now();
    ::SendMessageTimeoutW(toList ? listMode : itemMode, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    const std::wstring now = TextOf(label);
    times.push_back(MillisecondsSince(start));
    if (now != (toList ? L"列表地址：" : L"宝贝地址：")) {
      std::fprintf(stderr, "window_probe: click %d was not carried out (the address label did not change)\n", i + 1);
      return false;
    }
  }
  return true;
}

RunFigures RunOnce(const Options& options) {
  RunFigures figures;
  std::wstring commandLine = options.commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const auto start = Clock::now();
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    std::fprintf(stderr, "window_probe: the program did not start (error %lu)\n", ::GetLastError());
    return figures;
  }
  const auto deadline = start + std::chrono::seconds(options.timeoutSeconds);
  HWND window = nullptr;
  while (Clock::now() < deadline && ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    window = MainWindowOf(process.dwProcessId, options.title);
    if (window != nullptr) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (window == nullptr) {
    DWORD status = STILL_ACTIVE;
    ::GetExitCodeProcess(process.hProcess, &status);
    std::fprintf(stderr, "window_probe: no visible main window within %d s (%s)\n", options.timeoutSeconds,
                 status == STILL_ACTIVE ? "the program still runs" : "the program ended");
  } else {
    figures.shownMs = MillisecondsSince(start);
    // Shown means painted: the window paints itself (UpdateWindow) before the message loop goes
    // on, so a message it answers was taken after that paint.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored);
    figures.answeredMs = MillisecondsSince(start);
    figures.ok = true;
    if (options.rows >= 0) {
      HWND list = ChildOf(window, WC_LISTVIEWW);
      LRESULT count = -1;
      while (list != nullptr && Clock::now() < deadline) {
        count = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
        if (count == options.rows) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      figures.rowsMs = MillisecondsSince(start);
      if (count != options.rows) {
        std::fprintf(stderr, "window_probe: the list holds %ld rows, not %d\n", static_cast<long>(count), options.rows);
        figures.ok = false;
      }
    }
    if (figures.ok && options.clicks > 0) figures.ok = MeasureClicks(window, options.clicks, figures.clickMs);
    // The figure for the listed rows: once the window has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (::GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
      figures.workingSetMb = static_cast<double>(memory.WorkingSetSize) / (1024.0 * 1024.0);
      figures.peakWorkingSetMb = static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0);
    }
  }
  // The window closes to the tray, so the program is ended rather than asked. Its tray icon goes
  // first, as the program's own exit removes it: Wine's desktop process (which every program's
  // first window waits for) spends about 2 s on the icon of a killed owner, and the next run's
  // start would count that.
  if (window != nullptr) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 1;
    ::Shell_NotifyIconW(NIM_DELETE, &icon);
  }
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 10000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return figures;
}

std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  for (wchar_t c : argument) quoted += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
  return quoted + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::wcscmp(argv[i], L"--") != 0; ++i) {
    const std::wstring name = argv[i];
    if (i + 1 >= argc) break;
    const wchar_t* value = argv[++i];
    if (name == L"--runs")
      options.runs = _wtoi(value);
    else if (name == L"--rows")
      options.rows = _wtoi(value);
    else if (name == L"--clicks")
      options.clicks = _wtoi(value);
    else if (name == L"--timeout")
      options.timeoutSeconds = _wtoi(value);
    else if (name == L"--title")
      options.title = value;
    else if (name == L"--pause-ms")
      options.pauseMs = _wtoi(value);
    else
      break;
  }
  if (i >= argc - 1 || std::wcscmp(argv[i], L"--") != 0 || options.runs < 1) {
    std::fprintf(stderr,
                 "usage: window_probe [--runs N] [--rows N] [--clicks N] [--title TEXT] [--timeout S] "
                 "[--pause-ms N] -- PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  for (++i; i < argc; ++i) options.commandLine += (options.commandLine.empty() ? L"" : L" ") + Quoted(argv[i]);

  std::vector<double> shown, answered, peaks, clicks;
  bool allOk = true;
  for (int run = 1; run <= options.runs; ++run) {
    if (run > 1) std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMs));
    const RunFigures figures = RunOnce(options);
    allOk = allOk && figures.ok;
    if (!figures.ok) continue;
    shown.push_back(figures.shownMs);
    answered.push_back(figures.answeredMs);
    peaks.push_back(figures.peakWorkingSetMb);
    clicks.insert(clicks.end(), figures.clickMs.begin(), figures.clickMs.end());
    std::printf("run %d: window shown %.0f ms, answering %.0f ms", run, figures.shownMs, figures.answeredMs);
    if (options.rows >= 0) std::printf(", %d rows at %.0f ms", options.rows, figures.rowsMs);
    std::printf(", working set %.1f MB (peak %.1f MB)\n", figures.workingSetMb, figures.peakWorkingSetMb);
  }
  if (!answered.empty()) {
    std::printf("start to answering window over %zu runs: median %.0f ms, min %.0f ms, max %.0f ms\n", answered.size(),
                Percentile(answered, 0.5), Percentile(answered, 0), Percentile(answered, 1));
    std::printf("peak working set: median %.1f MB, max %.1f MB\n", Percentile(peaks, 0.5), Percentile(peaks, 1));
  }
  if (!clicks.empty())
    std::printf("click answered over %zu clicks: median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n", clicks.size(),
                Percentile(clicks, 0.5), Percentile(clicks, 0.95), Percentile(clicks, 1));
  std::fflush(stdout);
  return allOk ? 0 : 1;
}
