// The keys file on Windows: its text sealed for the user by the system's data protection (DPAPI,
// crypt32), behind a first line that marks the file as sealed. Only the same user on the same
// machine can open it; a plain text file a seller put there by hand is read as it is.
#include <windows.h>
// windows.h first: wincrypt.h needs its types.
#include <wincrypt.h>

#include <filesystem>

#include "app/key_file.h"
#include "text/atomic_file.h"
#include "text/utf8_path.h"
#include "text/whole_file.h"

namespace vendral::app {
namespace {

// The first line of a sealed file; no keys text starts this way.
constexpr std::string_view kSealedHead = "VENDRAL-DPAPI 1\r\n";
// Ties the sealed text to this program: another program of the same user that unseals blobs
// blindly cannot open it without knowing this.
constexpr std::string_view kPurpose = "vendral application keys";

DATA_BLOB BlobOf(std::string_view bytes) {
  return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

std::string TakeBlob(DATA_BLOB& blob) {
  std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
  // The unsealed text is a secret: wiped before the system's buffer goes back.
  SecureZeroMemory(blob.pbData, blob.cbData);
  LocalFree(blob.pbData);
  return bytes;
}

std::string LastErrorText(const std::string& what, const std::string& path) {
  return what + " " + path + ": Windows error " + std::to_string(GetLastError());
}

}  // namespace

KeyFileText ReadKeyFile(const std::string& path) {
  KeyFileText read;
  std::error_code code;
  if (!std::filesystem::exists(text::PathFromUtf8(path), code)) return read;
  std::string bytes;
  if (!text::ReadWholeFile(path, bytes)) {
    read.status = KeyFileText::Status::Unreadable;
    read.error = "cannot read " + path;
    return read;
  }
  if (!std::string_view(bytes).starts_with(kSealedHead)) {
    read.status = KeyFileText::Status::Read;
    read.text = std::move(bytes);
    return read;
  }
  DATA_BLOB sealed = BlobOf(std::string_view(bytes).substr(kSealedHead.size()));
  DATA_BLOB purpose = BlobOf(kPurpose);
  DATA_BLOB open{};
  if (!CryptUnprotectData(&sealed, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &open)) {
    read.status = KeyFileText::Status::NotForThisUser;
    read.error = LastErrorText("cannot unseal", path);
    return read;
  }
  read.status = KeyFileText::Status::Read;
  read.sealed = true;
  read.text = TakeBlob(open);
  return read;
}

std::string WriteKeyFile(const std::string& path, std::string_view text) {
  DATA_BLOB plain = BlobOf(text);
  DATA_BLOB purpose = BlobOf(kPurpose);
  DATA_BLOB sealed{};
  if (!CryptProtectData(&plain, L"Vendral application keys", &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &sealed))
    return LastErrorText("cannot seal the keys for", path);
  std::string bytes(kSealedHead);
  bytes += TakeBlob(sealed);
  std::error_code ignored;
  std::filesystem::create_directories(text::PathFromUtf8(path).parent_path(), ignored);
  return text::ReplaceFileAtomically(path, bytes);
}

}  // namespace vendral::app
