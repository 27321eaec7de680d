// Where this machine's files go: beside the settings on Linux and in any named data folder; on
// Windows, for the default roaming folder, in the local application-data folder, to which an older
// layout's files are moved once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/data_folder_move.h"
#include "app/package_generator.h"
#include "app/system_data_folder.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace vendral::app {
namespace {

namespace fs = std::filesystem;

TEST(DataFolders, ANamedFolderHoldsEverything) {
  EXPECT_EQ(LocalDataFolder("/srv/shop-data"), "/srv/shop-data");
  EXPECT_EQ(JournalFolder("/srv/shop-data"), "/srv/shop-data/runs");
}

TEST(DataFolders, TheDefaultFolderKeepsThisMachinesFilesWhereTheSystemSays) {
  const std::string roaming = SystemDataFolder();
  const std::string local = LocalDataFolder(roaming);
#ifdef _WIN32
  // %APPDATA%\vendral roams with the user; logs, journals and caches stay in %LOCALAPPDATA%\vendral.
  const char* localAppData = std::getenv("LOCALAPPDATA");
  ASSERT_NE(localAppData, nullptr);
  EXPECT_NE(local, roaming);
  EXPECT_EQ(fs::path(local), fs::path(localAppData) / "vendral");
  EXPECT_EQ(fs::path(JournalFolder(roaming)), fs::path(local) / "runs");
#else
  EXPECT_EQ(local, roaming);
#endif
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Logs, journals, the browser profile, the category cache and the spreadsheet file move; the
// options, the keys and the banned terms stay; a name already taken at the target stays behind and
// is said. A second start finds nothing more to move.
TEST(DataFolders, AnOlderLayoutsMachineFilesMoveOnce) {
  testing::ScratchFolder scratch;
  const fs::path settings = scratch.Path() / "Roaming";
  const fs::path local = scratch.Path() / "Local";
  Write(settings / "options" / "options.ini", "[SAVE]\r\ntype=4\r\n");
  Write(settings / "options" / "50010.txt", "cache");
  Write(settings / "options" / "notes.txt", "mine");
  Write(settings / "credentials.txt", "keys");
  Write(settings / "banned_words.txt", "terms");
  Write(settings / "logs" / "2024-05-01.log", "old day");
  Write(settings / "logs" / "2024-05-02.log", "kept apart");
  Write(local / "logs" / "2024-05-02.log", "already here");
  Write(settings / "runs" / "shop.0123.journal", "journal");
  Write(settings / "browser" / "Cookies", "cookies");
  Write(settings / "temp.xlsx", "sheet");

  const FolderMove moved = MoveMachineFiles(settings.string(), local.string());
  EXPECT_EQ(moved.moved, (std::vector<std::string>{"logs/2024-05-01.log", "runs/shop.0123.journal", "browser",
                                                   "temp.xlsx", "options/50010.txt"}));
  ASSERT_EQ(moved.left.size(), 1u);
  EXPECT_TRUE(moved.left[0].starts_with("logs/2024-05-02.log: already in ")) << moved.left[0];

  EXPECT_EQ(testing::ReadBytes(local / "logs" / "2024-05-01.log"), "old day");
  EXPECT_EQ(testing::ReadBytes(local / "logs" / "2024-05-02.log"), "already here");
  EXPECT_EQ(testing::ReadBytes(settings / "logs" / "2024-05-02.log"), "kept apart");
  EXPECT_EQ(testing::ReadBytes(local / "runs" / "shop.0123.journal"), "journal");
  EXPECT_EQ(testing::ReadBytes(local / "browser" / "Cookies"), "cookies");
  EXPECT_EQ(testing::ReadBytes(local / "options" / "50010.txt"), "cache");
  EXPECT_EQ(testing::ReadBytes(local / "temp.xlsx"), "sheet");
  for (const char* stays : {"options/options.ini", "options/notes.txt", "credentials.txt", "banned_words.txt"})
    EXPECT_TRUE(fs::exists(settings / stays)) << stays;
  EXPECT_FALSE(fs::exists(settings / "runs"));
  EXPECT_FALSE(fs::exists(local / "options" / "options.ini"));

  const FolderMove again = MoveMachineFiles(settings.string(), local.string());
  EXPECT_TRUE(again.moved.empty());
  EXPECT_EQ(again.left.size(), 1u);  // the file whose name was taken is said again, never overwritten
}

TEST(DataFolders, OneFolderMovesNothing) {
  testing::ScratchFolder scratch;
  Write(scratch.Path() / "logs" / "2024-05-01.log", "day");
  const FolderMove moved = MoveMachineFiles(scratch.Path().string(), scratch.Path().string());
  EXPECT_TRUE(moved.moved.empty());
  EXPECT_TRUE(moved.left.empty());
  EXPECT_TRUE(fs::exists(scratch.Path() / "logs" / "2024-05-01.log"));
}

}  // namespace
}  // namespace vendral::app
