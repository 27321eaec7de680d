#include "fuzz_support.h"
#include "item/pictures.h"
#include "text/gbk_codec.h"

using namespace vendral;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::string type = item::PictureType(input);
  FUZZ_CHECK(type.find('/') == std::string::npos);
  item::IsFailedPicture(input);
  // An item's folder name never leads out of the picture folder.
  const std::string folder = text::FileNameFromGbk(item::ItemFolderName(input));
  FUZZ_CHECK(folder.find('/') == std::string::npos);
  FUZZ_CHECK(folder != "." && folder != "..");
  return 0;
}
