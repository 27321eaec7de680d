// The keys file: what it holds, how it is kept from other people (owner-only on Linux, sealed for the
// user on Windows), a plain file put there by hand, and the changes the key page and `keys` make.
#include "app/key_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/key_file.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vendral::app {
namespace {

const std::string kSecretA(32, 'a');
const std::string kSecretB(32, 'b');

KeySet Pairs(std::vector<std::pair<std::string, std::string>> pairs) {
  KeySet keys;
  for (auto& [key, secret] : pairs) keys.pairs.push_back({key, secret});
  return keys;
}

std::vector<std::string> KeysOf(const KeySet& keys) {
  std::vector<std::string> found;
  for (const Credential& pair : keys.pairs) found.push_back(pair.appKey + ":" + pair.appSecret.substr(0, 1));
  return found;
}

TEST(KeyStore, SavedKeysReadBackAndTheFileHoldsNoSecretInTheClearOnWindows) {
  testing::ScratchFolder scratch;
  const std::string path = KeyFilePath((scratch.Path() / "data").string());
  const KeySet keys = Pairs({{"11111111", kSecretA}, {"22222222", kSecretB}});
  ASSERT_EQ(SaveKeySet(path, keys), "");

  const KeyLoad read = ReadKeyFileToImport(path);
  EXPECT_EQ(read.problem, KeySourceProblem::None);
  EXPECT_EQ(KeysOf(read.keys), (std::vector<std::string>{"11111111:a", "22222222:b"}));
  const std::string bytes = testing::ReadBytes(path);
  if (kKeyFileSealedForUser) {
    EXPECT_TRUE(read.sealed);
    EXPECT_EQ(bytes.find(kSecretA), std::string::npos);
    EXPECT_EQ(bytes.find("11111111"), std::string::npos);
  } else {
    EXPECT_EQ(bytes, "11111111:" + kSecretA + "\n22222222:" + kSecretB + "\n");
  }
  // Replaced in one step: no file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path() / "data"),
                          std::filesystem::directory_iterator()),
            1);
}

#ifndef _WIN32
// The file and its folder are the owner's alone however wide the umask, and a file a seller made
// readable to others is read but said to be so.
TEST(KeyStore, TheFileIsTheOwnersAloneOnLinux) {
  testing::ScratchFolder scratch;
  const auto folder = scratch.Path() / "data";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  const mode_t old = ::umask(0);
  const std::string path = KeyFilePath(folder.string());
  const std::string error = SaveKeySet(path, Pairs({{"11111111", kSecretA}}));
  ::umask(old);
  ASSERT_EQ(error, "");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(ReadKeyFileToImport(path).readableByOthers);

  ::chmod(path.c_str(), 0644);
  const KeyLoad exposed = ReadKeyFileToImport(path);
  EXPECT_TRUE(exposed.readableByOthers);
  EXPECT_EQ(exposed.keys.pairs.size(), 1u);
}
#endif

// A plain file put there by hand is read on both systems, in the configuration service's form too;
// a file that names an address makes that address the source.
TEST(KeyStore, APlainFileByHandIsRead) {
  testing::ScratchFolder scratch;
  const struct {
    std::string text;
    std::vector<std::string> keys;
    std::string address;
    KeySourceProblem problem;
  } cases[] = {
      {"11111111:" + kSecretA + ",22222222:" + kSecretB, {"11111111:a", "22222222:b"}, "", KeySourceProblem::None},
      {"# keys\r\n11111111:" + kSecretA + "\r\n", {"11111111:a"}, "", KeySourceProblem::None},
      {"  https://keys.example/answer?token=x \n", {}, "https://keys.example/answer?token=x", KeySourceProblem::None},
      {"https://a.example/\nhttps://b.example/\n", {}, "", KeySourceProblem::NoUsableEntries},
      {"1111:2222\n", {}, "", KeySourceProblem::NoUsableEntries},
      {"\n# only a note\n", {}, "", KeySourceProblem::Empty},
  };
  for (const auto& c : cases) {
    const auto path = scratch.Path() / "credentials.txt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    const KeyLoad read = ReadKeyFileToImport(path.string());
    EXPECT_EQ(KeysOf(read.keys), c.keys) << c.text;
    EXPECT_EQ(read.keys.address, c.address) << c.text;
    EXPECT_EQ(read.problem, c.problem) << c.text;
    EXPECT_FALSE(read.sealed);
  }
  EXPECT_EQ(ReadKeyFileToImport((scratch.Path() / "none.txt").string()).problem, KeySourceProblem::FileMissing);
}

// A sealed file this user cannot open (another user's, or damaged) is said so, never read as keys.
TEST(KeyStore, ASealedFileThatCannotBeOpenedIsSaidSo) {
  if (!kKeyFileSealedForUser) GTEST_SKIP() << "files are sealed on Windows only";
  testing::ScratchFolder scratch;
  const auto path = scratch.Path() / "credentials.txt";
  std::ofstream(path, std::ios::binary) << "VENDRAL-DPAPI 1\r\n" << std::string(64, '\x5a');
  const KeyLoad read = ReadKeyFileToImport(path.string());
  EXPECT_EQ(read.problem, KeySourceProblem::FileNotForThisUser);
  EXPECT_TRUE(read.keys.pairs.empty());
}

TEST(KeyStore, PairsMergeByKeyAndAnAddressGivesWay) {
  KeySet keys = Pairs({{"11111111", kSecretA}, {"22222222", kSecretA}});
  const KeyMerge merge = MergePairs(keys, {{"22222222", kSecretB}, {"33333333", kSecretB}, {"11111111", kSecretA}});
  EXPECT_EQ(merge.added, 1);
  EXPECT_EQ(merge.replaced, 1);
  EXPECT_EQ(KeysOf(keys), (std::vector<std::string>{"11111111:a", "22222222:b", "33333333:b"}));

  KeySet fromAddress;
  fromAddress.address = "https://keys.example/";
  fromAddress.pairs = keys.pairs;
  MergePairs(fromAddress, {{"44444444", kSecretA}});
  EXPECT_EQ(fromAddress.address, "");
  EXPECT_EQ(KeysOf(fromAddress), (std::vector<std::string>{"44444444:a"}));
}

TEST(KeyStore, AKeyIsRemovedByItselfOrByItsMaskWhenThatNamesOne) {
  const struct {
    std::string remove;
    bool removed;
    std::vector<std::string> left;
  } cases[] = {
      {"11111111", true, {"12222228:a", "13333338:a"}},
      {"1******1", true, {"12222228:a", "13333338:a"}},
      {"1******8", false, {"11111111:a", "12222228:a", "13333338:a"}},  // names two keys
      {"99999999", false, {"11111111:a", "12222228:a", "13333338:a"}},
      {" ", false, {"11111111:a", "12222228:a", "13333338:a"}},
  };
  for (const auto& c : cases) {
    KeySet keys = Pairs({{"11111111", kSecretA}, {"12222228", kSecretA}, {"13333338", kSecretA}});
    EXPECT_EQ(RemoveKey(keys, c.remove), c.removed) << c.remove;
    EXPECT_EQ(KeysOf(keys), c.left) << c.remove;
  }
  KeySet fromAddress;
  fromAddress.address = "https://keys.example/";
  EXPECT_FALSE(RemoveKey(fromAddress, "11111111"));
  EXPECT_TRUE(RemoveKey(fromAddress, "https://keys.example/"));
  EXPECT_EQ(fromAddress.address, "");
}

// What may be shown or logged of an address: no password, no token.
TEST(KeyStore, AnAddressIsShownWithoutItsUserAndQuery) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://keys.example/answer", "https://keys.example/answer"},
      {"https://keys.example/answer?token=abc", "https://keys.example/answer?…"},
      {"https://me:pw@keys.example/a#x", "https://keys.example/a?…"},
      {"http://u@h:81?t=1", "http://h:81?…"},
      {"/home/me/credentials.txt", "/home/me/credentials.txt"},
  };
  for (const auto& [address, shown] : cases) EXPECT_EQ(ShownAddress(address), shown) << address;
}

// An address that cannot be reached is said as such, and no pair comes of it.
TEST(KeyStore, AnAddressThatCannotBeReachedGivesNoPair) {
  testing::ScratchFolder scratch;
  const auto path = scratch.Path() / "credentials.txt";
  std::ofstream(path, std::ios::binary) << "http://127.0.0.1:1/keys\n";
  const KeyLoad load = LoadKeys(path.string(), net::NetContext{});
  EXPECT_EQ(load.problem, KeySourceProblem::AddressUnreachable);
  EXPECT_EQ(load.keys.address, "http://127.0.0.1:1/keys");
  EXPECT_EQ(load.file, path.string());
  EXPECT_TRUE(load.keys.pairs.empty());
}

// The answer holds secrets: an http:// address of another machine is refused before anything is
// sent; https and a service on this machine (loopback) are asked.
TEST(KeyStore, KeysTravelOnlyWhereNoOneCanReadThem) {
  const std::pair<const char*, bool> cases[] = {
      {"https://keys.example/answer", true},     {"HTTPS://keys.example/answer", true},
      {"http://keys.example/answer", false},     {"http://127.0.0.1:8080/keys", true},
      {"http://localhost/keys", true},           {"http://[::1]:81/keys", true},
      {"http://127.0.0.1.example/keys", false},  {"http://u@localhost.example/keys", false},
      {"http://localhost@keys.example/", false},
  };
  for (const auto& [address, secure] : cases) EXPECT_EQ(IsSecureKeyAddress(address), secure) << address;
  const KeyLoad load = AskKeyAddress("http://keys.example/answer", net::NetContext{});
  EXPECT_EQ(load.problem, KeySourceProblem::AddressNotSecure);
  EXPECT_TRUE(load.keys.pairs.empty());
}

}  // namespace
}  // namespace vendral::app
