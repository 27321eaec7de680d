#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace vendral::win32 {

// The operation log's box: lines appended at its end, each ending in CR LF, of which it keeps the
// last `keptLines`. Lines are the log's own (the box wraps long ones, so its display lines are not
// counted); the oldest go `chunk` lines at a time rather than one with every new line, which would
// redraw and reflow the whole box each time. The seller's selection stays on the text it was on, and
// so does the part in view; the box follows the new lines only while the caret stands at its end.
//
// A run logs many lines a second, each reaching the UI thread as a call of its own, and an edit box
// lays out its text again for every change: so lines are gathered and go into the box together, in
// a call `schedule` runs after the calls already waiting (a question asked meanwhile opens at once).
class OperationLogBox {
 public:
  using Schedule = std::function<void(std::function<void()>)>;
  // Without `schedule` every line goes into the box at once.
  OperationLogBox(HWND box, int keptLines, int chunk, Schedule schedule = {});

  // The text the box starts with (the introduction); its lines count as the log's.
  void Start(const std::string& utf8);
  // Appends one line (without its line break).
  void Append(const std::string& utf8);
  // Puts the lines gathered so far into the box.
  void Flush();
  // The log's lines (the introduction's and those gathered included).
  int Lines() const { return static_cast<int>(lineLengths_.size()); }

 private:
  void Take(const std::wstring& text);

  HWND box_;
  int keptLines_;
  int chunk_;
  Schedule schedule_;
  std::deque<int> lineLengths_;  // UTF-16 units of each line, its CR LF included
  std::wstring pending_;         // lines not yet in the box
  int pendingLines_ = 0;
  bool flushScheduled_ = false;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // a scheduled flush after the box has gone does nothing
};

}  // namespace vendral::win32
