#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/item_list.h"
#include "package/package_path.h"
#include "package/package_settings.h"
#include "text/file_lock.h"
#include "text/file_store.h"

namespace vendral::run {

// The run journal: what a generation run has finished, on the disk as each item finishes, so that
// a crash, a kill or a full disk loses nothing done. One journal per package being written, in the
// data folder's runs/ folder; the package is written from it at the run's end, then it is removed.
//
// Layout: the line "VENDRAL RUN JOURNAL\n", then records. A record is a kind byte, the payload's
// length (4 bytes, little endian), the payload and the CRC-32 of kind and payload (4 bytes). The
// first record is the header; every later one is an item, and a run whose package was written ends
// its journal with a finished record before removing it. Texts in a payload are a 4-byte length
// and the bytes. A record cut short or failing its check ends the journal there: a crash in the
// middle of an append loses that item only, and is never misread.
inline constexpr std::string_view kJournalMagic = "VENDRAL RUN JOURNAL\n";
// Version 2 adds the seller's banned-terms list to the header; version 1 journals are still read.
inline constexpr int kJournalVersion = 2;

// What shapes the run's rows, written once at its start.
struct JournalHeader {
  int version = kJournalVersion;
  package::PackageLayout layout = package::PackageLayout::Version5;
  std::string packagePath;       // file-name bytes
  std::string settingsSnapshot;  // the options file's text as the run read it (GBK)
  // The seller's banned-terms list as the run read it (GBK; empty: none, the program's list alone).
  // A version 1 journal has none: its resumed run reads the list as it stands then.
  std::optional<std::string> sellerTerms;
  std::vector<collect::ItemRow> runRows;  // the rows the run set out to process
};

// One finished item: its list row, its package row (with quote placeholders, CR LF ended) and the
// picture files it stored (relative to the picture folder, file-name bytes).
struct JournalItem {
  collect::ItemRow listRow;
  std::string packageRow;
  std::vector<std::string> pictureFiles;
};

struct JournalContents {
  JournalHeader header;
  std::vector<JournalItem> items;
  size_t validBytes = 0;  // where the last whole record ends; a torn tail lies beyond
  bool tornTail = false;  // bytes after the last whole record were dropped
  // The package was written from it; only its removal failed. Nothing to continue or to offer.
  bool finished = false;
};

// The journal of a package (see package::PackageIdentity), in `journalFolder`: the package's file
// name and a digest of its identity, so that two packages of the same name in different folders
// differ and every spelling of one package finds one journal.
std::string JournalPathFor(const std::string& journalFolder, const package::PackagePath& package);
// Where earlier releases kept that journal: the digest of the path as spelled. Looked at once, when
// no journal stands under the identity's name.
std::string LegacyJournalPathFor(const std::string& journalFolder, const package::PackagePath& package);

std::string EncodeJournalStart(const JournalHeader& header);  // the magic line and the header record
std::string EncodeJournalItem(const JournalItem& item);
std::string EncodeJournalFinished();

// Reads a journal's bytes; none when they are not a journal, or its header is unreadable or of
// another version.
std::optional<JournalContents> DecodeJournal(std::string_view bytes);
// Reads the journal file at `path`; none when it is missing or not a readable journal.
std::optional<JournalContents> ReadJournalFile(const std::string& path);

// The journals in `journalFolder`, newest first, leaving out those a live run holds. A finished
// run's journal whose removal failed is removed now and not listed.
std::vector<std::string> FindJournals(const std::string& journalFolder);

// The lock file a live run holds beside its journal; the system lets it go when the run's process
// ends, however it ends.
std::string JournalLockPath(const std::string& journalPath);
// The live run, of this process or another, that holds the journal at `journalPath` (its program
// and process id); none when no live run does.
std::optional<std::string> JournalHolder(const std::string& journalPath);
// Removes an interrupted run's journal that the seller let go. Refused (false) while a live run
// holds it; also false when the file could not be removed.
bool DiscardJournal(const std::string& journalPath);

// Appends a run's records through the file seam, holding the journal's lock and the package's lock
// from its creation until ReleaseLock. Every call returns the failure, if any.
class RunJournal {
 public:
  RunJournal(text::FileStore& files, std::string path, text::FileLock lock = {}, text::FileLock packageLock = {})
      : files_(files), path_(std::move(path)), lock_(std::move(lock)), packageLock_(std::move(packageLock)) {}

  const std::string& Path() const { return path_; }
  // Lets another run take the package (the run has ended).
  void ReleaseLock() {
    lock_.Release();
    packageLock_.Release();
  }
  // A new journal, replacing any earlier one of the same package.
  std::optional<text::FileError> Start(const JournalHeader& header);
  // Goes on with an existing journal, first cutting off a torn tail so that new records follow the
  // last whole one.
  std::optional<text::FileError> Continue(const JournalContents& contents);
  std::optional<text::FileError> Append(const JournalItem& item);
  // The package was written: marks the journal finished, then removes it. A journal that stays
  // behind (the removal failed) is never offered again.
  std::optional<text::FileError> Finish();
  std::optional<text::FileError> Remove();

 private:
  text::FileStore& files_;
  std::string path_;
  text::FileLock lock_;
  text::FileLock packageLock_;
};

}  // namespace vendral::run
