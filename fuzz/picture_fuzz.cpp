#include "fuzz_support.h"
#include "package/pictures.h"
#include "text/gbk_codec.h"

using namespace vendral;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::string type = package::PictureType(input);
  FUZZ_CHECK(type.find('/') == std::string::npos);
  package::IsFailedPicture(input);
  // An item's folder name never leads out of the picture folder.
  const std::string folder = text::FileNameFromGbk(package::ItemFolderName(input));
  FUZZ_CHECK(folder.find('/') == std::string::npos);
  FUZZ_CHECK(folder != "." && folder != "..");
  return 0;
}
