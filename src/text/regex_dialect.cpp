#include "text/regex_dialect.h"

#include <cwchar>

#include "text/gbk_codec.h"

namespace vendral::text::regex_detail {
namespace {

// Where a character above ASCII goes in the widened text: single bytes first, then the double-byte
// characters, both in GBK order, so ranges keep their meaning.
#if WCHAR_MAX > 0xFFFF
// Plane 15 (private use), where no case folding, white-space or word class reaches.
constexpr wchar_t kPlaneBase = 0xF0000;
wchar_t WideOfSingle(unsigned byte) {
  return kPlaneBase + static_cast<wchar_t>(byte);
}
wchar_t WideOfPair(unsigned lead, unsigned trail) {
  return kPlaneBase + static_cast<wchar_t>((lead << 8) | trail);
}
// The one or two GBK bytes of a widened unit above ASCII (a value above 0xFF is a pair).
unsigned GbkOf(wchar_t unit) {
  return static_cast<unsigned>(unit - kPlaneBase);
}
#else
// A 16-bit wchar_t (Windows) has no room for that: the 128 single bytes and the 126 x 191 pairs are
// numbered densely from U+3000 (up to U+8E82), clear of the line separators the engine knows by
// value (U+0085, U+2028, U+2029); the regex traits give these units no class and no case.
constexpr wchar_t kPlaneBase = 0x3000;
constexpr unsigned kTrails = 0xFF - 0x40;
wchar_t WideOfSingle(unsigned byte) {
  return static_cast<wchar_t>(kPlaneBase + (byte - 0x80));
}
wchar_t WideOfPair(unsigned lead, unsigned trail) {
  return static_cast<wchar_t>(kPlaneBase + 0x80 + (lead - 0x81) * kTrails + (trail - 0x40));
}
unsigned GbkOf(wchar_t unit) {
  const unsigned index = static_cast<unsigned>(unit - kPlaneBase);
  if (index < 0x80) return index + 0x80;
  return ((index - 0x80) / kTrails + 0x81) << 8 | ((index - 0x80) % kTrails + 0x40);
}
#endif

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

// Length of a repeat count "{n}", "{n,}" or "{n,m}" starting at `pos`, or 0 when the brace forms none.
size_t RepeatCountLength(std::wstring_view pattern, size_t pos) {
  size_t i = pos + 1;
  size_t digits = 0;
  while (i < pattern.size() && IsDigit(pattern[i])) ++i, ++digits;
  if (digits == 0 || i >= pattern.size()) return 0;
  if (pattern[i] == L',') {
    ++i;
    while (i < pattern.size() && IsDigit(pattern[i])) ++i;
  }
  if (i >= pattern.size() || pattern[i] != L'}') return 0;
  return i - pos + 1;
}

constexpr std::wstring_view kSpaceChars = L" \\t\\r\\n\\f\\v";

// Class escapes written out in ASCII terms, so no locale decides what is white space or a word.
bool AppendClassEscape(wchar_t letter, bool insideClass, std::wstring& out) {
  std::wstring_view body;
  bool negated = false;
  switch (letter) {
    case L's':
      body = kSpaceChars;
      break;
    case L'S':
      body = kSpaceChars;
      negated = true;
      break;
    case L'd':
      body = L"0-9";
      break;
    case L'D':
      body = L"0-9";
      negated = true;
      break;
    case L'w':
      body = L"A-Za-z0-9_";
      break;
    case L'W':
      body = L"A-Za-z0-9_";
      negated = true;
      break;
    default:
      return false;
  }
  if (insideClass) {
    // A negated escape cannot be spelled out inside a class; the engine's own meaning is the same
    // for every character our widened texts contain.
    if (negated) {
      out += L'\\';
      out += letter;
    } else {
      out += body;
    }
    return true;
  }
  out += negated ? L"[^" : L"[";
  out += body;
  out += L']';
  return true;
}

}  // namespace

std::wstring WidenGbk(std::string_view gbk) {
  // Written through a pointer into a buffer of the largest size, with ASCII runs copied in a tight
  // loop: pages are mostly ASCII and this runs over every page searched.
  std::wstring wide(gbk.size(), L'\0');
  wchar_t* out = wide.data();
  const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
  const auto* end = in + gbk.size();
  while (in < end) {
    while (in < end && *in < 0x80) *out++ = static_cast<wchar_t>(*in++);
    if (in == end) break;
    const unsigned char byte = *in++;
    // A lead byte pairs only with a byte that can trail it; before anything else (a quote, a
    // blank) it stands alone, so the ASCII byte after it stays a character of its own, as the
    // system's code-page conversion treats it.
    if (in < end && IsGbkPair(byte, *in)) {
      *out++ = WideOfPair(byte, *in++);
    } else {
      *out++ = WideOfSingle(byte);
    }
  }
  wide.resize(static_cast<size_t>(out - wide.data()));
  return wide;
}

std::string NarrowToGbk(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size() * 2);
  for (wchar_t unit : wide) {
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
      continue;
    }
    const unsigned value = GbkOf(unit);
    if (value > 0xFF) out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
  }
  return out;
}

namespace {

// One pass over a pattern, item by item, into Boost's Perl syntax.
class PatternTranslator {
 public:
  PatternTranslator(std::wstring_view pattern, RegexPreset preset)
      : pattern_(pattern), script_(preset == RegexPreset::Script) {
    out_.reserve(pattern.size() * 2);
  }

  std::wstring Translate() {
    for (i_ = 0; i_ < pattern_.size(); ++i_) {
      const wchar_t c = pattern_[i_];
      if (c == L'\\' && i_ + 1 < pattern_.size()) {
        Escape(pattern_[++i_]);
      } else if (insideClass_) {
        ClassMember(c);
      } else {
        Item(c);
      }
    }
    return std::move(out_);
  }

 private:
  void Escape(wchar_t next) {
    atomBefore_ = true;
    if (next == L'<' || next == L'>') {
      out_ += next;  // Boost reads these as word boundaries; here they are the plain characters
    } else if (next == L'[' || next == L']' || next == L'{' || next == L'}') {
      out_ += L'\\';
      out_ += next;
    } else if (next >= kPlaneBase) {
      out_ += next;  // an escaped double-byte character is the character itself
    } else if (!AppendClassEscape(next, insideClass_, out_)) {
      out_ += L'\\';
      out_ += next;
    }
  }

  void ClassMember(wchar_t c) {
    if (c == L']') {
      insideClass_ = false;
      atomBefore_ = true;
    }
    if (c == L'[') {
      out_ += L"\\[";  // a literal "[" in a class must not open a POSIX class name
    } else {
      out_ += c;
    }
  }

  void Item(wchar_t c) {
    switch (c) {
      case L'[':
        OpenClass();
        break;
      case L'{':
        RepeatCount();
        break;
      case L'}':
        out_ += L"\\}";
        atomBefore_ = true;
        break;
      case L'.':
        out_ += script_ ? L"[^\\n]" : L".";
        atomBefore_ = true;
        break;
      case L'(':
      case L'|':
        out_ += c;
        atomBefore_ = false;
        break;
      default:
        out_ += c;
        atomBefore_ = true;
        break;
    }
  }

  void OpenClass() {
    atomBefore_ = true;
    // "[]" matches nothing and "[^]" anything in the script dialect.
    if (script_ && pattern_.substr(i_, 2) == L"[]") {
      out_ += L"(?!)";
      ++i_;
      return;
    }
    if (script_ && pattern_.substr(i_, 3) == L"[^]") {
      out_ += L"[\\s\\S]";
      i_ += 2;
      return;
    }
    insideClass_ = true;
    out_ += L'[';
    // A "]" right after "[" or "[^" is a literal member in Boost but closes an empty class in the
    // script dialect (handled above); in the text dialect Perl agrees with Boost.
    if (i_ + 1 < pattern_.size() && pattern_[i_ + 1] == L'^') out_ += pattern_[++i_];
    if (i_ + 1 < pattern_.size() && pattern_[i_ + 1] == L']') {
      out_ += L"\\]";
      ++i_;
    }
  }

  void RepeatCount() {
    const size_t length = atomBefore_ ? RepeatCountLength(pattern_, i_) : 0;
    if (length > 0) {
      out_.append(pattern_.substr(i_, length));
      i_ += length - 1;
    } else if (!atomBefore_ && RepeatCountLength(pattern_, i_) > 0) {
      out_ += L'{';  // a repeat count with nothing to repeat: let the engine refuse the pattern
    } else {
      out_ += L"\\{";
      atomBefore_ = true;
    }
  }

  std::wstring_view pattern_;
  bool script_;
  std::wstring out_;
  size_t i_ = 0;
  bool insideClass_ = false;
  // Whether the previous item can carry a repeat count (a "{" right after "(" or "|" cannot).
  bool atomBefore_ = false;
};

}  // namespace

std::wstring TranslatePattern(std::wstring_view pattern, RegexPreset preset) {
  return PatternTranslator(pattern, preset).Translate();
}

}  // namespace vendral::text::regex_detail
