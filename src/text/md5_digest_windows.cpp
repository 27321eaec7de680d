#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>

#include "text/md5_text.h"

namespace vendral::text {

// MD5 over the system's CNG provider in place of OpenSSL. A provider that cannot be opened gives
// the all-zero digest, as the OpenSSL build does when its context cannot be made.
std::array<unsigned char, 16> Md5Digest(std::string_view data) {
  std::array<unsigned char, 16> digest{};
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0))) return digest;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
    bool hashed = true;
    // BCryptHashData takes at most 4 GiB per call.
    for (size_t offset = 0; offset < data.size() && hashed;) {
      const ULONG chunk = static_cast<ULONG>(std::min<size_t>(data.size() - offset, 1u << 30));
      hashed = BCRYPT_SUCCESS(
          BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data() + offset)), chunk, 0));
      offset += chunk;
    }
    if (!hashed || !BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0)))
      digest = {};
    BCryptDestroyHash(hash);
  }
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return digest;
}

}  // namespace vendral::text
