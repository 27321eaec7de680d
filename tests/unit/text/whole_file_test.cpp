#include "text/whole_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scratch_folder.h"

namespace vendral::text {
namespace {

TEST(WholeFile, ReadsAFileAndRefusesWhatIsNone) {
  testing::ScratchFolder scratch;
  const auto file = scratch.Path() / "a.txt";
  std::ofstream(file, std::ios::binary) << "ab\r\n";
  std::string content = "untouched";
  ASSERT_TRUE(ReadWholeFile(file.string(), content));
  EXPECT_EQ(content, "ab\r\n");
  content = "untouched";
  EXPECT_FALSE(ReadWholeFile((scratch.Path() / "missing.txt").string(), content));
  // A folder opens as a stream on Linux; it is no file to read.
  EXPECT_FALSE(ReadWholeFile(scratch.Path().string(), content));
  EXPECT_EQ(content, "untouched");
}

}  // namespace
}  // namespace vendral::text
