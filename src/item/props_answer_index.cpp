#include "item/props_answer_index.h"

#include <algorithm>

#include "text/literal_pattern.h"

namespace vendral::item {
namespace {

using text::FoldAsciiWide;

// The patterns' fixed pieces, in lower case.
constexpr std::wstring_view kValueStart = L"name_alias\":\"";
constexpr std::wstring_view kValuePid = L"\",\"pid\":";
constexpr std::wstring_view kLabel = L",\"prop_name\":\"";
constexpr std::wstring_view kSortOrder = L"\",\"sort_order\":";
constexpr std::wstring_view kStatus = L",\"status\":\"";
constexpr std::wstring_view kVid = L"\",\"vid\":";
constexpr std::wstring_view kNameStart = L"name\":\"";
constexpr std::wstring_view kParentPid = L"\",\"parent_pid\":";
constexpr std::wstring_view kParentVid = L",\"parent_vid\":";
constexpr std::wstring_view kPid = L",\"pid\":";

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

// FNV-1a over the folded characters: equal keys without case hash alike.
uint64_t FoldedHash(std::wstring_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (const wchar_t c : text) {
    hash ^= static_cast<uint64_t>(FoldAsciiWide(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

// The first position in `places` at or after `from`, or npos.
size_t FirstAtOrAfter(const std::vector<size_t>& places, size_t from) {
  const auto it = std::lower_bound(places.begin(), places.end(), from);
  return it == places.end() ? std::wstring::npos : *it;
}

}  // namespace

PropsAnswerIndex::PropsAnswerIndex(const text::WidenedText& answer) : text_(answer.Wide()) {
  // One pass marks where each pattern can start; the lazy ends of the value patterns are then
  // answered from the sorted places of their pieces.
  for (size_t i = 0; i < text_.size(); ++i) {
    switch (FoldAsciiWide(text_[i])) {
      case L'n':
        if (At(i, kValueStart)) {
          ReadValueRecord(i);
        } else if (At(i, kNameStart)) {
          ReadNameRecord(i);
        }
        break;
      case L',':
        if (At(i, kStatus)) statuses_.push_back(i);
        break;
      case L'"':
        if (At(i, kSortOrder)) {
          sortOrders_.push_back(i);
        } else if (At(i, kVid)) {
          const size_t colon = i + kVid.size() - 1;
          const size_t digitsEnd = DigitsEnd(colon + 1);
          if (digitsEnd < text_.size() && text_[digitsEnd] == L'}') vids_.push_back({i, colon, digitsEnd + 1});
        }
        break;
      case L'\n':
        lineFeeds_.push_back(i);
        break;
      default:
        break;
    }
  }
  std::sort(valueKeys_.begin(), valueKeys_.end());
  std::sort(nameKeys_.begin(), nameKeys_.end());
}

bool PropsAnswerIndex::At(size_t pos, std::wstring_view lowerLiteral) const {
  if (pos > text_.size() || text_.size() - pos < lowerLiteral.size()) return false;
  for (size_t i = 0; i < lowerLiteral.size(); ++i) {
    if (FoldAsciiWide(text_[pos + i]) != lowerLiteral[i]) return false;
  }
  return true;
}

bool PropsAnswerIndex::AtFolded(size_t pos, std::wstring_view literal) const {
  if (pos > text_.size() || text_.size() - pos < literal.size()) return false;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (FoldAsciiWide(text_[pos + i]) != FoldAsciiWide(literal[i])) return false;
  }
  return true;
}

size_t PropsAnswerIndex::DigitsEnd(size_t pos) const {
  while (pos < text_.size() && IsDigit(text_[pos])) ++pos;
  return pos;
}

// A searched name or value holds no ":" (the item's properties are cut at every ":"), so the key
// before a fixed piece ending in ":" runs up to the first ":" after the start. Each record's search
// for that ":" ends before the next record's own ":", so reading all records stays linear.
bool PropsAnswerIndex::KeyBefore(size_t keyBegin, std::wstring_view pieceEndingInColon, size_t& keyEnd,
                                 size_t& colon) const {
  colon = text_.find(L':', keyBegin);
  if (colon == std::wstring::npos || colon + 1 < keyBegin + pieceEndingInColon.size()) return false;
  keyEnd = colon + 1 - pieceEndingInColon.size();
  return At(keyEnd, pieceEndingInColon);
}

void PropsAnswerIndex::ReadValueRecord(size_t start) {
  const size_t keyBegin = start + kValueStart.size();
  size_t keyEnd = 0;
  size_t colon = 0;
  if (!KeyBefore(keyBegin, kValuePid, keyEnd, colon)) return;
  ValueRecord record{};
  record.start = start;
  record.pidBegin = colon + 1;
  record.pidEnd = DigitsEnd(record.pidBegin);
  // Every value pattern goes on with the label's opening; without it no value pattern starts here.
  if (!At(record.pidEnd, kLabel)) return;
  record.labelBegin = record.pidEnd + kLabel.size();
  size_t labelEnd = 0;
  size_t labelColon = 0;
  record.labelled = KeyBefore(record.labelBegin, kSortOrder, labelEnd, labelColon);
  if (record.labelled) {
    record.labelEnd = labelEnd;
    record.afterSortOrder = labelColon + 1;
  }
  record.keyBegin = keyBegin;
  record.keyEnd = keyEnd;
  valueKeys_.emplace_back(FoldedHash(std::wstring_view(text_).substr(keyBegin, keyEnd - keyBegin)), values_.size());
  values_.push_back(record);
}

void PropsAnswerIndex::ReadNameRecord(size_t start) {
  const size_t keyBegin = start + kNameStart.size();
  size_t keyEnd = 0;
  size_t colon = 0;
  if (!KeyBefore(keyBegin, kParentPid, keyEnd, colon)) return;
  NameRecord record{};
  record.start = start;
  record.parentPidBegin = colon + 1;
  record.parentPidEnd = DigitsEnd(record.parentPidBegin);
  // Every name pattern needs the "," after the parent code.
  if (record.parentPidEnd >= text_.size() || text_[record.parentPidEnd] != L',') return;
  record.parentVidValue = std::wstring::npos;
  if (At(record.parentPidEnd, kParentVid)) {
    record.parentVidValue = record.parentPidEnd + kParentVid.size();
    const size_t parentVidEnd = DigitsEnd(record.parentVidValue);
    if (At(parentVidEnd, kPid)) {
      record.pidBegin = parentVidEnd + kPid.size();
      record.pidEnd = DigitsEnd(record.pidBegin);
      record.complete = record.pidEnd < text_.size() && text_[record.pidEnd] == L',';
    }
  }
  record.keyBegin = keyBegin;
  record.keyEnd = keyEnd;
  nameKeys_.emplace_back(FoldedHash(std::wstring_view(text_).substr(keyBegin, keyEnd - keyBegin)), names_.size());
  names_.push_back(record);
}

// The lazy ".*?" before ,"status":" takes the first one on the line, and the second ".*?" the first
// ","vid":digits} after it; a later ,"status":" cannot succeed where the first failed, since it
// only has fewer "vid" places after it before the line ends.
PropsAnswerIndex::Tail PropsAnswerIndex::MatchTail(size_t from) const {
  const size_t lineEnd = std::min(FirstAtOrAfter(lineFeeds_, from), text_.size());
  const size_t status = FirstAtOrAfter(statuses_, from);
  if (status == std::wstring::npos || status >= lineEnd) return {};
  const auto vid = std::lower_bound(vids_.begin(), vids_.end(), status + kStatus.size(),
                                    [](const VidPlace& place, size_t pos) { return place.start < pos; });
  if (vid == vids_.end() || vid->start >= lineEnd) return {};
  return {true, Ascii(vid->colon, vid->end - 1), vid->end};
}

std::string PropsAnswerIndex::Ascii(size_t begin, size_t end) const {
  std::string out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) out.push_back(static_cast<char>(text_[i]));
  return out;
}

bool PropsAnswerIndex::SpanIs(size_t begin, size_t end, std::string_view ascii) const {
  if (end - begin != ascii.size()) return false;
  for (size_t i = 0; i < ascii.size(); ++i) {
    if (text_[begin + i] != static_cast<unsigned char>(ascii[i])) return false;
  }
  return true;
}

bool PropsAnswerIndex::SpanIsFolded(size_t begin, size_t end, std::wstring_view literal) const {
  return end - begin == literal.size() && AtFolded(begin, literal);
}

template <typename Record>
std::vector<size_t> PropsAnswerIndex::RecordsWithKey(const std::vector<std::pair<uint64_t, size_t>>& keys,
                                                     const std::vector<Record>& records, std::wstring_view key) const {
  const uint64_t hash = FoldedHash(key);
  std::vector<size_t> found;
  for (auto it = std::lower_bound(keys.begin(), keys.end(), std::pair<uint64_t, size_t>(hash, 0));
       it != keys.end() && it->first == hash; ++it) {
    const Record& record = records[it->second];
    if (SpanIsFolded(record.keyBegin, record.keyEnd, key)) found.push_back(it->second);
  }
  return found;
}

PropsAnswerIndex::ValueHit PropsAnswerIndex::Value(std::wstring_view value, std::wstring_view propName) const {
  ValueHit hit;
  const std::vector<size_t> records = RecordsWithKey(valueKeys_, values_, value);
  // Matches do not overlap: the search for the next one starts where the first one ended.
  size_t searchFrom = 0;
  for (const size_t index : records) {
    const ValueRecord& record = values_[index];
    if (record.start < searchFrom || !record.labelled || !SpanIsFolded(record.labelBegin, record.labelEnd, propName))
      continue;
    const Tail tail = MatchTail(record.afterSortOrder);
    if (!tail.found) continue;
    if (hit.found) {
      hit.severalMatches = true;
      break;
    }
    hit.found = true;
    hit.pid = Ascii(record.pidBegin, record.pidEnd);
    hit.vid = tail.vid;
    searchFrom = tail.end;
  }
  return hit;
}

PropsAnswerIndex::ValueHit PropsAnswerIndex::ValueOfPid(std::wstring_view value, std::string_view pid) const {
  ValueHit hit;
  for (const size_t index : RecordsWithKey(valueKeys_, values_, value)) {
    const ValueRecord& record = values_[index];
    if (!SpanIs(record.pidBegin, record.pidEnd, pid)) continue;
    // The label's ".*?" ends at the first ","sort_order": on the line: where that one's end fails,
    // every later one fails too.
    const size_t lineEnd = std::min(FirstAtOrAfter(lineFeeds_, record.labelBegin), text_.size());
    const size_t sortOrder = FirstAtOrAfter(sortOrders_, record.labelBegin);
    if (sortOrder == std::wstring::npos || sortOrder >= lineEnd) continue;
    const Tail tail = MatchTail(sortOrder + kSortOrder.size());
    if (!tail.found) continue;
    hit.found = true;
    hit.pid = std::string(pid);
    hit.vid = tail.vid;
    return hit;
  }
  return hit;
}

PropsAnswerIndex::NameHits PropsAnswerIndex::ByName(std::wstring_view name) const {
  NameHits hits;
  // No two matches can overlap: a match holds no other place where name":" could stand.
  for (const size_t index : RecordsWithKey(nameKeys_, names_, name)) {
    const NameRecord& record = names_[index];
    if (!record.complete) continue;
    if (hits.count++ == 0) hits.pid = Ascii(record.pidBegin, record.pidEnd);
  }
  return hits;
}

std::string PropsAnswerIndex::ParentPid(std::wstring_view name) const {
  const std::vector<size_t> records = RecordsWithKey(nameKeys_, names_, name);
  if (records.empty()) return {};
  const NameRecord& first = names_[records.front()];
  return Ascii(first.parentPidBegin, first.parentPidEnd);
}

std::string PropsAnswerIndex::ChildPid(std::wstring_view name, std::string_view parentPid,
                                       std::wstring_view parentVid) const {
  for (const size_t index : RecordsWithKey(nameKeys_, names_, name)) {
    const NameRecord& record = names_[index];
    if (record.parentVidValue == std::wstring::npos || !SpanIs(record.parentPidBegin, record.parentPidEnd, parentPid))
      continue;
    const size_t pidKey = record.parentVidValue + parentVid.size();
    if (!AtFolded(record.parentVidValue, parentVid) || !At(pidKey, kPid)) continue;
    const size_t pidEnd = DigitsEnd(pidKey + kPid.size());
    if (pidEnd < text_.size() && text_[pidEnd] == L',') return Ascii(pidKey + kPid.size(), pidEnd);
  }
  return {};
}

}  // namespace vendral::item
