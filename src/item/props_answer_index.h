#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/regex_pattern.h"

namespace vendral::item {

// The property tool's answer read once into tables, answering the category-property lookups with
// exactly what the lookup patterns find in it (first match in answer order, the number of matches
// where it counts), for names and values that are plain literals (text::LiteralPatternText) without
// ":" (every name and value cut from the item's properties is cut at ":"):
//
//   value:       name_alias":"V","pid":(\d*?),"prop_name":"N","sort_order":.*?,"status":".*?","vid"(:\d*?)}
//   value of pid: name_alias":"V","pid":PID,"prop_name":".*?","sort_order":.*?,"status":".*?","vid"(:\d*?)}
//   by name:     name":"N","parent_pid":\d*?,"parent_vid":\d*?,"pid":(\d*?),
//   parent:      name":"N","parent_pid":(\d*?),
//   child:       name":"N","parent_pid":PPID,"parent_vid":PVID,"pid":(\d*?),
//
// Nothing in it relies on the answer being well-formed: it does not read JSON, it finds where each
// pattern can start. Letters compare without case, "." stops at a line feed, as in the patterns.
// Keys and texts are widened (text::WidenedText); the codes returned are ASCII.
class PropsAnswerIndex {
 public:
  // Reads `answer`, which must outlive the index.
  explicit PropsAnswerIndex(const text::WidenedText& answer);

  struct ValueHit {
    bool found = false;
    std::string pid;  // the property code of the first match
    std::string vid;  // ":" and the value code of the first match
    bool severalMatches = false;
  };
  // The value lookup for value V of the property whose values are labelled N.
  ValueHit Value(std::wstring_view value, std::wstring_view propName) const;
  // The value lookup for value V of property `pid` (digits), whatever its label; pid is `pid` when
  // found, severalMatches is not counted.
  ValueHit ValueOfPid(std::wstring_view value, std::string_view pid) const;

  struct NameHits {
    size_t count = 0;
    std::string pid;  // of the first
  };
  // The property records named N: how many, and the first one's code.
  NameHits ByName(std::wstring_view name) const;
  // The parent property code of the first record named N (possibly empty), empty when none.
  std::string ParentPid(std::wstring_view name) const;
  // The code of the first record named N under parent code `parentPid` and parent value `parentVid`.
  std::string ChildPid(std::wstring_view name, std::string_view parentPid, std::wstring_view parentVid) const;

 private:
  // A place where name_alias":"V","pid":D,"prop_name":" stands.
  struct ValueRecord {
    size_t start;
    size_t keyBegin, keyEnd;  // V
    size_t pidBegin, pidEnd;  // D
    size_t labelBegin;        // just after "prop_name":"
    bool labelled;            // the label is followed directly by ","sort_order":
    size_t labelEnd;          // where ","sort_order": begins, when labelled
    size_t afterSortOrder;    // just after ","sort_order": when labelled
  };
  // A place where name":"N","parent_pid":D1, stands.
  struct NameRecord {
    size_t start;
    size_t keyBegin, keyEnd;              // N
    size_t parentPidBegin, parentPidEnd;  // D1
    size_t parentVidValue;                // just after ,"parent_vid": or npos when that does not follow
    bool complete;                        // ,"parent_vid":D2,"pid":D3, follows D1
    size_t pidBegin, pidEnd;              // D3 when complete
  };
  struct Tail {
    bool found = false;
    std::string vid;
    size_t end = 0;
  };

  void ReadValueRecord(size_t start);
  void ReadNameRecord(size_t start);
  // Whether the text at `pos` is `lowerLiteral`, letters compared without case.
  bool At(size_t pos, std::wstring_view lowerLiteral) const;
  bool AtFolded(size_t pos, std::wstring_view literal) const;
  size_t DigitsEnd(size_t pos) const;
  // The key that runs from `keyBegin` to `pieceEndingInColon` at the first ":" after it.
  bool KeyBefore(size_t keyBegin, std::wstring_view pieceEndingInColon, size_t& keyEnd, size_t& colon) const;
  bool SpanIs(size_t begin, size_t end, std::string_view ascii) const;
  // Whether the text from `begin` to `end` is `literal`, letters compared without case.
  bool SpanIsFolded(size_t begin, size_t end, std::wstring_view literal) const;
  // The indexes of `records` whose key is `key`, in answer order.
  template <typename Record>
  std::vector<size_t> RecordsWithKey(const std::vector<std::pair<uint64_t, size_t>>& keys,
                                     const std::vector<Record>& records, std::wstring_view key) const;
  // The pattern's end .*?,"status":".*?","vid"(:\d*?)} matched from `from`.
  Tail MatchTail(size_t from) const;
  std::string Ascii(size_t begin, size_t end) const;

  const std::wstring& text_;
  std::vector<ValueRecord> values_;
  std::vector<NameRecord> names_;
  // (hash of the folded key, record index), sorted: the records of one key in answer order, found
  // without a string made per record.
  std::vector<std::pair<uint64_t, size_t>> valueKeys_;
  std::vector<std::pair<uint64_t, size_t>> nameKeys_;
  // Where each piece of the patterns' lazy ends begins, ascending.
  std::vector<size_t> lineFeeds_;
  std::vector<size_t> statuses_;    // ,"status":"
  std::vector<size_t> sortOrders_;  // ","sort_order":
  struct VidPlace {
    size_t start;  // ","vid"
    size_t colon;  // the group's first character
    size_t end;    // just after "}"
  };
  std::vector<VidPlace> vids_;  // ","vid":digits}
};

}  // namespace vendral::item
