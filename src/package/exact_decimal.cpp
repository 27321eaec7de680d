#include "package/exact_decimal.h"

#include <algorithm>
#include <string>

#include "text/gbk_codec.h"

namespace vendral::package {

std::optional<ExactDecimal> ParseExactDecimal(std::string_view text, bool negativeAllowed, int mostWholeDigits,
                                              int mostDecimals) {
  mostWholeDigits = std::min(mostWholeDigits, 12);
  mostDecimals = std::min(mostDecimals, 6);
  const std::string trimmed = text::TrimBlanks(text);
  std::string_view rest = trimmed;
  const bool negative = negativeAllowed && rest.starts_with('-');
  if (negative) rest.remove_prefix(1);
  const size_t point = rest.find('.');
  const std::string_view whole = rest.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
  if (whole.empty() || static_cast<int>(whole.size()) > mostWholeDigits) return std::nullopt;
  if (point != std::string_view::npos && (fraction.empty() || static_cast<int>(fraction.size()) > mostDecimals))
    return std::nullopt;
  ExactDecimal value{0, static_cast<int>(fraction.size())};
  for (const std::string_view digits : {whole, fraction}) {
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value.units = value.units * 10 + (c - '0');
    }
  }
  if (negative) value.units = -value.units;
  return value;
}

std::string ExactText(const ExactDecimal& value) {
  std::string digits = std::to_string(value.units < 0 ? -value.units : value.units);
  if (value.decimals > 0) {
    if (static_cast<int>(digits.size()) <= value.decimals)
      digits.insert(0, static_cast<size_t>(value.decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - value.decimals, ".");
  }
  return (value.units < 0 ? "-" : "") + digits;
}

int CompareExact(const ExactDecimal& a, const ExactDecimal& b) {
  // Scaled to the same number of decimals; at most 18 digits each, so a wider type holds both.
  __extension__ typedef __int128 Wide;
  Wide left = a.units;
  Wide right = b.units;
  for (int i = a.decimals; i < b.decimals; ++i) left *= 10;
  for (int i = b.decimals; i < a.decimals; ++i) right *= 10;
  return left < right ? -1 : left > right ? 1 : 0;
}

}  // namespace vendral::package
