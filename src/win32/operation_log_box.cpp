#include "win32/operation_log_box.h"

#include <algorithm>

#include "win32/read_only_box.h"
#include "win32/wide_text.h"

namespace vendral::win32 {

OperationLogBox::OperationLogBox(HWND box, int keptLines, int chunk, Schedule schedule)
    : box_(box), keptLines_(std::max(1, keptLines)), chunk_(std::max(1, chunk)), schedule_(std::move(schedule)) {
  // An edit box takes about 32,000 characters unless told otherwise, and drops what is added past
  // that without a word: the log's lines need far more.
  ::SendMessageW(box_, EM_SETLIMITTEXT, 0, 0);
}

void OperationLogBox::Take(const std::wstring& text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(L"\r\n", start);
    const size_t next = end == std::wstring::npos ? text.size() : end + 2;
    lineLengths_.push_back(static_cast<int>(next - start));
    start = next;
  }
}

void OperationLogBox::Start(const std::string& utf8) {
  std::wstring text = WithCrLf(Wide(utf8));
  if (!text.empty() && !text.ends_with(L"\r\n")) text += L"\r\n";
  lineLengths_.clear();
  Take(text);
  ::SetWindowTextW(box_, text.c_str());
}

void OperationLogBox::Append(const std::string& utf8) {
  const std::wstring line = WithCrLf(Wide(utf8)) + L"\r\n";
  pending_ += line;
  ++pendingLines_;
  lineLengths_.push_back(static_cast<int>(line.size()));
  if (!schedule_) return Flush();
  if (flushScheduled_) return;
  flushScheduled_ = true;
  schedule_([this, alive = std::weak_ptr<char>(alive_)] {
    if (alive.expired()) return;
    flushScheduled_ = false;
    Flush();
  });
}

void OperationLogBox::Flush() {
  if (pending_.empty()) return;
  const std::wstring lines = std::move(pending_);
  pending_.clear();
  // The lines in the box now, before the gathered ones.
  const int inBox = Lines() - pendingLines_;
  pendingLines_ = 0;
  DWORD selStart = 0;
  DWORD selEnd = 0;
  ::SendMessageW(box_, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  const auto length = static_cast<DWORD>(::GetWindowTextLengthW(box_));
  const bool following = selStart == selEnd && selEnd >= length;
  const bool trimming = Lines() > keptLines_ + chunk_ - 1;
  if (following && !trimming) {
    // The common case: the box appends at its caret and scrolls to it itself, redrawing only what
    // changed.
    ::SendMessageW(box_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(lines.c_str()));
    return;
  }
  const auto firstVisible = static_cast<int>(::SendMessageW(box_, EM_GETFIRSTVISIBLELINE, 0, 0));
  ::SendMessageW(box_, WM_SETREDRAW, FALSE, 0);
  DWORD removed = 0;
  int removedDisplayLines = 0;
  std::wstring added = lines;
  if (trimming) {
    // The oldest lines go, so that the box holds `keptLines_` with the new ones; when more came at
    // once than it keeps, the first of them never go in.
    const int going = Lines() - keptLines_;
    const int goingFromBox = std::min(going, inBox);
    for (int i = 0; i < goingFromBox && !lineLengths_.empty(); ++i) {
      removed += static_cast<DWORD>(lineLengths_.front());
      lineLengths_.pop_front();
    }
    for (int i = goingFromBox; i < going && !lineLengths_.empty(); ++i) {
      added.erase(0, static_cast<size_t>(lineLengths_.front()));
      lineLengths_.pop_front();
    }
    if (removed > 0) {
      removedDisplayLines = static_cast<int>(::SendMessageW(box_, EM_LINEFROMCHAR, removed, 0));
      ::SendMessageW(box_, EM_SETSEL, 0, static_cast<LPARAM>(removed));
      ::SendMessageW(box_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    }
  }
  const auto end = static_cast<WPARAM>(::GetWindowTextLengthW(box_));
  ::SendMessageW(box_, EM_SETSEL, end, static_cast<LPARAM>(end));
  ::SendMessageW(box_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));

  if (following) {
    const auto newEnd = static_cast<WPARAM>(::GetWindowTextLengthW(box_));
    ::SendMessageW(box_, EM_SETSEL, newEnd, static_cast<LPARAM>(newEnd));
    ::SendMessageW(box_, WM_SETREDRAW, TRUE, 0);
    ::SendMessageW(box_, EM_SCROLLCARET, 0, 0);
  } else {
    // Text that went with the oldest lines takes the selection's part with it; the part in view
    // stays where it was.
    const DWORD keptStart = selStart > removed ? selStart - removed : 0;
    const DWORD keptEnd = selEnd > removed ? selEnd - removed : 0;
    ::SendMessageW(box_, EM_SETSEL, keptStart, static_cast<LPARAM>(keptEnd));
    const int wanted = std::max(0, firstVisible - removedDisplayLines);
    const auto now = static_cast<int>(::SendMessageW(box_, EM_GETFIRSTVISIBLELINE, 0, 0));
    ::SendMessageW(box_, EM_LINESCROLL, 0, wanted - now);
    ::SendMessageW(box_, WM_SETREDRAW, TRUE, 0);
  }
  ::InvalidateRect(box_, nullptr, TRUE);
}

}  // namespace vendral::win32
