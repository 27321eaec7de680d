#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the two system builds of the GBK conversions share (gbk_units.cpp): the GBK to UTF-16 table
// and the walk over GBK characters. Each build supplies only how one character is decoded on it.
namespace vendral::text {

// The one UTF-16 unit one GBK byte or byte pair stands for; none when it forms no character or lies
// outside the basic plane.
using GbkUnitDecoder = std::function<std::optional<char16_t>(std::string_view bytes)>;

// The system's decoder (iconv on Linux, code page 936 on Windows). Called only while the table is
// built, once per process.
GbkUnitDecoder SystemGbkDecoder();

// GBK text to UTF-16 units; bytes that form no character become U+FFFD.
std::u16string GbkToUnits(std::string_view gbk);

}  // namespace vendral::text
