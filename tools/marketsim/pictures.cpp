/*
 * Serves picture bytes for a request path. PictureKindOfPath classifies the path, first by folder
 * names and then by extension, and BuildPicture turns the kind into a status, content type and
 * body. The blank, not-found and error kinds return at once with the shared transparent GIF or the
 * shop pages' 404 and 503 HTML. Every other kind seeds SimRandom with HashText(path), picks a size
 * and emits either SVG text or a format header, random filler and an optional trailer. Because the
 * seed depends only on the path, size and filler are tied to the path.
 */
#include "marketsim/pictures.h"

#include "marketsim/shop_pages.h"
#include "marketsim/sim_random.h"

namespace vendral::marketsim {
namespace {

// Body size for the "large" folder: 3 << 20 = 3,145,728 bytes; every other generated kind takes 6
// KiB to 60 KiB from the random stream.
constexpr size_t kLargePictureBytes = size_t{3} << 20;

// Matches a whole path segment only: "/blank/" matches, but "/blanket/", or a final "/blank" with
// no slash after it, does not.
bool HasFolder(std::string_view path, std::string_view folder) {
  const std::string needle = "/" + std::string(folder) + "/";
  return path.find(needle) != std::string_view::npos;
}

// Returns the lower-cased text after the last dot of the final segment, ignoring any query. For
// example, "/a/x.jpg_50x50.JPG?w=1" gives "jpg", and "/v1.2/file" gives an empty string because
// its dot comes before the last slash.
std::string LastExtension(std::string_view path) {
  const auto query = path.find('?');
  if (query != std::string_view::npos) path = path.substr(0, query);
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(path.substr(dot + 1));
  // ASCII-only lowering: adding 32 maps 'A'..'Z' onto 'a'..'z', and every other byte passes
  // through unchanged.
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return extension;
}

// Each value is expected in 0..255 and becomes one byte, in order.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int value : values) out.push_back(static_cast<char>(value));
  return out;
}

// Least significant byte first, so 0x00001234 becomes 34 12 00 00.
void AppendLittleEndian32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Most significant byte first, as the FORM header needs.
void AppendBigEndian32(std::string& out, uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Pads `data` with pseudo-random bytes to `size`, then appends `trailer`.
void Fill(std::string& data, SimRandom& random, size_t size, std::string_view trailer) {
  // Consumes each 64-bit word lowest byte first, stopping mid-word once data plus trailer reach
  // `size`. If the header alone already reaches `size`, no padding is added, the trailer is still
  // appended, and the body can then exceed `size`.
  while (data.size() + trailer.size() < size) {
    uint64_t word = random.Next();
    for (int i = 0; i < 8 && data.size() + trailer.size() < size; ++i, word >>= 8)
      data.push_back(static_cast<char>(word & 0xFF));
  }
  data += trailer;
}

// BMP embeds the whole size, and the RIFF and FORM headers embed size - 8, for example 9992 for a
// 10000-byte body. kJpeg and kLarge fall to the default header.
std::string Signature(PictureKind kind, uint32_t size) {
  switch (kind) {
    case PictureKind::kPng:
      return Bytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                    0x52, 0x00, 0x00, 0x02, 0xEE, 0x00, 0x00, 0x03, 0xE8, 0x08, 0x06, 0x00, 0x00, 0x00});
    case PictureKind::kGif89:
      return "GIF89a" + Bytes({0xEE, 0x02, 0xE8, 0x03, 0xF7, 0x00, 0x00});
    case PictureKind::kGif87:
      return "GIF87a" + Bytes({0xEE, 0x02, 0xE8, 0x03, 0xF7, 0x00, 0x00});
    case PictureKind::kBmp: {
      std::string header = "BM";
      AppendLittleEndian32(header, size);
      header += Bytes({0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00});
      return header;
    }
    case PictureKind::kTiffIntel:
      return Bytes({0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00});
    case PictureKind::kTiffMotorola:
      return Bytes({0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08});
    case PictureKind::kIcon:
      return Bytes({0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00});
    case PictureKind::kTga:
      return Bytes({0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x18, 0x00, 0x00, 0x00, 0x00, 0xEE, 0x02, 0xE8, 0x03});
    case PictureKind::kIff: {
      std::string header = "FORM";
      AppendBigEndian32(header, size - 8);
      return header + "ILBMBMHD";
    }
    case PictureKind::kAni: {
      std::string header = "RIFF";
      AppendLittleEndian32(header, size - 8);
      return header + "ACONanih";
    }
    case PictureKind::kWebp: {
      std::string header = "RIFF";
      AppendLittleEndian32(header, size - 8);
      return header + "WEBPVP8 ";
    }
    default:
      return Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46,
                    0x00, 0x01, 0x01, 0x00, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00});
  }
}

// The 404 and error kinds are labelled GBK HTML because their bodies come from the shop-page
// builders; any kind not listed, including kJpeg and kLarge, is labelled image/jpeg.
const char* ContentType(PictureKind kind) {
  switch (kind) {
    case PictureKind::kPng:
      return "image/png";
    case PictureKind::kGif89:
    case PictureKind::kGif87:
    case PictureKind::kBlankGif:
      return "image/gif";
    case PictureKind::kBmp:
      return "image/bmp";
    case PictureKind::kTiffIntel:
    case PictureKind::kTiffMotorola:
      return "image/tiff";
    case PictureKind::kIcon:
      return "image/x-icon";
    case PictureKind::kTga:
      return "image/x-tga";
    case PictureKind::kIff:
      return "image/x-iff";
    case PictureKind::kAni:
      return "application/x-navi-animation";
    case PictureKind::kWebp:
      return "image/webp";
    case PictureKind::kSvg:
      return "image/svg+xml";
    case PictureKind::kNotFound:
    case PictureKind::kErrorPage:
      return "text/html;charset=GBK";
    default:
      return "image/jpeg";
  }
}

}  // namespace

// Built once on first call and shared; BuildPicture assigns it into each answer, so every answer
// holds its own copy.
const std::string& BlankGif() {
  static const std::string kGif =
      Bytes({0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x91, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x02, 0x00, 0x2C,
             0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x54, 0x01, 0x00, 0x3B});
  return kGif;
}

// Folder checks come first and in this order, so "/blank/x.png" is a blank GIF and a path holding
// both "/large/" and "/error/" is an error page.
PictureKind PictureKindOfPath(std::string_view path) {
  if (HasFolder(path, "blank")) return PictureKind::kBlankGif;
  if (HasFolder(path, "notfound")) return PictureKind::kNotFound;
  if (HasFolder(path, "error")) return PictureKind::kErrorPage;
  if (HasFolder(path, "large")) return PictureKind::kLarge;
  const std::string extension = LastExtension(path);
  if (extension == "png") return PictureKind::kPng;
  // A "gif87" folder changes only the GIF version, and only when the extension is gif.
  if (extension == "gif") return HasFolder(path, "gif87") ? PictureKind::kGif87 : PictureKind::kGif89;
  if (extension == "bmp") return PictureKind::kBmp;
  if (extension == "tif") return PictureKind::kTiffIntel;
  if (extension == "tiff") return PictureKind::kTiffMotorola;
  if (extension == "ico") return PictureKind::kIcon;
  if (extension == "tga") return PictureKind::kTga;
  if (extension == "iff") return PictureKind::kIff;
  if (extension == "ani") return PictureKind::kAni;
  if (extension == "webp") return PictureKind::kWebp;
  if (extension == "svg") return PictureKind::kSvg;
  // A missing or unlisted extension is served as JPEG.
  return PictureKind::kJpeg;
}

PictureAnswer BuildPicture(std::string_view path) {
  const PictureKind kind = PictureKindOfPath(path);
  PictureAnswer answer;
  answer.contentType = ContentType(kind);
  switch (kind) {
    case PictureKind::kBlankGif:
      answer.body = BlankGif();
      return answer;
    case PictureKind::kNotFound:
      answer.status = 404;
      answer.body = BuildNotFoundPage();
      return answer;
    case PictureKind::kErrorPage:
      answer.status = 503;
      answer.body = BuildServerErrorPage();
      return answer;
    default:
      break;
  }
  // Seeding from the path hash ties the size and the filler bytes to the path alone.
  SimRandom random(HashText(path));
  const size_t size =
      kind == PictureKind::kLarge ? kLargePictureBytes : static_cast<size_t>(random.Between(6 * 1024, 60 * 1024));
  if (kind == PictureKind::kSvg) {
    // Text only, no zero byte and no "404" anywhere, so it is kept as an unknown type.
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"750\" "
        "height=\"300\"><desc>";
    while (svg.size() + 16 < size) svg += static_cast<char>('a' + random.Index(26));
    // Padding stops when the text is within 16 bytes of `size`, and the 13-byte closing tags then
    // bring the body to size - 3. For example, a size of 10000 gives 9984 bytes of padded text and
    // a 9997-byte body.
    answer.body = svg + "</desc></svg>";
    return answer;
  }
  // The cast cannot lose bits, since `size` is at most 3 MiB.
  std::string data = Signature(kind, static_cast<uint32_t>(size));
  std::string_view trailer;
  // Only JPEG, PNG and GIF kinds get a trailer, and every other kind ends in filler bytes.
  if (kind == PictureKind::kJpeg || kind == PictureKind::kLarge) trailer = "\xFF\xD9";
  // The explicit length of 12 is required because the literal starts with zero bytes, which would
  // otherwise end the string_view at once.
  if (kind == PictureKind::kPng) trailer = std::string_view("\x00\x00\x00\x00IEND\xAE\x42\x60\x82", 12);
  if (kind == PictureKind::kGif89 || kind == PictureKind::kGif87) trailer = ";";
  Fill(data, random, size, trailer);
  answer.body = std::move(data);
  return answer;
}

}  // namespace vendral::marketsim
