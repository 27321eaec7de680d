// libFuzzer target for the in-memory module loader: any byte string must map or fail cleanly,
// without a crash and without touching memory outside the image's reservation.
#include <cstddef>
#include <cstdint>

#include "module_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vendral::skin::MapModuleFromBytes(data, size);
  return 0;
}
