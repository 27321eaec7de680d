/*
 * Fuzzes the text-between helpers with two markers, an offset and the remaining bytes as the text.
 * Only the first result is checked, for size; the other calls need only not crash.
 */
#include "fuzz_support.h"
#include "text/text_between.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string start = vendral::fuzz::Piece(data, 16);
  const std::string end = vendral::fuzz::Piece(data, 16);
  // The range includes negative offsets, and FindMarker takes a size_t, so negative offsets are
  // clamped to 0 before it is called.
  const int from = data.ConsumeIntegralInRange<int>(-2, 300);
  const std::string text = data.ConsumeRemainingBytesAsString();
  const std::string found = vendral::text::TextBetween(text, start, end);
  FUZZ_CHECK(found.size() <= text.size());
  vendral::text::TextBetweenFrom(text, start, end, from);
  vendral::text::FindMarker(text, start, static_cast<size_t>(from < 0 ? 0 : from));
  return 0;
}
