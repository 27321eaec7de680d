#include "text/whole_file.h"
#include "text/utf8_path.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vendral::text {

bool ReadWholeFile(const std::string& path, std::string& content) {
  // A folder opens as a stream on Linux and tells a size of 2^63 - 1: reading it would throw.
  std::error_code error;
  if (std::filesystem::is_directory(PathFromUtf8(path), error)) return false;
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
