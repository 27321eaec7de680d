#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vendral::marketsim {

// SplitMix64 mixing step: a cheap, well-distributed hash of one 64-bit value.
constexpr uint64_t Mix64(uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

// FNV-1a over bytes, then mixed; used to derive seeds from texts such as request targets.
inline uint64_t HashText(std::string_view text, uint64_t seed = 0) {
  uint64_t hash = 0xCBF29CE484222325ULL ^ Mix64(seed);
  for (unsigned char byte : text) hash = (hash ^ byte) * 0x100000001B3ULL;
  return Mix64(hash);
}

// A small deterministic generator. Everything the simulator makes up comes from one of these, so a
// seed reproduces the same catalogue, pages and fault pattern on every platform (the standard
// distributions are implementation-defined, so they are not used).
class SimRandom {
 public:
  explicit SimRandom(uint64_t seed) : state_(Mix64(seed)) {}

  uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // Uniform in [low, high] (inclusive); low when high < low.
  int64_t Between(int64_t low, int64_t high) {
    if (high <= low) return low;
    const auto span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int64_t>(Next() % span);
  }

  // True with the given probability (0..1).
  bool Chance(double probability) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < probability; }

  size_t Index(size_t count) { return count == 0 ? 0 : static_cast<size_t>(Next() % count); }

  template <typename T>
  const T& Pick(const std::vector<T>& values) {
    return values[Index(values.size())];
  }

  // `count` lowercase hex digits.
  std::string Hex(size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(kDigits[Next() & 15]);
    return out;
  }

  // Picture-name characters as the marketplace's storage names them ("TB2OE..."), without "g"/"G"
  // so that no name holds the "g_" that ends a picture address before its size suffix.
  std::string StorageName(size_t count) {
    static constexpr char kLetters[] = "ABCDEFHIJKLMNOPQRSTUVWXYZabcdefhijklmnopqrstuvwxyz0123456789";
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(kLetters[Next() % (sizeof kLetters - 1)]);
    return out;
  }

 private:
  uint64_t state_;
};

}  // namespace vendral::marketsim
