#include "win32/taskbar_button.h"

#include <shobjidl.h>

namespace vendral::win32 {
namespace {

// CLSID_TaskbarList, {56FDF344-FD6D-11d0-958A-006097C9A090}.
constexpr CLSID kTaskbarList = {0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};

}  // namespace

TaskbarButton::TaskbarButton(HWND window)
    : window_(window), created_(::RegisterWindowMessageW(L"TaskbarButtonCreated")) {
  // The message comes from Explorer: a program run as administrator would otherwise not hear it.
  ::ChangeWindowMessageFilterEx(window_, created_, MSGFLT_ALLOW, nullptr);
}

TaskbarButton::~TaskbarButton() {
  if (list_ != nullptr) list_->Release();
}

void TaskbarButton::ButtonCreated() {
  if (list_ == nullptr && FAILED(::CoCreateInstance(kTaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                                    __uuidof(ITaskbarList3), reinterpret_cast<void**>(&list_)))) {
    list_ = nullptr;
    return;
  }
  if (FAILED(list_->HrInit())) {
    list_->Release();
    list_ = nullptr;
    return;
  }
  Apply();
}

void TaskbarButton::Show(const desktop::RunBar& bar) {
  bar_ = bar;
  Apply();
}

void TaskbarButton::Apply() {
  if (list_ == nullptr) return;
  switch (bar_.state) {
    case desktop::RunBarState::None:
      list_->SetProgressState(window_, TBPF_NOPROGRESS);
      return;
    case desktop::RunBarState::Finishing:
      list_->SetProgressState(window_, TBPF_INDETERMINATE);
      return;
    case desktop::RunBarState::Running:
      list_->SetProgressState(window_, TBPF_NORMAL);
      break;
    case desktop::RunBarState::Paused:
      list_->SetProgressState(window_, TBPF_PAUSED);
      break;
    case desktop::RunBarState::Failed:
      list_->SetProgressState(window_, TBPF_ERROR);
      break;
  }
  if (bar_.total > 0)
    list_->SetProgressValue(window_, static_cast<ULONGLONG>(bar_.done), static_cast<ULONGLONG>(bar_.total));
}

}  // namespace vendral::win32
