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

}  // namespace vendral::text
