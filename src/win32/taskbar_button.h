#pragma once

#include <windows.h>

#include "desktop/desktop_view.h"

struct ITaskbarList3;

namespace vendral::win32 {

// The window's button on the taskbar shows a run's progress (ITaskbarList3): its count, paused
// (yellow), failed (red), writing the package (moving). The shell makes the button and then says so
// ("TaskbarButtonCreated"); until then, and where there is no such shell, nothing is shown. Needs
// COM on the UI thread.
class TaskbarButton {
 public:
  explicit TaskbarButton(HWND window);
  ~TaskbarButton();
  TaskbarButton(const TaskbarButton&) = delete;
  TaskbarButton& operator=(const TaskbarButton&) = delete;

  // The message the shell sends when the button exists (again, after Explorer restarted).
  UINT CreatedMessage() const { return created_; }
  void ButtonCreated();
  void Show(const desktop::RunBar& bar);

 private:
  void Apply();

  HWND window_;
  UINT created_;
  ITaskbarList3* list_ = nullptr;
  desktop::RunBar bar_;
};

}  // namespace vendral::win32
