/*
 * Builds the banned-term finder from a compiled-in default list amended by a seller's list file.
 * The file's bytes are turned into GBK and split into terms, innocent words ("!") and removals
 * ("-"). These are then merged with the defaults into a TermFinder. The default list and its
 * finder are built once into function statics and shared. LoadBannedTerms also reports whether the
 * seller file was missing, unreadable or read, and BannedTermsSource rebuilds only when the file's
 * bytes change.
 */
#include "package/banned_terms.h"

#include <algorithm>
#include <filesystem>

#include "text/gbk_codec.h"
#include "text/utf8_path.h"
#include "text/whole_file.h"

namespace vendral::package {
namespace {

std::string_view DefaultListText() {
  const std::span<const std::uint8_t> bytes = DefaultBannedTermsData();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

const BannedTermsList& DefaultList() {
  // The compiled-in data is UTF-8, so it is converted first because lists are parsed as GBK.
  static const BannedTermsList list = ReadBannedTermsList(text::Utf8ToGbk(DefaultListText()));
  return list;
}

const std::shared_ptr<const text::TermFinder>& DefaultTerms() {
  // An empty seller list leaves the defaults unchanged; callers with no seller list share this one
  // pointer.
  static const auto terms = std::make_shared<const text::TermFinder>(MakeBannedTerms({}));
  return terms;
}

// A removal takes out every entry it would match: "-top1" takes out "TOP1" and "ＴＯＰ１".
void AddUnlessRemoved(std::vector<std::string>& to, const std::vector<std::string>& from,
                      const std::vector<std::string>& removed) {
  std::vector<std::string> removedKeys;
  for (const std::string& entry : removed) removedKeys.push_back(text::TermFinder::MatchKey(entry));
  // Entries are compared by match key, not raw text; a removal that matches nothing has no effect.
  for (const std::string& entry : from)
    if (std::find(removedKeys.begin(), removedKeys.end(), text::TermFinder::MatchKey(entry)) == removedKeys.end())
      to.push_back(entry);
}

}  // namespace

BannedTermsList ReadBannedTermsList(std::string_view gbk) {
  BannedTermsList list;
  // The `<=` reads a last line without a newline. For "a\nb", the loop reads "a", then "b" up to
  // the end, then stops once start reaches 4.
  for (size_t start = 0; start <= gbk.size();) {
    size_t end = gbk.find('\n', start);  // "\n" is below 0x40: never the second byte of a character
    if (end == std::string_view::npos) end = gbk.size();
    std::string_view raw = gbk.substr(start, end - start);
    start = end + 1;
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::string line = text::TrimBlanks(raw);
    if (line.empty() || line.front() == '#') continue;
    // A lone "-" or "!" fails the size test and is kept as a term itself.
    if (line.front() == '-' && line.size() > 1) {
      list.removed.push_back(text::TrimBlanks(line.substr(1)));
    } else if (line.front() == '!' && line.size() > 1) {
      list.innocentWords.push_back(text::TrimBlanks(line.substr(1)));
    } else {
      list.terms.push_back(line);
    }
  }
  return list;
}

std::string BannedTermsFileText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return text::Utf8ToGbk(bytes.substr(3));
  // UTF-16LE without its mark is not recognised and falls through to GBK.
  if (bytes.starts_with("\xFF\xFE")) return text::Utf16LeToGbk(bytes.substr(2));
  // GBK text is seldom valid UTF-8 once it holds Chinese: two GBK characters would have to fall
  // into UTF-8's lead and continuation ranges in step, line after line.
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Pure ASCII reads the same in both encodings, so it is returned unchanged.
  if (!ascii && text::IsUtf8(bytes)) return text::Utf8ToGbk(bytes);
  return std::string(bytes);
}

text::TermFinder MakeBannedTerms(const BannedTermsList& seller) {
  const BannedTermsList& defaults = DefaultList();
  std::vector<std::string> terms;
  std::vector<std::string> innocent;
  AddUnlessRemoved(terms, defaults.terms, seller.removed);
  AddUnlessRemoved(terms, seller.terms, seller.removed);
  AddUnlessRemoved(innocent, defaults.innocentWords, seller.removed);
  AddUnlessRemoved(innocent, seller.innocentWords, seller.removed);
  return text::TermFinder(terms, innocent);
}

const text::TermFinder& DefaultBannedTerms() {
  return *DefaultTerms();
}

std::string SellerBannedTermsPath(const std::string& dataFolder) {
  return dataFolder + "/banned_words.txt";
}

std::string SellerBannedTermsText(const std::string& dataFolder) {
  std::string bytes;
  // An empty result makes BannedTermsFromText fall back to the defaults.
  if (dataFolder.empty() || !text::ReadWholeFile(SellerBannedTermsPath(dataFolder), bytes)) return {};
  return BannedTermsFileText(bytes);
}

std::shared_ptr<const text::TermFinder> BannedTermsFromText(const std::string& sellerText) {
  if (sellerText.empty()) return DefaultTerms();
  return std::make_shared<const text::TermFinder>(MakeBannedTerms(ReadBannedTermsList(sellerText)));
}

BannedTermsLoad LoadBannedTerms(const std::string& dataFolder) {
  BannedTermsLoad load;
  load.path = SellerBannedTermsPath(dataFolder);
  load.terms = DefaultTerms();
  std::error_code error;
  // Passing an error_code makes a failed existence check count as a missing file instead of
  // throwing.
  if (dataFolder.empty() || !std::filesystem::exists(text::PathFromUtf8(load.path), error)) return load;
  std::string bytes;
  if (!text::ReadWholeFile(load.path, bytes)) {
    load.file = SellerTermsFile::Unreadable;
    return load;
  }
  load.file = SellerTermsFile::Read;
  load.terms =
      std::make_shared<const text::TermFinder>(MakeBannedTerms(ReadBannedTermsList(BannedTermsFileText(bytes))));
  return load;
}

std::shared_ptr<const text::TermFinder> BannedTermsSource::Current() {
  std::string bytes;
  // The file is read before locking so disk I/O never holds the mutex; concurrent callers may each
  // read it.
  const bool read = !dataFolder_.empty() && text::ReadWholeFile(SellerBannedTermsPath(dataFolder_), bytes);
  std::lock_guard lock(mutex_);
  // terms_ is null only before the first call, so the first call always builds, even for empty
  // bytes.
  if (terms_ && bytes == lastBytes_) return terms_;
  lastBytes_ = bytes;
  terms_ =
      read ? std::make_shared<const text::TermFinder>(MakeBannedTerms(ReadBannedTermsList(BannedTermsFileText(bytes))))
           : DefaultTerms();
  return terms_;
}

}  // namespace vendral::package
