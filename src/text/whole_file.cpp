#include "text/whole_file.h"
#include "text/utf8_path.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vendral::text {

bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary | std::ios::ate);
  if (!in) return false;
  // One read into a string of the file's size; a file that grows meanwhile is read to its end.
  const std::streamoff size = in.tellg();
  std::string bytes;
  if (size > 0) bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(bytes.data(), size)) return false;
  bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  content = std::move(bytes);
  return true;
}

}  // namespace vendral::text
