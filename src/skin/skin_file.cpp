/*
 * Parses the text skin format into a SkinPalette in one pass over the lines. The first line must
 * match the magic exactly. Each later line is trimmed and skipped when blank or a comment.
 * Otherwise it is split at its first '=' and matched against the colour fields, then the metric
 * fields, with per-field flags refusing repeats. After the last line, every field must have been
 * seen. Any refusal returns at once with its reason and line, and the palette is set only on full
 * success.
 */
#include "skin/skin_file.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace vendral::skin {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Only spaces and tabs are trimmed, so an all-blank line becomes empty.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::optional<Rgb> ParseColour(std::string_view value) {
  if (value.size() != 7 || value[0] != '#') return std::nullopt;
  std::uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    const char* begin = value.data() + 1 + 2 * i;
    unsigned part = 0;
    const auto [end, error] = std::from_chars(begin, begin + 2, part, 16);
    // from_chars accepts no sign for an unsigned type, and the end check refuses a pair like "1g"
    // that stops after one digit. "#1A2B3C" gives 26, 43, 60.
    if (error != std::errc{} || end != begin + 2) return std::nullopt;
    parts[i] = static_cast<std::uint8_t>(part);
  }
  return Rgb{parts[0], parts[1], parts[2]};
}

std::optional<int> ParseNumber(std::string_view value) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // A leading minus is accepted, a leading plus is not, and a value beyond int is refused as out
  // of range. The caller checks the field's own range.
  if (error != std::errc{} || end != value.data() + value.size() || value.empty()) return std::nullopt;
  return number;
}

SkinFileResult Refuse(std::string error, int line) {
  SkinFileResult result;
  result.error = std::move(error);
  result.line = line;
  return result;
}

}  // namespace

SkinFileResult ParseSkinFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxSkinFileSize) return Refuse("skin file too large", 0);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  SkinPalette palette;
  std::vector<bool> colourSeen(kColourFields.size(), false);
  std::vector<bool> metricSeen(kMetricFields.size(), false);
  int lineNumber = 0;
  // The `lineNumber == 0` term runs the loop once on empty input, so that input is refused as not
  // a skin file. A final LF ends the loop without producing an extra empty line.
  for (std::size_t start = 0; start < text.size() || lineNumber == 0;) {
    const std::size_t newline = text.find('\n', start);
    std::string_view line = text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
    start = newline == std::string_view::npos ? text.size() : newline + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (lineNumber == 1) {
      // The magic is compared before trimming, so nothing but a CR may follow it.
      if (line != kSkinFileMagic) return Refuse("not a skin file", 1);
      continue;
    }
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;

    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Refuse("expected key = value", lineNumber);
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));

    bool known = false;
    for (std::size_t i = 0; i < kColourFields.size() && !known; ++i) {
      if (kColourFields[i].key != key) continue;
      known = true;
      if (colourSeen[i]) return Refuse("repeated key " + std::string(key), lineNumber);
      const auto colour = ParseColour(value);
      if (!colour) return Refuse("bad colour for " + std::string(key), lineNumber);
      palette.colours.*kColourFields[i].member = *colour;
      colourSeen[i] = true;
    }
    for (std::size_t i = 0; i < kMetricFields.size() && !known; ++i) {
      const MetricField& field = kMetricFields[i];
      if (field.key != key) continue;
      known = true;
      if (metricSeen[i]) return Refuse("repeated key " + std::string(key), lineNumber);
      const auto number = ParseNumber(value);
      if (!number || *number < field.minimum || *number > field.maximum) {
        return Refuse("bad size for " + std::string(key), lineNumber);
      }
      palette.metrics.*field.member = *number;
      metricSeen[i] = true;
    }
    if (!known) return Refuse("unknown key " + std::string(key), lineNumber);
  }

  for (std::size_t i = 0; i < kColourFields.size(); ++i) {
    if (!colourSeen[i]) return Refuse("missing key " + std::string(kColourFields[i].key), 0);
  }
  for (std::size_t i = 0; i < kMetricFields.size(); ++i) {
    if (!metricSeen[i]) return Refuse("missing key " + std::string(kMetricFields[i].key), 0);
  }
  SkinFileResult result;
  result.palette = palette;
  return result;
}

}  // namespace vendral::skin
