#pragma once

#include <optional>
#include <string>

namespace vendral::package {

// The package path chosen with "更改": what the path box shows, and the run's folder and base name.
struct PackagePath {
  std::string boxText;          // the path, with ".csv" appended when it had no "." at all
  std::string outputFolder;     // up to and including the last separator
  std::string packageBaseName;  // after the last separator, cut before its last "."
};

// Applies the path rules to a chosen path (file-name bytes; separators are "/"). None when the file
// name has nothing before its last "." (".csv", "dir/.x"): such a path names no package.
std::optional<PackagePath> ChoosePackagePath(const std::string& chosenPath);

// The package a path names, as a run writes it and as its journal is found: made absolute against
// the working folder, "." and ".." taken out, then the rules of ChoosePackagePath. Every lookup of a
// package's journal goes through this, so that "x", "./x", "d/../x" and "/abs/x" are one package.
std::optional<PackagePath> PackageIdentity(const std::string& chosenPath);

// The default package path: desktop folder + "Vendral生成数据包/csv" + seconds stamp + ".csv", with
// the folder and base name as a run sets them (base name cut before the first ".").
PackagePath DefaultPackagePath(const std::string& desktopFolder, const std::string& secondsStamp);

}  // namespace vendral::package
