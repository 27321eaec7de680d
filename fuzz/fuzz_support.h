#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Stops the run with a message libFuzzer records as a crash, for properties the code must keep.
#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)

namespace vendral::fuzz {

// A short piece for markers, patterns and names; the rest of the input is the text.
inline std::string Piece(FuzzedDataProvider& data, size_t maxLength = 64) {
  return data.ConsumeRandomLengthString(maxLength);
}

}  // namespace vendral::fuzz
