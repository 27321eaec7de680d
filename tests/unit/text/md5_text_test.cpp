#include "text/md5_text.h"

#include <gtest/gtest.h>

namespace vendral::text {
namespace {

TEST(Md5Text, KnownDigestsAndShortForm) {
  EXPECT_EQ(Md5Text(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Text("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Text("abc", true), "3cd24fb0d6963f7d");
  EXPECT_EQ(Md5Text(std::string("\0\xFF", 2)).size(), 32u);
  EXPECT_EQ(HexText("\x01\xAB", true), "01AB");
}

}  // namespace
}  // namespace vendral::text
