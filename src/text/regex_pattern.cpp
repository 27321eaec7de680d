#include "text/regex_pattern.h"

#include <boost/regex.hpp>

#include <cwchar>
#include <optional>
#include <utility>

#include "text/regex_dialect.h"

namespace vendral::text {

// Named rather than anonymous: RegexPattern::Impl, which has external linkage, holds a Compiled.
namespace regex_detail {

// Case folding for the widened text: only ASCII letters have case there (every other character sits
// in plane 15, where nothing folds), so folding needs no locale look-up per character, which was a
// large part of every case-insensitive search.
class AsciiFoldingTraits : public boost::cpp_regex_traits<wchar_t> {
 public:
  static wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c; }
  static wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - (L'a' - L'A')) : c; }
  wchar_t translate_nocase(wchar_t c) const { return Lower(c); }
  wchar_t translate(wchar_t c, bool icase) const { return icase ? Lower(c) : c; }
  wchar_t tolower(wchar_t c) const { return Lower(c); }
  wchar_t toupper(wchar_t c) const { return Upper(c); }
#if WCHAR_MAX <= 0xFFFF
  // With a 16-bit wchar_t the widened characters sit among the ideographs (regex_dialect.cpp), to
  // which the locale gives classes; here, as in plane 15, they have none.
  bool isctype(wchar_t c, char_class_type classes) const {
    return c < 0x80 && boost::cpp_regex_traits<wchar_t>::isctype(c, classes);
  }
#endif
};
using WideRegex = boost::basic_regex<wchar_t, boost::regex_traits<wchar_t, AsciiFoldingTraits>>;

struct Compiled {
  WideRegex regex;
  boost::match_flag_type flags;
};

}  // namespace regex_detail

namespace {

using regex_detail::Compiled;
using regex_detail::NarrowToGbk;
using regex_detail::TranslatePattern;
using regex_detail::WidenGbk;
using regex_detail::WideRegex;

// One match: for the whole match and each group, its span in the widened text, or {-1, -1} when the
// group took no part.
using MatchSpans = std::vector<std::pair<ptrdiff_t, ptrdiff_t>>;

std::optional<Compiled> CompilePattern(std::string_view pattern, RegexPreset preset) {
  try {
    const std::wstring translated = TranslatePattern(WidenGbk(pattern), preset);
    auto options = boost::regex::perl | boost::regex::icase;
    options |= preset == RegexPreset::Text ? boost::regex::mod_s : boost::regex::no_mod_s;
    // The text dialect has "^" and "$" at the ends of the text only.
    auto flags = preset == RegexPreset::Text ? boost::match_single_line : boost::match_default;
    return Compiled{WideRegex(translated, options), flags};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Every non-overlapping match from the start; after an empty match the search goes on one character
// further. A search the engine gives up on (too complex, out of memory) ends the list there.
template <typename OnMatch>
void ForEachMatch(const Compiled& compiled, const std::wstring& text, OnMatch onMatch) {
  size_t position = 0;
  boost::wsmatch match;
  while (position <= text.size()) {
    auto flags = compiled.flags;
    if (position > 0) flags |= boost::match_prev_avail;
    bool found = false;
    try {
      found = boost::regex_search(text.begin() + static_cast<ptrdiff_t>(position), text.end(), match, compiled.regex,
                                  flags);
    } catch (const std::exception&) {
      return;
    }
    if (!found) return;
    onMatch(match);
    const auto end = static_cast<size_t>(match[0].second - text.begin());
    position = match[0].length() == 0 ? end + 1 : end;
  }
}

std::string SpanText(const std::wstring& text, const std::pair<ptrdiff_t, ptrdiff_t>& span) {
  if (span.first < 0) return {};
  return NarrowToGbk(
      std::wstring_view(text).substr(static_cast<size_t>(span.first), static_cast<size_t>(span.second - span.first)));
}

}  // namespace

WidenedText::WidenedText(std::string_view gbk) : wide_(WidenGbk(gbk)) {}

struct RegexPattern::Impl {
  std::optional<Compiled> compiled;
  const std::wstring* text = nullptr;  // the caller's widened text the spans point into, or null
  std::vector<MatchSpans> matches;
  std::vector<std::vector<std::string>> narrowed;  // group texts, when the text was widened here

  void Clear() {
    matches.clear();
    narrowed.clear();
    text = nullptr;
  }
  void Search(const std::wstring& wide) {
    const auto begin = wide.cbegin();
    ForEachMatch(*compiled, wide, [&](const boost::wsmatch& match) {
      MatchSpans spans;
      spans.reserve(match.size());
      for (size_t group = 0; group < match.size(); ++group) {
        if (match[group].matched) {
          spans.emplace_back(match[group].first - begin, match[group].second - begin);
        } else {
          spans.emplace_back(-1, -1);
        }
      }
      matches.push_back(std::move(spans));
    });
  }
};

RegexPattern::RegexPattern() : impl_(std::make_unique<Impl>()) {}
RegexPattern::~RegexPattern() = default;
RegexPattern::RegexPattern(RegexPattern&&) noexcept = default;
RegexPattern& RegexPattern::operator=(RegexPattern&&) noexcept = default;

bool RegexPattern::Compile(std::string_view pattern, RegexPreset preset) {
  impl_->Clear();
  impl_->compiled = CompilePattern(pattern, preset);
  return impl_->compiled.has_value();
}

size_t RegexPattern::FindAll(std::string_view text) {
  impl_->Clear();
  if (!impl_->compiled) return 0;
  const std::wstring wide = WidenGbk(text);
  impl_->Search(wide);
  impl_->narrowed.reserve(impl_->matches.size());
  for (const MatchSpans& spans : impl_->matches) {
    std::vector<std::string> groups;
    groups.reserve(spans.size());
    for (const auto& span : spans) groups.push_back(SpanText(wide, span));
    impl_->narrowed.push_back(std::move(groups));
  }
  return impl_->matches.size();
}

size_t RegexPattern::FindAll(const WidenedText& text) {
  impl_->Clear();
  if (!impl_->compiled) return 0;
  impl_->text = &text.Wide();
  impl_->Search(text.Wide());
  return impl_->matches.size();
}

void RegexPattern::ForgetMatches() {
  impl_->Clear();
}

size_t RegexPattern::MatchCount() const {
  return impl_->matches.size();
}

size_t RegexPattern::GroupCount() const {
  return impl_->compiled ? impl_->compiled->regex.mark_count() : 0;
}

std::string RegexPattern::GroupText(size_t match, size_t group) const {
  if (match == 0 || match > impl_->matches.size()) return {};
  const MatchSpans& spans = impl_->matches[match - 1];
  if (group >= spans.size() || spans[group].first < 0) return {};
  if (!impl_->text) return impl_->narrowed[match - 1][group];
  return SpanText(*impl_->text, spans[group]);
}

std::string RegexPattern::ReplaceAll(std::string_view text, std::string_view replacement) const {
  if (!impl_->compiled || text.empty()) return std::string(text);
  const std::wstring wide = WidenGbk(text);
  std::string out;
  out.reserve(text.size());
  size_t copiedUpTo = 0;
  bool replaced = false;
  ForEachMatch(*impl_->compiled, wide, [&](const boost::wsmatch& match) {
    replaced = true;
    const auto matchBegin = static_cast<size_t>(match[0].first - wide.begin());
    out += NarrowToGbk(std::wstring_view(wide).substr(copiedUpTo, matchBegin - copiedUpTo));
    out += replacement;
    copiedUpTo = static_cast<size_t>(match[0].second - wide.begin());
  });
  if (!replaced) return std::string(text);
  out += NarrowToGbk(std::wstring_view(wide).substr(copiedUpTo));
  return out;
}

}  // namespace vendral::text
