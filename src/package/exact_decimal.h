#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vendral::package {

// A decimal held exactly: units × 10^-decimals.
struct ExactDecimal {
  std::int64_t units = 0;
  int decimals = 0;
};

// A decimal of the form [-]digits[.digits], blanks around it allowed; none for anything else, for a
// sign where none is allowed, and for more digits than given (at most 12 whole, 6 decimal digits).
std::optional<ExactDecimal> ParseExactDecimal(std::string_view text, bool negativeAllowed, int mostWholeDigits,
                                              int mostDecimals);

// The decimal as text, with its decimals ("0.01", "-5", "99999999").
std::string ExactText(const ExactDecimal& value);

// -1, 0 or 1 as a is below, equal to or above b.
int CompareExact(const ExactDecimal& a, const ExactDecimal& b);

}  // namespace vendral::package
