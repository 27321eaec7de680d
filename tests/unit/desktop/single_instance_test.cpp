// One running copy per data folder: the folder's lock, the address a window listens at, and the
// one-line request a later start hands over, read strictly.
#include "desktop/single_instance.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "text/utf8_path.h"

namespace vendral::desktop {
namespace {

TEST(SingleInstance, TheFirstStartHoldsTheFoldersLock) {
  testing::ScratchFolder scratch;
  const std::string folder = (scratch.Path() / "data").string();
  text::LockAttempt first = ClaimInstance(folder);
  ASSERT_TRUE(first.lock.Held());
  text::LockAttempt second = ClaimInstance(folder);
  EXPECT_FALSE(second.lock.Held());
  ASSERT_TRUE(second.holder);
  EXPECT_TRUE(second.holder->starts_with("vendral ")) << *second.holder;
  first.lock.Release();
  EXPECT_TRUE(ClaimInstance(folder).lock.Held());
  // Another data folder is another copy's.
  EXPECT_TRUE(ClaimInstance((scratch.Path() / "other").string()).lock.Held());
}

TEST(SingleInstance, TheSocketLiesInTheFolderWhenItsPathFits) {
  EXPECT_EQ(InstanceSocketPath("/home/me/.local/share/vendral", "/run/user/1000"),
            "/home/me/.local/share/vendral/vendral.socket");
  const std::string deep = "/home/me/" + std::string(120, 'd');
  const std::string path = InstanceSocketPath(deep, "/run/user/1000");
  EXPECT_TRUE(path.starts_with("/run/user/1000/vendral-")) << path;
  EXPECT_LT(path.size(), 100u);
  EXPECT_EQ(path, InstanceSocketPath(deep, "/run/user/1000"));  // every start finds the same
  EXPECT_NE(path, InstanceSocketPath(deep + "x", "/run/user/1000"));
}

TEST(SingleInstance, ARequestIsOneLineOfOurOwn) {
  const std::string list = text::Utf8FromPath(std::filesystem::absolute("list.txt"));
  EXPECT_EQ(ReadHandOver(HandOverMessage({}))->listFile, "");
  EXPECT_EQ(ReadHandOver(HandOverMessage({list}))->listFile, list);
  const std::string refused[] = {
      "",
      "VENDRAL SHOW",                       // unended
      "VENDRAL LIST list.txt\n",            // a relative name: not what a copy sends
      "VENDRAL LIST \n",                    // no path
      "VENDRAL LIST " + list + "\nmore\n",  // a second line
      "VENDRAL LIST " + list + "\r\n",      // a carriage return inside the name
      "GET / HTTP/1.1\r\n",                 // another program's bytes
      "VENDRAL LIST " + list + std::string(kHandOverMaxBytes, 'x') + "\n",
  };
  for (const std::string& message : refused) EXPECT_FALSE(ReadHandOver(message)) << message;
}

}  // namespace
}  // namespace vendral::desktop
