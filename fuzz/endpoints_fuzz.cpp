#include <sstream>

#include "fuzz_support.h"
#include "net/endpoint_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::istringstream ini(std::string(reinterpret_cast<const char*>(bytes), size));
  vendral::net::ParseEndpointSettings(ini, "/nonexistent");
  return 0;
}
