#include "app/credentials.h"

namespace vendral::app {

std::vector<Credential> ParseCredentialList(std::string_view answer) {
  std::vector<Credential> pairs;
  auto trim = [](std::string_view piece) {
    const auto first = piece.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::string_view();
    return piece.substr(first, piece.find_last_not_of(" \t\r\n") - first + 1);
  };
  size_t start = 0;
  while (start <= answer.size()) {
    const size_t comma = answer.find(',', start);
    const std::string_view entry =
        trim(answer.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    const size_t colon = entry.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view key = trim(entry.substr(0, colon));
      const std::string_view secret = trim(entry.substr(colon + 1));
      if (key.size() == 8 && secret.size() == 32) pairs.push_back({std::string(key), std::string(secret)});
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pairs;
}

}  // namespace vendral::app
