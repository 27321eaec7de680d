#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/term_finder.h"

namespace vendral::package {

// The default list of advertising-law absolute terms (data/banned_terms.txt, compiled in; UTF-8).
std::span<const std::uint8_t> DefaultBannedTermsData();

// A list of terms as read from its text: the terms, the innocent words ("!WORD") and the terms the
// text takes out ("-TERM"); all GBK.
struct BannedTermsList {
  std::vector<std::string> terms;
  std::vector<std::string> innocentWords;
  std::vector<std::string> removed;
};

// Reads a list's lines (GBK): blanks at both ends dropped, empty lines and lines starting with "#"
// skipped.
BannedTermsList ReadBannedTermsList(std::string_view gbk);

// A list file's bytes as GBK: UTF-8 (with or without a byte-order mark) and UTF-16LE with its mark
// are converted, anything else is taken as GBK.
std::string BannedTermsFileText(std::string_view bytes);

// The default list amended by the seller's list: its terms and innocent words added, its removals
// taken out of both.
text::TermFinder MakeBannedTerms(const BannedTermsList& seller);

// The default list alone, built once per process.
const text::TermFinder& DefaultBannedTerms();

// The seller's list in a data folder.
std::string SellerBannedTermsPath(const std::string& dataFolder);

// The seller's list of a data folder as GBK text, as a run keeps it in its journal; empty when there
// is none or it cannot be read.
std::string SellerBannedTermsText(const std::string& dataFolder);

// The terms a kept list text makes (the program's list amended by it; empty: the program's alone).
std::shared_ptr<const text::TermFinder> BannedTermsFromText(const std::string& sellerText);

enum class SellerTermsFile { Missing, Read, Unreadable };

struct BannedTermsLoad {
  std::shared_ptr<const text::TermFinder> terms;  // never null: the defaults when the file is missing
  SellerTermsFile file = SellerTermsFile::Missing;
  std::string path;  // the seller's file (file-name bytes)
};

// The terms for a data folder: the defaults amended by DATA/banned_words.txt when there is one.
// An unreadable file leaves the defaults alone; the caller says so.
BannedTermsLoad LoadBannedTerms(const std::string& dataFolder);

// The terms of a data folder for a run that may last while the seller edits the file: each call
// reads the file again and builds the terms anew only when its bytes changed. Safe to call from
// every worker.
class BannedTermsSource {
 public:
  explicit BannedTermsSource(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}
  std::shared_ptr<const text::TermFinder> Current();

 private:
  std::string dataFolder_;
  std::mutex mutex_;  // guards the two below
  std::string lastBytes_;
  std::shared_ptr<const text::TermFinder> terms_;
};

}  // namespace vendral::package
