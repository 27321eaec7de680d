#include "text/md5_text.h"

#include <openssl/evp.h>

#include <memory>

namespace vendral::text {

std::array<unsigned char, 16> Md5Digest(std::string_view data) {
  std::array<unsigned char, 16> digest{};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned int length = 0;
  if (context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1 &&
      EVP_DigestUpdate(context.get(), data.data(), data.size()) == 1) {
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
  }
  return digest;
}

std::string HexText(std::string_view bytes, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
  }
  return out;
}

std::string Md5Text(std::string_view data, bool shortForm) {
  auto digest = Md5Digest(data);
  std::string full = HexText(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  return shortForm ? full.substr(8, 16) : full;
}

}  // namespace vendral::text
