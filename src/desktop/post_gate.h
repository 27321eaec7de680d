#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "desktop/desktop_view.h"

namespace vendral::desktop {

// The way from another thread to the window's UI thread, shut when the window's behaviour goes:
// threads that outlive the window (a single item's request, the listing engine) then post into
// nothing instead of into a window that is gone.
class PostGate {
 public:
  explicit PostGate(DesktopView& view) : view_(&view) {}

  // Posts `call` to the window; dropped once the gate is shut. Any thread.
  void Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    if (view_ != nullptr) view_->Post(std::move(call));
  }
  // Whether the window's behaviour still stands. UI thread.
  bool IsOpen() {
    std::lock_guard lock(mutex_);
    return view_ != nullptr;
  }
  // From now on nothing more is posted. UI thread.
  void Shut() {
    std::lock_guard lock(mutex_);
    view_ = nullptr;
  }

 private:
  std::mutex mutex_;  // guards view_
  DesktopView* view_;
};

}  // namespace vendral::desktop
