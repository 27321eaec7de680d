#include "text/gbk_units.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "text/gbk_codec.h"

namespace vendral::text {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One UTF-16 unit for every GBK byte pair (lead 0x81..0xFE, any trail) and single byte, read from
// the system's decoder once: packages of a thousand rows are converted at copying speed rather than
// through a system call per character. The table never changes after it is built.
class GbkToUtf16Table {
 public:
  explicit GbkToUtf16Table(const GbkUnitDecoder& decode) : pairs_(size_t{126} * 256, kReplacement), singles_{} {
    for (unsigned byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      singles_[byte] = byte < 0x80 ? static_cast<char16_t>(byte) : decode({&c, 1}).value_or(kReplacement);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        pairs_[(lead - 0x81) * 256 + trail] = decode({pair, 2}).value_or(kReplacement);
      }
    }
  }

  // The unit for the character at `gbk[i]` and how many bytes it took.
  std::pair<char16_t, size_t> At(std::string_view gbk, size_t i) const {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) return {lead, 1};
    if (i + 1 < gbk.size() && IsGbkPair(lead, static_cast<unsigned char>(gbk[i + 1]))) {
      return {pairs_[(lead - 0x81) * 256 + static_cast<unsigned char>(gbk[i + 1])], 2};
    }
    return {singles_[lead], 1};
  }

 private:
  std::vector<char16_t> pairs_;
  std::array<char16_t, 256> singles_;
};

const GbkToUtf16Table& Table() {
  static const GbkToUtf16Table table(SystemGbkDecoder());  // C++ makes its construction thread-safe
  return table;
}

// True when none of the eight bytes at `at` has its high bit set: eight ASCII characters.
bool EightAscii(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::u16string GbkToUnits(std::string_view gbk) {
  const GbkToUtf16Table& table = Table();
  std::u16string units;
  units.reserve(gbk.size());
  for (size_t i = 0; i < gbk.size();) {
    const auto [unit, length] = table.At(gbk, i);
    units.push_back(unit);
    i += length;
  }
  return units;
}

void AppendGbkAsUtf16Le(std::string& out, std::string_view gbk) {
  const GbkToUtf16Table& table = Table();
  // Converted through a small buffer that stays in the cache, so the output grows by plain appends
  // and is never filled with zeros first. Runs of ASCII, most of a package's markup, go eight bytes
  // at a time; the test for a run is made only where an ASCII byte stands, so Chinese text does not
  // pay for it.
  char buffer[16 * 1024];
  size_t used = 0;
  const char* bytes = gbk.data();
  const size_t size = gbk.size();
  for (size_t i = 0; i < size;) {
    if (used + 16 > sizeof buffer) {
      out.append(buffer, used);
      used = 0;
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      if (i + 8 <= size && EightAscii(bytes + i)) {
        for (size_t k = 0; k < 8; ++k) {
          buffer[used + 2 * k] = bytes[i + k];
          buffer[used + 2 * k + 1] = '\0';
        }
        used += 16;
        i += 8;
      } else {
        buffer[used++] = bytes[i++];
        buffer[used++] = '\0';
      }
      continue;
    }
    const auto [unit, length] = table.At(gbk, i);
    buffer[used++] = static_cast<char>(unit & 0xFF);
    buffer[used++] = static_cast<char>(unit >> 8);
    i += length;
  }
  out.append(buffer, used);
}

std::string GbkToUtf16Le(std::string_view gbk) {
  std::string out;
  out.reserve(2 * gbk.size());  // never more units than bytes
  AppendGbkAsUtf16Le(out, gbk);
  return out;
}

}  // namespace vendral::text
