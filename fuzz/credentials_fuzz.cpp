#include "app/credentials.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const auto pairs = vendral::app::ParseCredentialList(std::string_view(reinterpret_cast<const char*>(bytes), size));
  for (const auto& pair : pairs) FUZZ_CHECK(pair.appKey.size() == 8 && pair.appSecret.size() == 32);
  return 0;
}
