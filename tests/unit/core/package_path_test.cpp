#include "package/package_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scratch_folder.h"
#include "text/path_identity.h"
#include "text/utf8_path.h"

#ifdef _WIN32
#include <windows.h>

#include "text/wide_text.h"
#endif

namespace vendral::package {
namespace {

namespace fs = std::filesystem;

// Changes the working folder for one test and goes back.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

// ".csv" goes after a file name without a "."; folders with dots above it, relative or absolute,
// change nothing.
TEST(PackagePath, DottedFoldersAboveTheFileName) {
  vendral::testing::ScratchFolder scratch;
  const fs::path work = scratch.Path() / "j.doe" / "v1.2" / "work";
  fs::create_directories(work);
  const std::string root = text::Utf8FromPath(fs::canonical(work));
  WorkingFolder inside(work);
  const struct {
    std::string chosen;
    std::string box;
    std::string base;
  } cases[] = {
      {"shop", root + "/shop.csv", "shop"},         {"./shop", root + "/shop.csv", "shop"},
      {"../work/shop", root + "/shop.csv", "shop"}, {"shop.v2", root + "/shop.v2", "shop"},
      {root + "/shop", root + "/shop.csv", "shop"}, {root + "/.local/shop", root + "/.local/shop.csv", "shop"},
  };
  for (const auto& c : cases) {
    const std::optional<PackagePath> path = PackageIdentity(c.chosen);
    ASSERT_TRUE(path) << c.chosen;
    EXPECT_EQ(path->boxText, c.box) << c.chosen;
    EXPECT_EQ(path->packageBaseName, c.base) << c.chosen;
    EXPECT_EQ(path->outputFolder, c.box.substr(0, c.box.rfind('/') + 1)) << c.chosen;
  }
  EXPECT_FALSE(PackageIdentity(root + "/.csv"));
  EXPECT_FALSE(PackageIdentity(root + "/folder/"));
}

// Every spelling of one file is one package: one identity, one lock beside it.
TEST(PackagePath, OneFileOneIdentity) {
  vendral::testing::ScratchFolder scratch;
  const fs::path real = scratch.Path() / "REAL";
  fs::create_directories(real / "sub");
  const std::string canonicalReal = text::Utf8FromPath(fs::canonical(real));
  std::vector<std::string> spellings = {text::Utf8FromPath(real / "pkg.csv"),
                                        text::Utf8FromPath(real / "sub" / ".." / "pkg.csv"),
                                        text::Utf8FromPath(real / "missing" / ".." / "pkg")};
#ifndef _WIN32
  // A link to the folder, and ".." after a link, which leads where the link leads.
  fs::create_directory_symlink(real, scratch.Path() / "LINK");
  fs::create_directory_symlink(real / "sub", scratch.Path() / "SUBLINK");
  spellings.push_back(text::Utf8FromPath(scratch.Path() / "LINK" / "pkg.csv"));
  spellings.push_back(text::Utf8FromPath(scratch.Path() / "SUBLINK" / ".." / "pkg"));
#else
  // Letter case and the short 8.3 form name the same file on Windows.
  std::string upper = text::Utf8FromPath(real / "pkg.csv");
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  spellings.push_back(upper);
  wchar_t shortName[MAX_PATH] = {};
  const fs::path longFolder = scratch.Path() / "A long folder name";
  fs::create_directories(longFolder);
  if (GetShortPathNameW(text::WidePath(text::Utf8FromPath(longFolder)).c_str(), shortName, MAX_PATH) > 0) {
    const std::string viaShort = text::Utf8FromWide(shortName) + "/pkg.csv";
    const auto shortIdentity = PackageIdentity(viaShort);
    const auto longIdentity = PackageIdentity(text::Utf8FromPath(longFolder / "pkg.csv"));
    ASSERT_TRUE(shortIdentity && longIdentity);
    EXPECT_EQ(shortIdentity->identity, longIdentity->identity) << viaShort;
  }
#endif
  const std::optional<PackagePath> first = PackageIdentity(spellings.front());
  ASSERT_TRUE(first);
  for (const std::string& spelling : spellings) {
    const std::optional<PackagePath> path = PackageIdentity(spelling);
    ASSERT_TRUE(path) << spelling;
    EXPECT_EQ(path->identity, first->identity) << spelling;
    // One lock file: on Windows names that differ in case only are one file.
    EXPECT_EQ(text::PathIdentityKey(PackageLockPath(*path)), text::PathIdentityKey(PackageLockPath(*first)))
        << spelling;
  }
#ifndef _WIN32
  EXPECT_EQ(first->boxText, canonicalReal + "/pkg.csv");
  EXPECT_EQ(PackageLockPath(*first), canonicalReal + "/.~pkg.csv.vendral-lock");
#endif
}

}  // namespace
}  // namespace vendral::package
