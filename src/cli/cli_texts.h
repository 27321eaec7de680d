#pragma once

#include <string>
#include <string_view>

#include "app/key_store.h"
#include "collect/item_list.h"
#include "collect/page_range.h"
#include "item/seller_rules.h"
#include "package/package_check.h"
#include "run/run_control.h"
#include "text/file_store.h"

namespace vendral::cli {

// The command line's words for what the core reports without words (UTF-8, as the terminal shows
// them). The Chinese texts are the program's messages, the same the window shows in its boxes.

// Generate without enough keys: how many of the source's pairs are usable, why not more, where it
// looked and the command that fills it (two lines, CR-less).
std::string CredentialFailureText(const app::KeyLoad& load, const std::string& source);
// What is wrong with an entry of a keys text, with where it stands: "line 2: the key has 7 characters, not 8".
std::string KeyEntryText(const app::KeyEntry& entry);
// Why a keys source gave no usable pair (which file or address, and what it held or answered).
std::string KeySourceFailureText(const app::KeyLoad& load);
std::string_view TooManyRowsText();
std::string_view PathRefusedText(run::PathRefusal reason);
// The page-range request of a listing with too many pages, CR LF ended.
std::string_view PageRangeText();
std::string_view PageRangeErrorText(collect::PageRangeError error);
// The one log line of a --resume without a journal for the package (UTF-8).
std::string_view NoJournalText();
// A write the disk or a folder refused, or a file another program holds open: what, where, and how
// to go on.
std::string StorageFailureText(const text::FileError& error);
// A run refused because the package has an interrupted run's journal and neither --resume nor
// --restart was given: how to go on, in one line.
std::string InterruptedRunText(const std::string& packagePath);
// A --resume whose package's journal exists but cannot be read (damaged, or of another version).
std::string UnreadableJournalText(const std::string& journalPath);
// A --resume whose --format asks for another layout than the interrupted run writes.
std::string ResumedLayoutText(const std::string& format, const std::string& packagePath);
// A run refused because another live run writes the package: who, and which package.
std::string PackageInUseText(const std::string& heldBy, const std::string& packagePath);
// Why a list file could not be used: "no list file at PATH" or "cannot read list file PATH".
std::string ListFileProblem(collect::ListFileStatus status, const std::string& path);

// The options file's key of a seller's rule ("price_factor", ...).
std::string_view RuleKeyText(item::RuleField field);

// One finding of the package check: "row 3, item 42, error: title is 64 bytes (GBK), more than 60".
std::string FindingText(const package::PackageFinding& finding);

// The check's last line: "package check: 12 rows, 0 errors, 1 warning".
std::string CheckSummaryText(const package::PackageCheckReport& report);

}  // namespace vendral::cli
