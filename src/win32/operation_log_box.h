#pragma once

#include <windows.h>

#include <deque>
#include <string>

namespace vendral::win32 {

// The operation log's box: lines appended at its end, each ending in CR LF, of which it keeps the
// last `keptLines`. Lines are the log's own (the box wraps long ones, so its display lines are not
// counted); the oldest go `chunk` lines at a time rather than one with every new line, which would
// redraw and reflow the whole box each time. The seller's selection stays on the text it was on, and
// so does the part in view; the box follows the new lines only while the caret stands at its end.
class OperationLogBox {
 public:
  OperationLogBox(HWND box, int keptLines, int chunk);

  // The text the box starts with (the introduction); its lines count as the log's.
  void Start(const std::string& utf8);
  // Appends one line (without its line break).
  void Append(const std::string& utf8);
  // The log's lines in the box (the introduction's included).
  int Lines() const { return static_cast<int>(lineLengths_.size()); }

 private:
  void Take(const std::wstring& text);

  HWND box_;
  int keptLines_;
  int chunk_;
  std::deque<int> lineLengths_;  // UTF-16 units of each line, its CR LF included
};

}  // namespace vendral::win32
