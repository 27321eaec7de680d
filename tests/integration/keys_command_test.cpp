// vendral-cli keys and generate without keys, in-process: the keys file the window's key page writes,
// with its checks; an address asked against the simulated marketplace's configuration service; the
// file kept from other users; generate stopping before any request, naming the file and the command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/key_store.h"
#include "cli/cli_commands.h"
#include "marketsim/marketsim.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace vendral {
namespace {

namespace fs = std::filesystem;

const std::string kSecretA(32, 'a');
const std::string kSecretB(32, 'b');

class KeysCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_.Path() / "sim");
    marketsim::SimOptions options;
    options.outDir = (scratch_.Path() / "sim").string();
    options.items = 3;
    sim_ = std::make_unique<marketsim::MarketSim>(options);
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    data_ = (scratch_.Path() / "data").string();
    keyFile_ = data_ + "/credentials.txt";
  }

  int Cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), "keys");
    args.insert(args.end(), {"--data-dir", data_});
    const int status = cli::RunCli(args, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }
  std::string File(const std::string& name, const std::string& text) {
    const fs::path path = scratch_.Path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string Saved() { return testing::ReadBytes(keyFile_); }

  testing::ScratchFolder scratch_;
  std::unique_ptr<marketsim::MarketSim> sim_;
  std::string data_, keyFile_, out_, err_;
};

// Each step of a seller's day with the keys, in order: what it prints, what it exits with and what
// the keys file holds afterwards. No secret is ever printed.
TEST_F(KeysCommandTest, ImportListAndRemoveKeepOneFile) {
  const std::string twoPairs =
      File("two.txt", "11111111:" + kSecretA + "\r\n2222222:x\r\n22222222:" + kSecretB + "\r\n");
  const std::string replaced = File("new.txt", "22222222:" + kSecretA + ",33333333:" + kSecretB);
  const std::string bad = File("bad.txt", "short:1\nno colon here\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;  // a line the output holds
    std::string err;  // a line the errors hold; empty: none
    std::string file;
  } steps[] = {
      {{"list"}, 3, "no keys file at " + keyFile_, "generate needs at least 2 usable pairs", ""},
      {{"import", bad}, 1, "", bad + ": line 2: no ':' between the key and the secret (KEY:SECRET)", ""},
      {{"import", scratch_.Path().string() + "/none.txt"}, 1, "", "no file", ""},
      {{"import", twoPairs},
       0,
       "added 2, replaced 0 key pairs from " + twoPairs,
       twoPairs + ": line 2: the key has 7 characters, not 8",
       "11111111:" + kSecretA + "\n22222222:" + kSecretB + "\n"},
      {{"list"}, 0, "2 usable key pairs:\n  1******1\n  2******2\n", "", "-"},
      {{"import", replaced},
       0,
       "added 1, replaced 1 key pairs",
       "",
       "11111111:" + kSecretA + "\n22222222:" + kSecretA + "\n33333333:" + kSecretB + "\n"},
      {{"remove", "2******2"}, 0, "removed key 2******2", "", "11111111:" + kSecretA + "\n33333333:" + kSecretB + "\n"},
      {{"remove", "99999999"}, 1, "", "no key or address '9******9'", "-"},
      {{"remove", "33333333"},
       0,
       "now gives 1 usable key pair (generate needs at least 2)",
       "",
       "11111111:" + kSecretA + "\n"},
      {{"list", "extra"}, 2, "", "list takes no argument", "-"},
      {{"frobnicate"}, 2, "", "unknown action 'frobnicate'", "-"},
  };
  for (const auto& step : steps) {
    const std::string shown = step.args[0] + (step.args.size() > 1 ? " " + step.args[1] : "");
    EXPECT_EQ(Cli(step.args), step.status) << shown << "\n" << out_ << err_;
    if (!step.out.empty()) {
      EXPECT_NE(out_.find(step.out), std::string::npos) << shown << "\n" << out_;
    }
    if (!step.err.empty()) {
      EXPECT_NE(err_.find(step.err), std::string::npos) << shown << "\n" << err_;
    }
    if (step.file != "-") {
      EXPECT_EQ(Saved(), step.file) << shown;
    }
    for (const std::string& secret : {kSecretA, kSecretB}) {
      EXPECT_EQ(out_.find(secret), std::string::npos) << shown;
      EXPECT_EQ(err_.find(secret), std::string::npos) << shown;
    }
  }
}

// The file is the owner's alone (0600 in a 0700 folder) however it was before; `list` warns of a
// file that others can read.
TEST_F(KeysCommandTest, TheKeysFileIsTheOwnersAlone) {
  fs::create_directories(data_);
  std::ofstream(keyFile_, std::ios::binary) << "11111111:" << kSecretA << "\n22222222:" << kSecretB << "\n";
  ::chmod(keyFile_.c_str(), 0644);
  ::chmod(data_.c_str(), 0755);
  EXPECT_EQ(Cli({"list"}), 0);
  EXPECT_NE(out_.find("WARNING: other users can read it; chmod 600 " + keyFile_), std::string::npos) << out_;
  EXPECT_EQ(Cli({"remove", "22222222"}), 0);
  struct stat info {};
  ASSERT_EQ(::stat(keyFile_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(data_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(Cli({"list"}), 3);
  EXPECT_NE(out_.find("(readable by its owner only)"), std::string::npos) << out_;
}

// An address is asked at once: one that fails is named with what came back and changes nothing; one
// that answers pairs becomes the source, and `list` and generate ask it.
TEST_F(KeysCommandTest, AnAddressIsTriedAtOnce) {
  fs::create_directories(data_);
  const std::string kept = "11111111:" + kSecretA + "\n";
  std::ofstream(keyFile_, std::ios::binary) << kept;
  const std::string service = sim_->ConfigServiceAddress();
  const std::string host = service.substr(0, service.find("/config/"));
  const struct {
    std::string address;
    std::string err;
  } failing[] = {
      {host + "/no-such-service?token=t0",
       "cannot read keys from " + host + "/no-such-service?…: the server answered HTTP 404"},
      {"http://127.0.0.1:1/keys",
       "cannot read keys from http://127.0.0.1:1/keys: the connection was refused or broken"},
      {host + "/item.htm?id=1", "no usable key pair in the answer"},
  };
  for (const auto& c : failing) {
    EXPECT_EQ(Cli({"import", c.address}), 1) << c.address;
    EXPECT_NE(err_.find(c.err), std::string::npos) << err_;
    EXPECT_EQ(err_.find("t0"), std::string::npos) << err_;
    EXPECT_EQ(Saved(), kept);
  }
  EXPECT_EQ(Cli({"import", service}), 0) << err_;
  EXPECT_NE(out_.find("the 1 key pairs kept in " + keyFile_ + " were replaced by the address"), std::string::npos)
      << out_;
  EXPECT_EQ(Saved(), service + "\n");
  EXPECT_EQ(Cli({"list"}), 0) << err_;
  EXPECT_NE(out_.find("keys from: " + service), std::string::npos) << out_;
  EXPECT_NE(out_.find(std::to_string(sim_->Credentials().size()) + " usable key pairs:"), std::string::npos) << out_;
}

// Generate without enough keys stops before any request with status 3, naming the file it looked in
// and the command that fills it; with keys imported by `keys`, it runs.
TEST_F(KeysCommandTest, GenerateWithoutKeysNamesTheFileAndTheCommand) {
  const int64_t food = marketsim::fixture::kFood;
  const std::string list =
      File("list.txt", "food||" + std::to_string(food) + "||1||" + sim_->ItemAddress(food) + "\r\n");
  const std::vector<std::string> generate = {
      "generate",   "--list", list, "--out", (scratch_.Path() / "p.csv").string(), "--endpoints", sim_->EndpointsFile(),
      "--data-dir", data_};
  sim_->ClearRequestLog();
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunCli(generate, out, err), 3);
  EXPECT_NE(err.str().find("fewer than 2 usable key pairs (0) in " + keyFile_), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("vendral-cli keys import FILE|URL"), std::string::npos) << err.str();
  EXPECT_TRUE(sim_->RequestLog().empty());
  EXPECT_FALSE(fs::exists(scratch_.Path() / "p.csv"));

  EXPECT_EQ(Cli({"import", sim_->CredentialsFile()}), 0) << err_;
  std::ostringstream out2, err2;
  EXPECT_EQ(cli::RunCli(generate, out2, err2), 0) << err2.str();
}

}  // namespace
}  // namespace vendral
