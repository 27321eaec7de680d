#pragma once

#include <string>
#include <string_view>

#include "marketsim/catalogue.h"

namespace vendral::marketsim {

// A picture answer: status, content type and bytes.
struct PictureAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
};

// The kind of picture a path names. A folder "blank", "notfound", "error", "large" or "gif87" in
// the path decides first; otherwise the last extension (".jpg_50x50.jpg" is a JPEG, ".svg" is a
// type the type signature does not know).
PictureKind PictureKindOfPath(std::string_view path);

// The answer for a picture path: bytes that begin with the kind's signature, the same for the same
// path every time; the 49-byte transparent GIF; a "404" page; an HTML error page; or a 3 MB JPEG.
PictureAnswer BuildPicture(std::string_view path);

// The 49-byte transparent 1x1 GIF that image hosts answer for a removed picture.
const std::string& BlankGif();

}  // namespace vendral::marketsim
