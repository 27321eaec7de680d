#include "package/package_path.h"

#include <filesystem>
#include <system_error>

#include "text/gbk_literal.h"
#include "text/utf8_path.h"

namespace vendral::package {

using namespace text::literals;

std::optional<PackagePath> ChoosePackagePath(const std::string& chosenPath) {
  PackagePath result;
  result.boxText = chosenPath;
  if (result.boxText.find('.') == std::string::npos) result.boxText += ".csv";
  const size_t separator = result.boxText.find_last_of(text::kPathSeparators);
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  result.outputFolder = result.boxText.substr(0, nameStart);
  const std::string fileName = result.boxText.substr(nameStart);
  const size_t dot = fileName.rfind('.');
  result.packageBaseName = dot == std::string::npos ? std::string() : fileName.substr(0, dot);
  if (result.packageBaseName.empty()) return std::nullopt;
  return result;
}

std::optional<PackagePath> PackageIdentity(const std::string& chosenPath) {
  if (chosenPath.empty()) return std::nullopt;
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(text::PathFromUtf8(chosenPath), error);
  if (error) path = text::PathFromUtf8(chosenPath);
  return ChoosePackagePath(text::Utf8FromPath(path.lexically_normal()));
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
  return result;
}

}  // namespace vendral::package
