#include "text/regex_pattern.h"

namespace vendral::text {
struct RegexPattern::Impl {};
RegexPattern::RegexPattern() : impl_(std::make_unique<Impl>()) {}
RegexPattern::~RegexPattern() = default;
RegexPattern::RegexPattern(RegexPattern&&) noexcept = default;
RegexPattern& RegexPattern::operator=(RegexPattern&&) noexcept = default;
bool RegexPattern::Compile(std::string_view, RegexPreset) { return false; }
bool RegexPattern::Valid() const { return false; }
size_t RegexPattern::FindAll(std::string_view) { return 0; }
size_t RegexPattern::MatchCount() const { return 0; }
std::string RegexPattern::GroupText(size_t, size_t) const { return {}; }
std::string RegexPattern::ReplaceAll(std::string_view text, std::string_view) const { return std::string(text); }
std::vector<std::string> FindAllBetween(std::string_view, std::string_view, std::string_view) { return {}; }
}  // namespace vendral::text
