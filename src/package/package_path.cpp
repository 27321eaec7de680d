#include "package/package_path.h"

#include <filesystem>
#include <system_error>

#include "text/gbk_literal.h"
#include "text/path_identity.h"
#include "text/utf8_path.h"

namespace vendral::package {

using namespace text::literals;

namespace {

size_t FileNameStart(const std::string& path) {
  const size_t separator = path.find_last_of(text::kPathSeparators);
  return separator == std::string::npos ? 0 : separator + 1;
}

// ".csv" goes after a file name without any "."; the folders above it do not count.
std::string WithExtension(std::string path) {
  if (path.find('.', FileNameStart(path)) == std::string::npos) path += ".csv";
  return path;
}

}  // namespace

std::optional<PackagePath> ChoosePackagePath(const std::string& chosenPath) {
  PackagePath result;
  result.boxText = WithExtension(chosenPath);
  const size_t nameStart = FileNameStart(result.boxText);
  result.outputFolder = result.boxText.substr(0, nameStart);
  const std::string fileName = result.boxText.substr(nameStart);
  const size_t dot = fileName.rfind('.');
  result.packageBaseName = dot == std::string::npos ? std::string() : fileName.substr(0, dot);
  if (result.packageBaseName.empty()) return std::nullopt;
  return result;
}

std::optional<PackagePath> PackageIdentity(const std::string& chosenPath) {
  if (chosenPath.empty()) return std::nullopt;
  // A name ending in a separator names a folder, not a file.
  if (text::kPathSeparators.find(chosenPath.back()) != std::string_view::npos) return std::nullopt;
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(text::PathFromUtf8(chosenPath), error);
  if (error) path = text::PathFromUtf8(chosenPath);
  const std::string absolute = WithExtension(text::Utf8FromPath(path));
  // The box shows the file the run will write: ".." after a link leads where the link leads, which
  // taking ".." out by its letters would not.
  std::optional<PackagePath> result = ChoosePackagePath(text::ResolveExistingPart(absolute));
  if (!result) return std::nullopt;
  result->identity = text::PathIdentityKey(result->boxText);
  result->spelledPath = WithExtension(text::Utf8FromPath(path.lexically_normal()));
  return result;
}

PackagePath DefaultPackagePath(const std::string& desktopFolder, const std::string& secondsStamp) {
  PackagePath result;
  std::string folder = desktopFolder;
  if (!folder.empty() && text::kPathSeparators.find(folder.back()) == std::string_view::npos) folder += '/';
  // The folder name is GBK in the program's texts and UTF-8 on disk; callers pass file-name bytes.
  result.outputFolder = folder + text::GbkToUtf8("Vendral生成数据包"_gbk) + "/";
  const std::string fileName = "csv" + secondsStamp + ".csv";
  result.boxText = result.outputFolder + fileName;
  result.packageBaseName = fileName.substr(0, fileName.find('.'));
  result.spelledPath = result.boxText;
  result.identity = text::PathIdentityKey(text::ResolveExistingPart(result.boxText));
  return result;
}

std::string PackageLockPath(const PackagePath& package) {
  const size_t nameStart = FileNameStart(package.boxText);
  return package.boxText.substr(0, nameStart) + ".~" + package.boxText.substr(nameStart) + ".vendral-lock";
}

}  // namespace vendral::package
