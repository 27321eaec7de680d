#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vendral::text {

// True for a byte that opens a double-byte GBK character (0x81..0xFE). Code that walks GBK text by
// characters steps two bytes after such a byte.
constexpr bool IsGbkLeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

// True when `lead` and `trail` form one double-byte GBK character: a lead byte followed by a byte of
// 0x40..0xFE other than 0x7F. A lead byte before any other byte stands alone.
constexpr bool IsGbkPair(unsigned char lead, unsigned char trail) {
  return IsGbkLeadByte(lead) && trail >= 0x40 && trail != 0x7F && trail != 0xFF;
}

// Length in bytes of the GBK character at `at`: 2 when it and the next byte form a pair (IsGbkPair),
// else 1 (a byte that forms no character is stepped over alone). Every walk over GBK characters steps
// by it, so the rules, the package check and the conversions cut a broken text at the same places.
constexpr size_t GbkCharacterLength(std::string_view text, size_t at) {
  return at + 1 < text.size() &&
                 IsGbkPair(static_cast<unsigned char>(text[at]), static_cast<unsigned char>(text[at + 1]))
             ? 2
             : 1;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view bytes);

// GBK (code page 936) to UTF-8. Bytes that form no GBK character become U+FFFD; never fails.
std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to GBK. Characters GBK cannot hold, and invalid UTF-8, become "?" as on Windows.
std::string Utf8ToGbk(std::string_view utf8);

// BIG5 (code page 950) to UTF-8; a byte sequence that is no BIG5 character becomes "?".
std::string Big5ToUtf8(std::string_view big5);

// GBK to UTF-16LE bytes without a byte-order mark, the form of 淘宝助理's own export files. Bytes
// that form no GBK character become U+FFFD; never fails.
std::string GbkToUtf16Le(std::string_view gbk);

// GbkToUtf16Le appended to `out`, for a caller that builds one large text from many pieces.
void AppendGbkAsUtf16Le(std::string& out, std::string_view gbk);

// UTF-16LE bytes without a byte-order mark to GBK. Characters GBK cannot hold, unpaired surrogates
// and an odd last byte become "?".
std::string Utf16LeToGbk(std::string_view utf16);

// Length in bytes of the longest start of `utf8` whose every character exists in GBK.
size_t GbkRepresentableLength(std::string_view utf8);

// A file name on disk: GBK text in, the platform's file-name bytes (UTF-8 on Linux) out, without the
// zero bytes no name can hold.
std::string FileNameFromGbk(std::string_view gbk);

// Replaces every zero byte by a blank, as downloaded pages are before they are searched.
std::string ReplaceZeroBytes(std::string bytes);

// Removes blanks and full-width blanks (GBK A1 A1) at both ends; tabs and line breaks stay.
std::string TrimBlanks(std::string_view gbk);

// The iconv conversions the program cannot work without that this system lacks ("CP936 to UTF-8,
// ..."); empty when all are there. Without them every GBK file would be written wrong, so the front
// ends refuse to start.
std::string MissingTextConverters();

// ASCII-only lower case; bytes of double-byte characters are left alone.
std::string AsciiLower(std::string_view gbk);

// Converts BIG5 text to GBK with traditional characters mapped to simplified ones (OpenCC t2s).
// One converter may be shared between threads; conversion is serialised inside.
class TraditionalToSimplified {
 public:
  TraditionalToSimplified();
  ~TraditionalToSimplified();
  TraditionalToSimplified(const TraditionalToSimplified&) = delete;
  TraditionalToSimplified& operator=(const TraditionalToSimplified&) = delete;

  // False when OpenCC's data could not be opened; conversion then keeps traditional characters.
  bool Available() const;
  std::string Utf8ToSimplifiedUtf8(std::string_view utf8) const;
  std::string Big5ToSimplifiedGbk(std::string_view big5) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vendral::text
