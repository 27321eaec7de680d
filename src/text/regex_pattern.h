#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vendral::text {

// The two dialects the program's patterns are written in. Both ignore case and report every match.
enum class RegexPreset {
  Script,  // ECMAScript-style: "." stops at line breaks, "\<" "\>" are plain, stray braces are plain
  Text,    // Perl-style: "." matches every character, line breaks included
};

// A GBK text widened once (one wchar_t per character) so that several patterns can search it without
// each widening it again. Keep it only for the step that searches it: it takes about four times the
// text's size.
class WidenedText {
 public:
  explicit WidenedText(std::string_view gbk);
  const std::wstring& Wide() const { return wide_; }

 private:
  std::wstring wide_;
};

// A compiled pattern over GBK text that matches whole characters: a match never begins or ends on
// the trail byte of a double-byte character, and only ASCII letters fold. Nothing here throws; a
// pattern that does not compile finds nothing. One object belongs to one thread.
class RegexPattern {
 public:
  RegexPattern();
  ~RegexPattern();
  RegexPattern(RegexPattern&&) noexcept;
  RegexPattern& operator=(RegexPattern&&) noexcept;

  // Replaces pattern and options and empties the match list; false when the pattern does not compile.
  bool Compile(std::string_view pattern, RegexPreset preset);

  // Finds every non-overlapping match from the start of `text`; returns their number (0 if invalid).
  // The group texts are kept narrowed; no widened copy of `text` stays behind.
  size_t FindAll(std::string_view text);
  // The same over a text widened once; the group texts are read from `text`, which must outlive the
  // GroupText calls for this search.
  size_t FindAll(const WidenedText& text);
  size_t MatchCount() const;
  // Forgets the last search's matches (and with them any reference into a WidenedText).
  void ForgetMatches();

  // Number of parenthesised groups in the compiled pattern (0 when invalid).
  size_t GroupCount() const;

  // Text of group `group` (0 = whole match) of match `match` (1-based); empty when the group took no
  // part in the match or the numbers are out of range.
  std::string GroupText(size_t match, size_t group) const;

  // Every match replaced by `replacement`, inserted literally ("$1" and backslashes stay as typed).
  // An invalid pattern returns the text unchanged.
  std::string ReplaceAll(std::string_view text, std::string_view replacement) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Values between each start marker and the next end marker, by the script dialect; "?", "*" and "+"
// in the markers are escaped, every other pattern character keeps its meaning.
std::vector<std::string> FindAllBetween(std::string_view text, std::string_view startMarker,
                                        std::string_view endMarker);
std::vector<std::string> FindAllBetween(const WidenedText& text, std::string_view startMarker,
                                        std::string_view endMarker);

}  // namespace vendral::text
