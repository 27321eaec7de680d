#pragma once

#include <windows.h>

#include <functional>
#include <memory>

namespace vendral::win32 {

// The way from any thread to the UI thread: a message-only window whose queue carries the calls.
// Calls run in the order they were posted. A call posted after the queue has gone is dropped.
class UiQueue {
 public:
  UiQueue();
  ~UiQueue();
  UiQueue(const UiQueue&) = delete;
  UiQueue& operator=(const UiQueue&) = delete;

  void Post(std::function<void()> call);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
};

}  // namespace vendral::win32
