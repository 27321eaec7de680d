// Reply headers (cookies) and request addresses as the request facilities read them.
#include "fuzz_support.h"
#include "net/address_parts.h"
#include "net/reply_cookies.h"

using namespace vendral::net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string address = vendral::fuzz::Piece(data, 256);
  const std::string trigger = vendral::fuzz::Piece(data, 16);
  const std::string headers = data.ConsumeRemainingBytesAsString();
  HeaderLines(headers);
  ReadPageReplyCookies(headers);
  std::string cookies;
  AppendReplyCookies(headers, trigger, cookies);
  GuardedCookiesToStore(headers);
  const PageAddress page = ParsePageAddress(address);
  const FetchAddress fetch = ParseFetchAddress(address);
  (void)page;
  (void)fetch;
  const std::string target = EncodeRequestTarget(address);
  FUZZ_CHECK(!HasControlCharacter(target));
  IsPlainHostName(address);
  return 0;
}
