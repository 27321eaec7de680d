#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "text/gbk_codec.h"

namespace vendral::text {

// A UTF-8 string literal carried as a template argument so that each literal is converted once.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N];
  constexpr Utf8Literal(const char (&source)[N]) { std::copy_n(source, N, bytes); }  // NOLINT: implicit by design
};

namespace literals {

// "中文"_gbk: the GBK bytes of a UTF-8 source literal, converted on first use and kept.
template <Utf8Literal L>
const std::string& operator""_gbk() {
  static const std::string converted = Utf8ToGbk(std::string_view(L.bytes, sizeof(L.bytes) - 1));
  return converted;
}

}  // namespace literals
}  // namespace vendral::text
