#include "text/gbk_codec.h"

// The conversions that need no code-page tables, the same on every system.
namespace vendral::text {

std::string FileNameFromGbk(std::string_view gbk) {
  // No file system holds a zero byte in a name; the operating system would cut the name there.
  std::string name = GbkToUtf8(gbk);
  std::erase(name, '\0');
  return name;
}

std::string ReplaceZeroBytes(std::string bytes) {
  for (char& c : bytes)
    if (c == '\0') c = ' ';
  return bytes;
}

std::string TrimBlanks(std::string_view gbk) {
  size_t begin = 0;
  size_t end = gbk.size();
  auto isFullWidthBlankAt = [&](size_t i) {
    return i + 1 < gbk.size() && static_cast<unsigned char>(gbk[i]) == 0xA1 &&
           static_cast<unsigned char>(gbk[i + 1]) == 0xA1;
  };
  while (begin < end) {
    if (gbk[begin] == ' ') {
      ++begin;
    } else if (begin + 1 < end && isFullWidthBlankAt(begin)) {
      begin += 2;
    } else {
      break;
    }
  }
  // From the right a lone A1 A1 pair could be the trail of another character; only strip a pair
  // that starts on a character boundary.
  while (begin < end) {
    if (gbk[end - 1] == ' ') {
      --end;
      continue;
    }
    if (end - begin >= 2 && isFullWidthBlankAt(end - 2)) {
      size_t pos = begin;
      while (pos < end - 2) pos += IsGbkLeadByte(static_cast<unsigned char>(gbk[pos])) ? 2 : 1;
      if (pos == end - 2) {
        end -= 2;
        continue;
      }
    }
    break;
  }
  return std::string(gbk.substr(begin, end - begin));
}

std::string AsciiLower(std::string_view gbk) {
  std::string out(gbk);
  for (size_t i = 0; i < out.size(); ++i) {
    auto byte = static_cast<unsigned char>(out[i]);
    if (IsGbkLeadByte(byte)) {
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      out[i] = static_cast<char>(byte + 32);
    }
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    // The bounds of the second byte rule out overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < low || second > high) return false;
    for (size_t k = 2; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace vendral::text
