#include "fuzz_support.h"
#include "text/regex_pattern.h"

using vendral::text::RegexPattern;
using vendral::text::RegexPreset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const bool script = data.ConsumeBool();
  const std::string pattern = vendral::fuzz::Piece(data, 48);
  const std::string replacement = vendral::fuzz::Piece(data, 8);
  const std::string text = data.ConsumeRemainingBytesAsString();
  RegexPattern regex;
  regex.Compile(pattern, script ? RegexPreset::Script : RegexPreset::Text);
  const size_t count = regex.FindAll(text);
  for (size_t match = 1; match <= count && match <= 8; ++match) {
    for (size_t group = 0; group <= regex.GroupCount() && group < 4; ++group) {
      const std::string piece = regex.GroupText(match, group);
      FUZZ_CHECK(piece.size() <= text.size());
    }
  }
  regex.ReplaceAll(text, replacement);
  vendral::text::FindAllBetween(text, pattern.substr(0, pattern.size() / 2), pattern.substr(pattern.size() / 2));
  return 0;
}
