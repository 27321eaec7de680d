// vendral.exe: the desktop program on Windows. Reads the command line (the same options as the
// Linux window) and runs the shared start-up sequence with the Win32 window.
#include <windows.h>
// The system headers below need windows.h first.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "desktop/startup_flow.h"
#include "win32/program.h"
#include "win32/wide_text.h"

namespace {

using vendral::win32::Utf8;

vendral::desktop::StartupFlow::Places ParseCommandLine() {
  vendral::desktop::StartupFlow::Places places;
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 1; i < count; ++i) {
    const std::string argument = Utf8(arguments[i]);
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::string* field = name == "--data-dir"      ? &places.dataDir
                         : name == "--endpoints"   ? &places.endpoints
                         : name == "--credentials" ? &places.credentials
                         : name == "--list"        ? &places.listFile
                                                   : nullptr;
    if (field == nullptr) {
      places.commandLineError = "unknown argument '" + argument + "'";
      break;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < count) {
      value = Utf8(arguments[++i]);
    }
    if (value.empty()) {
      places.commandLineError = name + " needs a value";
      break;
    }
    *field = value;
  }
  ::LocalFree(arguments);
  if (!places.commandLineError.empty())
    places.commandLineError +=
        "\nusage: vendral [--data-dir DIR] [--endpoints ENDPOINTS.ini] [--credentials FILE|URL] [--list LIST.txt]";
  return places;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything loads a library: every DLL loaded by name comes from System32 only, not from the
  // program's folder (which the seller's programs can write), the current folder or PATH.
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // The UI thread is a single-threaded apartment, as the shell's "open", the file choosers and the
  // embedded browser want it.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  int status = 0;
  {
    vendral::win32::Program program(ParseCommandLine());
    status = program.Run();
    // "确 定" ends the program at once: a run still going is abandoned rather than waited for; its
    // journal lets the next start continue it. The tray icon and the taskbar's progress go first, as
    // the window's end would take them: an icon left behind stays in the notification area until
    // the mouse passes over it.
    if (program.RunActive()) {
      program.LeaveAtOnce();
      std::_Exit(status);
    }
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return status;
}
