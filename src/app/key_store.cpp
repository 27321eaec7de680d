/*
 * Gets, edits and saves the set of application keys, which is either a list of pairs or one
 * address of a configuration service that answers with them. LoadKeys decides by the source: it
 * asks an address directly, or reads a file and, when the file's only line is an address, asks
 * that address and carries the file's facts over. TakePairs turns a text into pairs, or a reason
 * when none are usable. MergePairs and RemoveKey edit a KeySet in memory, and SaveKeySet writes it
 * back through KeySetText.
 */
#include "app/key_store.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

#include "app/key_file.h"
#include "net/request_fault.h"

namespace vendral::app {
namespace {

std::string_view TrimPiece(std::string_view piece) {
  const auto first = piece.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return piece.substr(first, piece.find_last_not_of(" \t\r\n") - first + 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; });
}

// The address a keys text names instead of pairs: its only line that is not a note.
std::optional<std::string> NamedAddress(std::string_view text) {
  std::optional<std::string> address;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view line =
        TrimPiece(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty() && !line.starts_with('#')) {
      // A second real line, or a line that is not http(s), means the text holds pairs rather than
      // an address, such as an address line followed by KEY:SECRET.
      if (address || !IsKeyAddress(line)) return std::nullopt;
      address = std::string(line);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return address;
}

// The pairs of a text read from a file or an answer, with why there are none.
void TakePairs(std::string_view text, KeyLoad& load) {
  load.entries = CheckKeyText(text);
  for (const KeyEntry& entry : load.entries)
    if (entry.problem == KeyProblem::None) load.keys.pairs.push_back(entry.pair);
  // Empty means no entries at all, only notes or blanks. NoUsableEntries means every entry failed,
  // and their reasons stay in entries.
  if (load.entries.empty())
    load.problem = KeySourceProblem::Empty;
  else if (load.keys.pairs.empty())
    load.problem = KeySourceProblem::NoUsableEntries;
}

// A configuration service answers a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxAnswerBytes = size_t{1} << 20;

}  // namespace

std::string KeyFilePath(const std::string& dataFolder) {
  return dataFolder + "/credentials.txt";
}

bool IsKeyAddress(std::string_view source) {
  // Tests only the scheme, case-insensitively; the rest of the address is not checked here.
  return StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://");
}

std::string ShownAddress(std::string_view address) {
  std::string shown(address);
  const size_t hostStart = shown.find("://");
  const size_t query = shown.find_first_of("?#");
  if (hostStart != std::string::npos) {
    // hostStart+3 skips "://". The '@' search stops at the first '/', '?' or '#', so an '@' inside
    // a path or query is not taken as userinfo.
    const size_t hostEnd = shown.find_first_of("/?#", hostStart + 3);
    const size_t at = shown.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at != std::string::npos && at > hostStart) {
      shown.erase(hostStart + 3, at + 1 - (hostStart + 3));
      return ShownAddress(shown);
    }
  }
  if (query != std::string::npos) shown = shown.substr(0, query) + "?…";
  return shown;
}

std::string KeySetText(const KeySet& keys) {
  // An address set saves as that one line, which NamedAddress recognises when the file is read
  // back.
  if (!keys.address.empty()) return keys.address + "\n";
  std::string text;
  for (const Credential& pair : keys.pairs) text += pair.appKey + ":" + pair.appSecret + "\n";
  return text;
}

KeyMerge MergePairs(KeySet& keys, const std::vector<Credential>& pairs) {
  KeyMerge merge;
  // Merging pairs into an address set drops the address, which turns the set into a list of pairs.
  if (!keys.address.empty()) {
    keys.address.clear();
    keys.pairs.clear();
  }
  for (const Credential& pair : pairs) {
    const auto same = std::find_if(keys.pairs.begin(), keys.pairs.end(),
                                   [&](const Credential& kept) { return kept.appKey == pair.appKey; });
    if (same != keys.pairs.end()) {
      // A known key keeps its place and its secret is overwritten. It counts as replaced only when
      // the secret differs, so a repeated pair counts nothing.
      if (same->appSecret != pair.appSecret) ++merge.replaced;
      same->appSecret = pair.appSecret;
      continue;
    }
    keys.pairs.push_back(pair);
    ++merge.added;
  }
  return merge;
}

bool RemoveKey(KeySet& keys, std::string_view keyOrMask) {
  const std::string_view wanted = TrimPiece(keyOrMask);
  if (wanted.empty()) return false;
  // For an address set, only the exact address removes anything, and it clears the whole set.
  if (!keys.address.empty() && wanted == keys.address) {
    keys = {};
    return true;
  }
  if (!keys.address.empty()) return false;
  auto found =
      std::find_if(keys.pairs.begin(), keys.pairs.end(), [&](const Credential& pair) { return pair.appKey == wanted; });
  if (found == keys.pairs.end()) {
    // As `keys list` shows it, when that names one key only.
    const auto masked = [&](const Credential& pair) { return MaskKey(pair.appKey) == wanted; };
    // A masked form works only when it names exactly one key. If two keys both show as 1******8,
    // that form removes neither.
    if (std::count_if(keys.pairs.begin(), keys.pairs.end(), masked) != 1) return false;
    found = std::find_if(keys.pairs.begin(), keys.pairs.end(), masked);
  }
  keys.pairs.erase(found);
  return true;
}

namespace {

// The address's host as written between "://" and the first '/', ':' or '?' (lower case).
std::string AddressHost(std::string_view address) {
  const size_t start = address.find("://");
  if (start == std::string_view::npos) return {};
  std::string_view rest = address.substr(start + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  // A bracketed IPv6 host keeps its brackets and is not lowered, hence the comparison with
  // "[::1]". An unclosed '[' gives an empty host, because npos+1 wraps to 0.
  if (rest.starts_with('[')) return std::string(rest.substr(0, rest.find(']') + 1));
  std::string host(rest.substr(0, rest.find(':')));
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

}  // namespace

bool IsSecureKeyAddress(std::string_view address) {
  if (StartsWithNoCase(address, "https://")) return true;
  // A service on this machine answers over loopback, which no one else can read.
  const std::string host = AddressHost(address);
  if (host == "localhost" || host == "[::1]") return true;
  // 127.x.y.z written as an address, not a name that merely starts so.
  int parts = 0;
  unsigned value = 0;
  bool digits = false;
  for (const char c : host + ".") {
    if (c == '.') {
      if (!digits || value > 255) return false;
      ++parts;
      value = 0;
      digits = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      digits = true;
    } else {
      return false;
    }
  }
  return parts == 4 && host.starts_with("127.");
}

KeyLoad AskKeyAddress(const std::string& address, const net::NetContext& context) {
  KeyLoad load;
  load.keys.address = address;
  // The answer holds the secrets: it is asked for only where no one on the way can read it.
  if (!IsSecureKeyAddress(address)) {
    load.problem = KeySourceProblem::AddressNotSecure;
    return load;
  }
  net::TransferRequest request;
  request.url = address;
  // Redirects are followed. The transfer is limited to 15 s to connect, 20 s without progress, 30
  // s in all, and a body of at most 1 MiB.
  request.followRedirects = true;
  request.caFile = context.caFile;
  request.maxBodyBytes = kMaxAnswerBytes;
  request.limits.connect = std::chrono::seconds(15);
  request.limits.stall = std::chrono::seconds(20);
  request.limits.overall = std::chrono::seconds(30);
  request.control.cancel = context.cancel.get();
  const net::TransferOutcome outcome = net::PerformTransfer(request, context.connections.get());
  // An incomplete or abandoned transfer counts as unreachable. timedOut records whether it ran out
  // of time or stalled.
  if (!outcome.responded || outcome.end != net::TransferEnd::kComplete || outcome.abandoned) {
    load.problem = KeySourceProblem::AddressUnreachable;
    load.transferEnd = outcome.end;
    load.timedOut = outcome.timedOut || outcome.stalled;
    return load;
  }
  load.httpStatus = net::StatusCodeOf(outcome.headerBlock);
  // Any status outside 2xx, or a body over the cap, counts as refused, and the body is then not
  // parsed.
  if (load.httpStatus < 200 || load.httpStatus > 299 || outcome.bodyTooLarge) {
    load.problem = KeySourceProblem::AddressRefused;
    return load;
  }
  TakePairs(outcome.body, load);
  return load;
}

KeyLoad ReadKeyFileToImport(const std::string& path) {
  KeyLoad load;
  load.file = path;
  KeyFileText read = ReadKeyFile(path);
  load.readableByOthers = read.readableByOthers;
  load.sealed = read.sealed;
  switch (read.status) {
    case KeyFileText::Status::Missing:
      load.problem = KeySourceProblem::FileMissing;
      return load;
    case KeyFileText::Status::Unreadable:
      load.problem = KeySourceProblem::FileUnreadable;
      load.error = read.error;
      return load;
    case KeyFileText::Status::NotForThisUser:
      load.problem = KeySourceProblem::FileNotForThisUser;
      load.error = read.error;
      return load;
    case KeyFileText::Status::Read:
      break;
  }
  // A file naming an address returns with the address set and no problem. LoadKeys asks the
  // address afterwards, so this function never fetches by itself.
  if (std::optional<std::string> address = NamedAddress(read.text)) {
    load.keys.address = std::move(*address);
    return load;
  }
  TakePairs(read.text, load);
  return load;
}

KeyLoad LoadKeys(const std::string& source, const net::NetContext& context) {
  // IsKeyAddress tests the untrimmed source, so leading blanks send the source to the file branch.
  if (IsKeyAddress(source)) return AskKeyAddress(std::string(TrimPiece(source)), context);
  KeyLoad load = ReadKeyFileToImport(source);
  // A file of pairs, or one that failed, is returned as read. Otherwise its address is asked, and
  // the file's path and access facts are copied onto that answer.
  if (load.keys.address.empty()) return load;
  KeyLoad asked = AskKeyAddress(load.keys.address, context);
  asked.file = load.file;
  asked.readableByOthers = load.readableByOthers;
  asked.sealed = load.sealed;
  return asked;
}

std::string SaveKeySet(const std::string& path, const KeySet& keys) {
  // Writes either the address line or the KEY:SECRET lines through the key file's one-step
  // replacement. Returns its error text, which is empty on success.
  return WriteKeyFile(path, KeySetText(keys));
}

}  // namespace vendral::app
