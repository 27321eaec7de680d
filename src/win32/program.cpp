#include "win32/program.h"

#include <shlobj.h>

#include "app/page_settings.h"
#include "win32/small_window.h"
#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

// Where a package goes when no path was chosen: the seller's desktop.
std::string DesktopFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return Utf8(path);
}

// The program runs on one processor once its window shows: the lowest of those it may use (which
// need not be processor 0). The mask is the process's, its threads' now and later alike.
void RestrictToFirstProcessor() {
  DWORD_PTR allowed = 0;
  DWORD_PTR system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &allowed, &system) || allowed == 0) return;
  ::SetProcessAffinityMask(::GetCurrentProcess(), allowed & (~allowed + 1));
}

}  // namespace

Program::Program(desktop::StartupFlow::Places places)
    : endpoints_(places.endpoints), flow_(*this, state_, std::move(places)) {}

Program::~Program() {
  window_.reset();
}

int Program::Run() {
  queue_.Post([this] { flow_.Begin(); });
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The dialog manager gives the keyboard its meaning in each window (Tab, Shift+Tab, Enter,
    // Escape, Alt+letter, the arrows in a group); the main window adds Ctrl+1..6 of its own.
    HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && window_ && root == window_->Handle()) {
      if (::TranslateAcceleratorW(root, window_->Accelerators(), &message)) continue;
      if (::IsDialogMessageW(root, &message)) continue;
    } else if (root != nullptr && IsSmallWindow(root) && ::IsDialogMessageW(root, &message)) {
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void Program::Post(std::function<void()> call) {
  queue_.Post(std::move(call));
}

void Program::ShowSplash(const std::string& text, int progress) {
  if (!splash_) splash_ = std::make_unique<SplashWindow>();
  splash_->SetStatus(text, progress);
}

void Program::Refuse(const std::string& message, int status) {
  queue_.Post([this, message, status] {
    ::MessageBoxW(nullptr, Wide(message).c_str(), L"提示", MB_OK | MB_ICONWARNING);
    if (splash_) splash_->Close();
    ::PostQuitMessage(status);
  });
}

desktop::DesktopSession& Program::MakeWindow(const desktop::ProgramLinks& links, const std::string& dataFolder,
                                             const std::string& optionsPath, const std::string& logFolder) {
  collect_.Set(links.MakeCollectCommands(state_, dataFolder, clock_));
  window_ = std::make_unique<MainWindow>(
      MainWindowDeps{state_, collect_, links.MakeRun(state_, dataFolder, DesktopFolder(), clock_), clock_, optionsPath,
                     logFolder, [] { ::PostQuitMessage(0); }, dataFolder,
                     app::LoadProgramPages(endpoints_, dataFolder)},
      queue_);
  return window_->Session();
}

void Program::ShowWindowSoon() {
  // The splash stands a moment at 100 % before the window takes its place.
  const auto show = [this] {
    window_->Show();
    RestrictToFirstProcessor();
    // After the window has painted, so the boxes stand in front of it.
    queue_.Post([this] { flow_.WindowShown(); });
  };
  if (splash_)
    splash_->CloseAfter(300, show);
  else
    queue_.Post(show);
}

}  // namespace vendral::win32
