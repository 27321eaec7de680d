#include "text/literal_pattern.h"

#include "text/gbk_codec.h"
#include "text/regex_dialect.h"

namespace vendral::text {
namespace {

// Characters that an escape turns into themselves (the dialect reads "\<" and "\>" as the plain
// characters). Letters and digits are left out: their escapes mean classes, references or quoting.
constexpr std::wstring_view kEscapedLiterals = L"()*+.|?^$[]{}\\/<>";

// True when the piece's last byte opens a double-byte character with nothing after it: widened
// together with what follows, it would take the next piece's first byte as its trail byte.
bool EndsInLoneLeadByte(std::string_view gbk) {
  size_t i = 0;
  while (i < gbk.size()) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    if (IsGbkLeadByte(byte)) {
      if (i + 1 == gbk.size()) return true;
      i += 2;
    } else {
      ++i;
    }
  }
  return false;
}

}  // namespace

std::optional<std::wstring> LiteralPatternText(std::string_view gbkPiece) {
  if (EndsInLoneLeadByte(gbkPiece)) return std::nullopt;
  const std::wstring wide = regex_detail::WidenGbk(gbkPiece);
  std::wstring literal;
  literal.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const wchar_t c = wide[i];
    if (c == L'\0') return std::nullopt;
    if (c == L'\\') {
      if (i + 1 == wide.size()) return std::nullopt;
      const wchar_t escaped = wide[++i];
      // An escaped double-byte character is the character itself.
      if (escaped < 0x80 && kEscapedLiterals.find(escaped) == std::wstring_view::npos) return std::nullopt;
      literal.push_back(escaped);
      continue;
    }
    if (c < 0x80 && kPatternCharacters.find(c) != std::wstring_view::npos) return std::nullopt;
    literal.push_back(c);
  }
  return literal;
}

bool ContainsLiteral(std::wstring_view text, std::wstring_view literal) {
  if (literal.empty()) return true;
  // Candidates come from a search for one character without case, a double-byte one if there is
  // one (rarer in pages than any ASCII character); letters would need two searches.
  size_t anchor = std::wstring_view::npos;
  for (size_t i = 0; i < literal.size(); ++i) {
    const wchar_t c = literal[i];
    if (FoldAsciiWide(c) != c || (c >= L'a' && c <= L'z')) continue;
    if (anchor == std::wstring_view::npos || (c >= 0x80 && literal[anchor] < 0x80)) anchor = i;
  }
  auto matchesAt = [&](size_t start) {
    if (text.size() - start < literal.size()) return false;
    for (size_t i = 0; i < literal.size(); ++i) {
      if (FoldAsciiWide(text[start + i]) != FoldAsciiWide(literal[i])) return false;
    }
    return true;
  };
  if (anchor == std::wstring_view::npos) {
    for (size_t start = 0; start < text.size(); ++start) {
      if (matchesAt(start)) return true;
    }
    return false;
  }
  for (size_t at = text.find(literal[anchor], anchor); at != std::wstring_view::npos;
       at = text.find(literal[anchor], at + 1)) {
    if (matchesAt(at - anchor)) return true;
  }
  return false;
}

}  // namespace vendral::text
