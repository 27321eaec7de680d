#pragma once

#include <optional>
#include <string>

namespace vendral::package {

// The package path chosen with "更改": what the path box shows, and the run's folder and base name.
struct PackagePath {
  std::string boxText;          // the path, with ".csv" appended when its file name has no "."
  std::string outputFolder;     // up to and including the last separator
  std::string packageBaseName;  // after the last separator, cut before its last "."
  // Set by PackageIdentity: equal for every spelling of the package's file (links, "..", and on
  // Windows short names and letter case resolved); what its journal and its locks are found by.
  std::string identity;
  // Set by PackageIdentity: the path made absolute with "." and ".." taken out by their letters
  // alone, as earlier releases named a package's journal by it.
  std::string spelledPath;
};

// Applies the path rules to a chosen path (file-name bytes; separators are "/"). None when the file
// name has nothing before its last "." (".csv", "dir/.x"): such a path names no package. Only the
// file name decides whether ".csv" is added: a folder with a "." in its name ("/srv/v1.2/shop")
// still gets it.
std::optional<PackagePath> ChoosePackagePath(const std::string& chosenPath);

// The package a path names, as a run writes it and as its journal is found: made absolute against
// the working folder, the rules of ChoosePackagePath, then the part of the path that exists
// resolved by the file system (symbolic links, "..", short names), so that "x", "./x", "d/../x",
// "/abs/x" and a link's spelling are one package. Every lookup of a package's journal and lock goes
// through this.
std::optional<PackagePath> PackageIdentity(const std::string& chosenPath);

// The default package path: desktop folder + "Vendral生成数据包/csv" + seconds stamp + ".csv", with
// the folder and base name as a run sets them (base name cut before the first ".").
PackagePath DefaultPackagePath(const std::string& desktopFolder, const std::string& secondsStamp);

// The hidden lock file beside a package ("." + "~" + its file name + ".vendral-lock" in its folder):
// every run on that file takes it, whatever its data folder.
std::string PackageLockPath(const PackagePath& package);

}  // namespace vendral::package
