/*
 * Computes MD5 over a byte view through OpenSSL's EVP interface and returns the 16 digest bytes.
 */
#include <openssl/evp.h>

#include <memory>

#include "text/md5_text.h"

namespace vendral::text {

std::array<unsigned char, 16> Md5Digest(std::string_view data) {
  std::array<unsigned char, 16> digest{};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned int length = 0;
  // If the context cannot be made, or init or update fails, the zero-filled array is returned
  // unchanged.
  if (context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1 &&
      EVP_DigestUpdate(context.get(), data.data(), data.size()) == 1) {
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
  }
  return digest;
}

}  // namespace vendral::text
