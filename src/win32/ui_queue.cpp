#include "win32/ui_queue.h"

namespace vendral::win32 {
namespace {

constexpr UINT kRunCall = WM_APP + 1;
constexpr wchar_t kClassName[] = L"VendralUiQueue";

}  // namespace

UiQueue::UiQueue() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &UiQueue::Procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);  // a second queue finds the class registered already
  window_ = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
}

UiQueue::~UiQueue() {
  // Calls still queued are taken off and freed unrun.
  MSG message;
  while (::PeekMessageW(&message, window_, kRunCall, kRunCall, PM_REMOVE))
    delete reinterpret_cast<std::function<void()>*>(message.lParam);
  ::DestroyWindow(window_);
}

void UiQueue::Post(std::function<void()> call) {
  auto* held = new std::function<void()>(std::move(call));
  if (!::PostMessageW(window_, kRunCall, 0, reinterpret_cast<LPARAM>(held))) delete held;
}

LRESULT CALLBACK UiQueue::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunCall) {
    std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
    if (*call) (*call)();
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vendral::win32
