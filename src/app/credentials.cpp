/*
 * Checks and parses a keys text of KEY:SECRET entries, one or several to a line, separated by
 * commas. CheckKeyText splits the text into lines and items and hands each trimmed item to
 * CheckEntry. CheckEntry tests the key length, then the secret length, then the characters, so
 * only the first problem is reported. ParseCredentialList keeps just the entries without a
 * problem, and MaskKey hides a key for display.
 */
#include "app/credentials.h"

namespace vendral::app {
namespace {

std::string_view Trim(std::string_view piece) {
  const auto first = piece.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return piece.substr(first, piece.find_last_not_of(" \t\r\n") - first + 1);
}

// Characters, not bytes: a key pasted with a full-width letter is one character too long, not three.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a three-byte letter
  // counts once.
  for (const char byte : text)
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  return count;
}

// The open platform's keys are digits and its secrets hexadecimal; anything that is not a visible
// ASCII character cannot be part of either and would be signed into every request as it stands.
bool Printable(std::string_view text) {
  for (const char byte : text)
    if (byte <= ' ' || byte > '~') return false;
  return true;
}

KeyEntry CheckEntry(std::string_view entry) {
  KeyEntry checked;
  // Only the first colon splits the entry, so any later colon belongs to the secret.
  const size_t colon = entry.find(':');
  if (colon == std::string_view::npos) {
    checked.problem = KeyProblem::NoColon;
    return checked;
  }
  const std::string_view key = Trim(entry.substr(0, colon));
  const std::string_view secret = Trim(entry.substr(colon + 1));
  // The tests stop at the first failure, so a 7-character key with a bad secret reports only
  // KeyLength, with length 7.
  if (CharacterCount(key) != 8) {
    checked.problem = KeyProblem::KeyLength;
    checked.length = CharacterCount(key);
  } else if (CharacterCount(secret) != 32) {
    checked.problem = KeyProblem::SecretLength;
    checked.length = CharacterCount(secret);
  } else if (!Printable(key) || !Printable(secret)) {
    checked.problem = KeyProblem::BadCharacter;
  } else {
    checked.pair = {std::string(key), std::string(secret)};
  }
  return checked;
}

}  // namespace

std::vector<KeyEntry> CheckKeyText(std::string_view text) {
  std::vector<KeyEntry> entries;
  int lineNumber = 0;
  size_t lineStart = 0;
  // The test is <= so that a text ending in '\n' still yields a final empty line, and an empty
  // text yields one empty line; neither gives any entries.
  while (lineStart <= text.size()) {
    const size_t lineEnd = text.find('\n', lineStart);
    const std::string_view line =
        text.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
    ++lineNumber;
    // The comment test runs on the trimmed line, so an indented '#' also skips the line, while a
    // '#' later in a line stays part of its entry.
    if (!Trim(line).starts_with('#')) {
      std::vector<std::string_view> items;
      size_t start = 0;
      for (;;) {
        const size_t comma = line.find(',', start);
        const std::string_view item =
            Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        // Empty items, as from ",," or a trailing comma, are dropped before numbering, so item and
        // itemsOnLine count only real entries.
        if (!item.empty()) items.push_back(item);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      for (size_t i = 0; i < items.size(); ++i) {
        KeyEntry entry = CheckEntry(items[i]);
        entry.line = lineNumber;
        entry.item = static_cast<int>(i) + 1;
        entry.itemsOnLine = static_cast<int>(items.size());
        entries.push_back(std::move(entry));
      }
    }
    if (lineEnd == std::string_view::npos) break;
    lineStart = lineEnd + 1;
  }
  return entries;
}

std::vector<Credential> ParseCredentialList(std::string_view answer) {
  std::vector<Credential> pairs;
  for (KeyEntry& entry : CheckKeyText(answer))
    if (entry.problem == KeyProblem::None) pairs.push_back(std::move(entry.pair));
  return pairs;
}

std::string MaskKey(std::string_view key) {
  // Keys of two characters or fewer come back as all stars; 12345678 shows as 1******8. Lengths
  // here are bytes, not CharacterCount's characters.
  std::string shown(key.size(), '*');
  if (key.size() > 2) {
    shown.front() = key.front();
    shown.back() = key.back();
  }
  return shown;
}

}  // namespace vendral::app
