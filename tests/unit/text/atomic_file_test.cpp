#include "text/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace vendral::text {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;

size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplaceFileAtomically, CreatesAndReplacesWholeFiles) {
  vendral::testing::ScratchFolder scratch;
  const fs::path path = scratch.Path() / "file.txt";
  const std::string binary("a\0b\r\n", 5);
  ASSERT_EQ(ReplaceFileAtomically(path.string(), binary), "");
  EXPECT_EQ(ReadBytes(path), binary);
  ASSERT_EQ(ReplaceFileAtomically(path.string(), "shorter"), "");
  EXPECT_EQ(ReadBytes(path), "shorter");
  EXPECT_EQ(EntryCount(scratch.Path()), 1u);
}

TEST(ReplaceFileAtomically, FailureKeepsTheOldContentAndLeavesNothingBehind) {
  vendral::testing::ScratchFolder scratch;
  const fs::path folderInTheWay = scratch.Path() / "target";
  fs::create_directories(folderInTheWay / "child");
  EXPECT_NE(ReplaceFileAtomically(folderInTheWay.string(), "new"), "");
  EXPECT_TRUE(fs::is_directory(folderInTheWay / "child"));
  EXPECT_EQ(EntryCount(scratch.Path()), 1u);
  EXPECT_NE(ReplaceFileAtomically((scratch.Path() / "no" / "file").string(), "new"), "");
  EXPECT_EQ(EntryCount(scratch.Path()), 1u);
}

}  // namespace
}  // namespace vendral::text
