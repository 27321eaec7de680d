/*
 * Stores a run's progress as a journal file and reads it back. The file is a magic prefix followed
 * by records, each a kind byte, a 4-byte little-endian payload size, the payload and a CRC-32 of
 * the kind and payload. One Header record holds the run's settings and rows, then one Item record
 * is appended per finished item, and a Finished record closes a completed run. DecodeJournal keeps
 * the whole records up to the first bad one and reports where they end, so that
 * RunJournal::Continue can cut off a torn tail before appending again. Journals are named after
 * the package and guarded by a sibling ".lock" file.
 */
#include "run/run_journal.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "text/md5_text.h"
#include "text/utf8_path.h"
#include "text/whole_file.h"

namespace vendral::run {
namespace {

enum class RecordKind : char { Header = 'H', Item = 'I', Finished = 'F' };

// Least significant byte first, always four bytes; for example 258 is written as 02 01 00 00.
void PutNumber(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Length-prefixed, so a text may hold any byte, including zero bytes and record-like sequences,
// without ending early.
void PutText(std::string& out, std::string_view text) {
  PutNumber(out, static_cast<uint32_t>(text.size()));
  out += text;
}

// The order name, id, price, address is the format; PayloadReader::Row reads the fields back in
// the same order.
void PutRow(std::string& out, const collect::ItemRow& row) {
  for (const std::string* field : {&row.name, &row.id, &row.price, &row.address}) PutText(out, *field);
}

// The CRC-32 of a record's kind byte followed by its payload.
uint32_t Checksum(char kind, std::string_view payload) {
  // The kind byte is part of the checksum, so a record whose kind byte changed fails its check
  // rather than being read as another kind.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(&kind), 1);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size()));
  return static_cast<uint32_t>(crc);
}

// A record is always 9 bytes longer than its payload (1 kind, 4 size, 4 checksum); NextRecord
// relies on that 9.
std::string Record(RecordKind kind, const std::string& payload) {
  std::string record(1, static_cast<char>(kind));
  PutNumber(record, static_cast<uint32_t>(payload.size()));
  record += payload;
  PutNumber(record, Checksum(static_cast<char>(kind), payload));
  return record;
}

// Reads the fields of a payload in order; any read past its end fails the whole payload.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}

  // Rebuilds the little-endian value starting from byte 3 and shifting in lower bytes; with fewer
  // than 4 bytes left it fails and consumes nothing.
  bool Number(uint32_t& value) {
    if (bytes_.size() < 4) return false;
    value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes_[static_cast<size_t>(i)]);
    bytes_.remove_prefix(4);
    return true;
  }
  bool Text(std::string& text) {
    uint32_t size = 0;
    // A stated size larger than the bytes left fails the read instead of taking a short text.
    if (!Number(size) || bytes_.size() < size) return false;
    text.assign(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
    return true;
  }
  bool Row(collect::ItemRow& row) { return Text(row.name) && Text(row.id) && Text(row.price) && Text(row.address); }
  bool AtEnd() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

// Versions 1 to kJournalVersion are accepted. Seller terms exist only from version 2, so a
// version-1 header leaves sellerTerms empty, which is distinct from a kept but empty list. Any
// trailing bytes reject the header.
bool ReadHeader(std::string_view payload, JournalHeader& header) {
  PayloadReader reader(payload);
  uint32_t version = 0;
  uint32_t layout = 0;
  uint32_t rows = 0;
  if (!reader.Number(version) || version < 1 || version > static_cast<uint32_t>(kJournalVersion)) return false;
  if (!reader.Number(layout) || !reader.Text(header.packagePath) || !reader.Text(header.settingsSnapshot)) return false;
  header.sellerTerms.reset();
  if (version >= 2) {
    std::string terms;
    if (!reader.Text(terms)) return false;
    header.sellerTerms = std::move(terms);
  }
  if (!reader.Number(rows)) return false;
  header.version = static_cast<int>(version);
  header.layout = static_cast<package::PackageLayout>(layout);
  header.runRows.clear();
  for (uint32_t i = 0; i < rows; ++i) {
    collect::ItemRow row;
    if (!reader.Row(row)) return false;
    header.runRows.push_back(std::move(row));
  }
  return reader.AtEnd();
}

// An item is its list row, its package row and a counted list of picture files; leftover bytes
// reject it.
bool ReadItem(std::string_view payload, JournalItem& item) {
  PayloadReader reader(payload);
  uint32_t pictures = 0;
  if (!reader.Row(item.listRow) || !reader.Text(item.packageRow) || !reader.Number(pictures)) return false;
  for (uint32_t i = 0; i < pictures; ++i) {
    std::string file;
    if (!reader.Text(file)) return false;
    item.pictureFiles.push_back(std::move(file));
  }
  return reader.AtEnd();
}

// The next whole record at `at`: its kind and payload; none when cut short or failing its check.
std::optional<std::pair<RecordKind, std::string_view>> NextRecord(std::string_view bytes, size_t& at) {
  // At least the 9 fixed bytes must remain at `at`. Callers keep `at` at or below the size, so the
  // subtraction does not wrap.
  if (bytes.size() - at < 9) return std::nullopt;
  PayloadReader sizeReader(bytes.substr(at + 1, 4));
  uint32_t size = 0;
  sizeReader.Number(size);
  // For example, a payload size of 10 needs 19 bytes from `at`; fewer means the record was cut
  // short.
  if (bytes.size() - at - 9 < size) return std::nullopt;
  const std::string_view payload = bytes.substr(at + 5, size);
  uint32_t stored = 0;
  PayloadReader checkReader(bytes.substr(at + 5 + size, 4));
  checkReader.Number(stored);
  if (Checksum(bytes[at], payload) != stored) return std::nullopt;
  const auto kind = static_cast<RecordKind>(bytes[at]);
  // `at` moves only on success, so a caller can stop at the end of the last good record.
  at += 9 + size;
  return std::make_pair(kind, payload);
}

}  // namespace

namespace {

// The name is the package's file name, a dot, the first 12 hex characters of the key's MD5, and
// ".journal". Packages with the same file name in different folders therefore get different
// journals when their keys differ.
std::string JournalName(const std::string& journalFolder, const std::string& packagePath, const std::string& key) {
  const std::string name = text::Utf8FromPath(text::PathFromUtf8(packagePath).filename());
  return text::Utf8FromPath(text::PathFromUtf8(journalFolder) /
                            text::PathFromUtf8(name + "." + text::Md5Text(key).substr(0, 12) + ".journal"));
}

}  // namespace

std::string JournalPathFor(const std::string& journalFolder, const package::PackagePath& package) {
  // Keyed on the package identity, falling back to the box text when the identity is empty.
  return JournalName(journalFolder, package.boxText, package.identity.empty() ? package.boxText : package.identity);
}

std::string LegacyJournalPathFor(const std::string& journalFolder, const package::PackagePath& package) {
  return JournalName(journalFolder, package.spelledPath.empty() ? package.boxText : package.spelledPath,
                     package.spelledPath.empty() ? package.boxText : package.spelledPath);
}

std::string EncodeJournalStart(const JournalHeader& header) {
  std::string payload;
  PutNumber(payload, static_cast<uint32_t>(header.version));
  PutNumber(payload, static_cast<uint32_t>(header.layout));
  PutText(payload, header.packagePath);
  PutText(payload, header.settingsSnapshot);
  if (header.version >= 2) PutText(payload, header.sellerTerms.value_or(std::string()));
  PutNumber(payload, static_cast<uint32_t>(header.runRows.size()));
  for (const auto& row : header.runRows) PutRow(payload, row);
  return std::string(kJournalMagic) + Record(RecordKind::Header, payload);
}

std::string EncodeJournalItem(const JournalItem& item) {
  std::string payload;
  PutRow(payload, item.listRow);
  PutText(payload, item.packageRow);
  PutNumber(payload, static_cast<uint32_t>(item.pictureFiles.size()));
  for (const auto& file : item.pictureFiles) PutText(payload, file);
  return Record(RecordKind::Item, payload);
}

std::string EncodeJournalFinished() {
  return Record(RecordKind::Finished, {});
}

std::optional<JournalContents> DecodeJournal(std::string_view bytes) {
  // A missing magic prefix or an unreadable header means the file is not a journal at all, unlike
  // a bad later record.
  if (!bytes.starts_with(kJournalMagic)) return std::nullopt;
  size_t at = kJournalMagic.size();
  const auto header = NextRecord(bytes, at);
  JournalContents contents;
  if (!header || header->first != RecordKind::Header || !ReadHeader(header->second, contents.header))
    return std::nullopt;
  // Stops at the first record that is cut short, fails its check, or is not a readable Item;
  // everything before it is kept.
  while (at < bytes.size()) {
    size_t next = at;
    const auto record = NextRecord(bytes, next);
    // A Finished record must have an empty payload. Reading stops there, so any bytes after it
    // count as a torn tail.
    if (record && record->first == RecordKind::Finished && record->second.empty()) {
      contents.finished = true;
      at = next;
      break;
    }
    JournalItem item;
    if (!record || record->first != RecordKind::Item || !ReadItem(record->second, item)) break;
    contents.items.push_back(std::move(item));
    at = next;
  }
  // validBytes is the offset just after the last good record, which is the length Continue
  // truncates to.
  contents.validBytes = at;
  contents.tornTail = at < bytes.size();
  return contents;
}

std::optional<JournalContents> ReadJournalFile(const std::string& path) {
  std::string bytes;
  if (!text::ReadWholeFile(path, bytes)) return std::nullopt;
  return DecodeJournal(bytes);
}

// Skips journals whose lock a live run holds and discards finished ones. The rest are returned
// newest first by last write time. A folder that cannot be listed yields an empty result through
// the error_code overload.
std::vector<std::string> FindJournals(const std::string& journalFolder) {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(text::PathFromUtf8(journalFolder), error)) {
    if (entry.path().extension() != ".journal" || !entry.is_regular_file(error)) continue;
    std::string path = text::Utf8FromPath(entry.path());
    if (JournalHolder(path)) continue;
    if (const auto contents = ReadJournalFile(path); contents && contents->finished) {
      DiscardJournal(path);
      continue;
    }
    found.emplace_back(entry.last_write_time(error), std::move(path));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> paths;
  for (auto& [time, path] : found) paths.push_back(std::move(path));
  return paths;
}

std::string JournalLockPath(const std::string& journalPath) {
  return journalPath + ".lock";
}

std::optional<std::string> JournalHolder(const std::string& journalPath) {
  return text::FileLockHolder(JournalLockPath(journalPath));
}

// Returns true only when the lock was taken and RemoveFile reported no error. The lock is released
// when `lock` goes out of scope after the removal.
bool DiscardJournal(const std::string& journalPath) {
  // Taken for the removal, so that a run starting on the package meanwhile is not robbed.
  text::LockAttempt lock = text::TryLockFile(JournalLockPath(journalPath), "discarding");
  if (!lock.lock.Held()) return false;
  return !text::DiskFileStore().RemoveFile(journalPath);
}

// The journal's folder is proved writable first. Any earlier file at the path is then replaced by
// the fresh header.
std::optional<text::FileError> RunJournal::Start(const JournalHeader& header) {
  if (auto error = files_.ProveWritableFolder(text::Utf8FromPath(text::PathFromUtf8(path_).parent_path())))
    return error;
  return files_.ReplaceFile(path_, EncodeJournalStart(header));
}

// Cuts the file back to its last good record so that new Item records follow it rather than torn
// bytes. Nothing is written when there is no torn tail.
std::optional<text::FileError> RunJournal::Continue(const JournalContents& contents) {
  if (!contents.tornTail) return std::nullopt;
  return files_.Truncate(path_, contents.validBytes);
}

std::optional<text::FileError> RunJournal::Append(const JournalItem& item) {
  return files_.AppendDurably(path_, EncodeJournalItem(item));
}

// The Finished record is written durably before removal. If the removal fails, FindJournals later
// sees a finished journal and discards it.
std::optional<text::FileError> RunJournal::Finish() {
  if (auto error = files_.AppendDurably(path_, EncodeJournalFinished())) return error;
  return Remove();
}

std::optional<text::FileError> RunJournal::Remove() {
  return files_.RemoveFile(path_);
}

}  // namespace vendral::run
