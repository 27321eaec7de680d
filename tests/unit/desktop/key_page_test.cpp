// The window without application keys and its "应用密钥" page, through a window without a display:
// generating asks nothing of the network and offers the key page, pasted and imported pairs are
// checked entry by entry and saved at once, an address is tried off the UI thread, a pair is removed
// after a question, keys saved during a run wait for the next, and no secret is ever shown or logged.
#include "desktop/key_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/key_file.h"
#include "desktop/desktop_session.h"
#include "desktop/key_texts.h"
#include "fake_view.h"
#include "package/package_path.h"
#include "run/run_journal.h"
#include "support/scratch_folder.h"

namespace vendral::desktoptest {
namespace {

const std::string kSecretA = "0123456789abcdef0123456789abcdef";
const std::string kSecretB = "fedcba9876543210fedcba9876543210";
const std::string kSecretC = "00112233445566778899aabbccddeeff";

class KeyPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keyFile = (scratch.Path() / "data" / "credentials.txt").string();
    session = std::make_unique<desktop::DesktopSession>(desktop::SessionParts{
        state, view, collect,
        [this](run::RunShell& shell) {
          auto fake = std::make_unique<FakeRun>(shell, clock, (scratch.Path() / "desktop").string(), release);
          fake->needsKeys = true;
          return fake;
        },
        clock});
  }
  void TearDown() override { session.reset(); }

  // Start-up read `load` from the keys file.
  void Loaded(app::KeyLoad load) {
    load.file = keyFile;
    session->KeysLoaded(load, {keyFile, keyFile, [this](const std::string& address, const auto&) {
                                 asked.push_back(address);
                                 return answer;
                               }});
  }
  desktop::KeyPage& Page() { return session->Keys(); }

  // Nothing a seller can see holds a secret: the page, the log, the boxes, the questions.
  void ExpectNoSecretShown() {
    std::vector<std::string> shown = view.log;
    shown.insert(shown.end(), view.messages.begin(), view.messages.end());
    shown.insert(shown.end(), view.questions.begin(), view.questions.end());
    shown.insert(shown.end(), view.keyPage.keys.begin(), view.keyPage.keys.end());
    shown.insert(shown.end(), view.keyPage.checks.begin(), view.keyPage.checks.end());
    shown.push_back(view.keyPage.status);
    shown.push_back(view.keyPage.result);
    shown.push_back(view.keysNotice);
    for (const std::string& text : shown)
      for (const std::string& secret : {kSecretA, kSecretB, kSecretC})
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
  }

  std::vector<std::string> SavedKeys() {
    std::vector<std::string> keys;
    for (const app::Credential& pair : app::ReadKeyFileToImport(keyFile).keys.pairs) keys.push_back(pair.appKey);
    return keys;
  }

  testing::ScratchFolder scratch;
  std::string keyFile;
  app::AppState state;
  FakeView view;
  desktop::CollectCommands collect;
  text::SystemLocalClock clock;
  std::atomic<bool> release{false};
  app::KeyLoad answer;
  std::vector<std::string> asked;
  std::unique_ptr<desktop::DesktopSession> session;
};

// Without keys the window works as usual; 生成数据包 starts nothing (so nothing is asked of the
// network) and offers the key page instead.
TEST_F(KeyPageTest, WithoutKeysGeneratingOffersTheKeyPage) {
  app::KeyLoad none;
  none.problem = app::KeySourceProblem::FileMissing;
  Loaded(none);
  ASSERT_EQ(view.log.size(), 1u);
  EXPECT_NE(view.log[0].find("尚未设置应用密钥（至少需要2对），不能生成数据包"), std::string::npos);
  EXPECT_NE(view.log[0].find(keyFile), std::string::npos);
  EXPECT_EQ(view.keysNotice, desktop::KeysMissingNotice(0));
  EXPECT_FALSE(view.keyPage.ready);
  EXPECT_EQ(view.keyPage.status, "可用密钥：0 对（至少需要2对才能生成数据包）");

  session->List().Append({"a", "1.00", "http://x/1", "w1"});
  for (const bool open : {false, true}) {
    session->Run().Start();
    EXPECT_FALSE(session->Run().Active());
    EXPECT_EQ(view.controls, desktop::ControlsFor(run::RunPhase::Idle));
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], "提示: " + desktop::KeysMissingQuestion(0).text + " [打开密钥页面/取消]");
    view.Choose(open);
    view.questions.clear();
    EXPECT_EQ(view.keyPageOpened, open ? 1 : 0);
  }
  EXPECT_EQ(session->List().RowCount(), 1);
}

// Each pasted entry is checked as it stands; 添加 saves the usable pairs at once and leaves the
// lines to mend in the box; the notice goes once there are two pairs, and a run starts.
TEST_F(KeyPageTest, PastedPairsAreCheckedAndSaved) {
  Loaded({});
  Page().PasteChanged("11111111:" + kSecretA + "\n2222222:" + kSecretB + "\n33333333:" + kSecretC + ", bad\n");
  EXPECT_EQ(view.keyPage.checks,
            (std::vector<std::string>{"第1行：可用 1******1", "第2行：AppKey应为8个字符，这里是7个",
                                      "第3行第1项：可用 3******3", "第3行第2项：缺少“:”，每项应为“AppKey:AppSecret”"}));
  EXPECT_TRUE(view.keyPage.canAdd);
  Page().AddPasted();
  EXPECT_EQ(SavedKeys(), (std::vector<std::string>{"11111111", "33333333"}));
  EXPECT_EQ(view.keyPage.pasteText, "2222222:" + kSecretB + "\n33333333:" + kSecretC + ", bad\n");
  EXPECT_EQ(view.keyPage.keys, (std::vector<std::string>{"1******1", "3******3"}));
  EXPECT_EQ(view.keyPage.status, "可用密钥：2 对");
  EXPECT_EQ(view.keyPage.result, "已添加2对密钥，已保存");
  EXPECT_FALSE(view.keyPage.resultIsError);
  EXPECT_EQ(view.keysNotice, "");
  EXPECT_NE(view.log.back().find("应用密钥已保存：可用2对"), std::string::npos);
  EXPECT_EQ(state.credentials.size(), 2u);

  // A pair pasted again with a new secret replaces the saved one; the check says so first.
  Page().PasteChanged("11111111:" + kSecretC);
  EXPECT_EQ(view.keyPage.checks, (std::vector<std::string>{"第1行：可用 1******1（将替换已保存的同名密钥）"}));
  Page().AddPasted();
  EXPECT_EQ(view.keyPage.result, "已替换1对密钥，已保存");
  EXPECT_EQ(view.keyPage.pasteText, "");
  EXPECT_EQ(app::ReadKeyFileToImport(keyFile).keys.pairs[0].appSecret, kSecretC);

  session->List().Append({"a", "1.00", "http://x/1", "1"});
  session->Run().Start();
  EXPECT_TRUE(view.questions.empty());
  ASSERT_TRUE(view.WaitFor([&] { return view.controls == desktop::ControlsFor(run::RunPhase::Idle); }));
  ExpectNoSecretShown();
}

TEST_F(KeyPageTest, NothingUsableIsSaidAndNothingSaved) {
  Loaded({});
  for (const std::string& text : {std::string(), std::string("nothing here\n")}) {
    Page().PasteChanged(text);
    EXPECT_FALSE(view.keyPage.canAdd);
    Page().AddPasted();
    EXPECT_TRUE(view.keyPage.resultIsError);
    EXPECT_FALSE(std::filesystem::exists(keyFile));
  }
}

// A file chosen by the seller is checked and added as a paste is; one without a usable pair is said,
// naming the file and the first problem.
TEST_F(KeyPageTest, AKeysFileIsImported) {
  Loaded({});
  const auto good = scratch.Path() / "good.txt";
  const auto bad = scratch.Path() / "bad.txt";
  std::ofstream(good, std::ios::binary) << "11111111:" << kSecretA << ",22222222:" << kSecretB;
  std::ofstream(bad, std::ios::binary) << "11111111:short\r\n";
  view.files = {bad.string(), good.string()};
  Page().ImportFile();
  EXPECT_EQ(view.filters.back(), "密钥文件");
  EXPECT_EQ(view.keyPage.result,
            "密钥文件 " + bad.string() + " 里没有可用的密钥：共1项都不能用（第1行：AppSecret应为32个字符，这里是5个）");
  EXPECT_TRUE(view.keyPage.resultIsError);
  EXPECT_FALSE(std::filesystem::exists(keyFile));
  Page().ImportFile();
  EXPECT_EQ(SavedKeys(), (std::vector<std::string>{"11111111", "22222222"}));
  EXPECT_EQ(view.keyPage.checks,
            (std::vector<std::string>{"第1行第1项：可用 1******1（已保存）", "第1行第2项：可用 2******2（已保存）"}));
  EXPECT_TRUE(view.keyPage.ready);
  ExpectNoSecretShown();
}

// An address is tried at once off the UI thread; its failure names the address (without its query)
// and what came back; when it gives pairs and pairs are kept, the seller is asked before they go.
TEST_F(KeyPageTest, AnAddressIsTriedAtOnce) {
  app::KeyLoad kept;
  kept.keys.pairs = {{"11111111", kSecretA}};
  Loaded(kept);
  EXPECT_EQ(view.log.size(), 1u);  // one pair: too few, said

  answer.keys.address = "http://keys.example/answer?token=t0";
  answer.problem = app::KeySourceProblem::AddressRefused;
  answer.httpStatus = 404;
  Page().AddressChanged("ftp://keys.example/");
  Page().UseAddress();
  EXPECT_EQ(view.keyPage.result, "密钥地址应以 http:// 或 https:// 开头");
  EXPECT_TRUE(asked.empty());

  Page().AddressChanged(" http://keys.example/answer?token=t0 ");
  Page().UseAddress();
  EXPECT_TRUE(view.keyPage.asking);
  Page().UseAddress();  // a second press while the first is asked does nothing
  ASSERT_TRUE(view.WaitFor([&] { return !view.keyPage.asking; }));
  EXPECT_EQ(asked, (std::vector<std::string>{"http://keys.example/answer?token=t0"}));
  EXPECT_EQ(view.keyPage.result, "无法从 http://keys.example/answer?… 读取密钥：服务器回答 HTTP 404");
  EXPECT_TRUE(view.keyPage.resultIsError);
  EXPECT_FALSE(std::filesystem::exists(keyFile));

  answer.problem = app::KeySourceProblem::None;
  answer.keys.pairs = {{"22222222", kSecretB}, {"33333333", kSecretC}};
  Page().UseAddress();
  ASSERT_TRUE(view.WaitFor([&] { return !view.questions.empty(); }));
  EXPECT_NE(view.questions[0].find("已保存的1对密钥将被删除"), std::string::npos);
  view.Choose(true);
  const app::KeyLoad saved = app::ReadKeyFileToImport(keyFile);
  EXPECT_EQ(saved.keys.address, "http://keys.example/answer?token=t0");
  EXPECT_TRUE(saved.keys.pairs.empty());  // the file names the address; its pairs are asked at every start
  EXPECT_EQ(view.keyPage.address, "http://keys.example/answer?…");
  EXPECT_EQ(view.keyPage.keys, (std::vector<std::string>{"2******2", "3******3"}));
  EXPECT_EQ(state.credentials.size(), 2u);
  EXPECT_EQ(view.keysNotice, "");
  for (const std::string& line : view.log) EXPECT_EQ(line.find("token=t0"), std::string::npos) << line;

  // 删除 with an address in use lets the address go.
  view.questions.clear();
  Page().Remove(0);
  ASSERT_EQ(view.questions.size(), 1u);
  view.Choose(true);
  EXPECT_EQ(app::ReadKeyFileToImport(keyFile).problem, app::KeySourceProblem::Empty);
  EXPECT_EQ(view.keysNotice, desktop::KeysMissingNotice(0));
  ExpectNoSecretShown();
}

TEST_F(KeyPageTest, APairIsRemovedAfterAQuestion) {
  Loaded({});
  Page().PasteChanged("11111111:" + kSecretA + "\n22222222:" + kSecretB);
  Page().AddPasted();
  for (const bool accept : {false, true}) {
    view.questions.clear();
    Page().Remove(1);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], "提示: 删除密钥 2******2？删除后生成数据包不再使用它。 [删除/取消]");
    view.Choose(accept);
  }
  EXPECT_EQ(SavedKeys(), (std::vector<std::string>{"11111111"}));
  EXPECT_EQ(view.keysNotice, desktop::KeysMissingNotice(1));
  Page().Remove(5);  // no such row: nothing asked
  EXPECT_EQ(view.questions.size(), 1u);
}

// Keys saved while a run goes are written at once but reach the workers only with the next run.
TEST_F(KeyPageTest, KeysSavedDuringARunWaitForTheNext) {
  app::KeyLoad two;
  two.keys.pairs = {{"11111111", kSecretA}, {"22222222", kSecretB}};
  Loaded(two);
  session->List().Append({"a", "1.00", "http://x/1", "w1"});
  session->Run().Start();
  ASSERT_TRUE(session->Run().Active());
  Page().PasteChanged("33333333:" + kSecretC);
  Page().AddPasted();
  EXPECT_EQ(SavedKeys().size(), 3u);
  EXPECT_EQ(state.credentials.size(), 2u);
  EXPECT_NE(view.log.back().find("从下一次生成起使用"), std::string::npos);
  release = true;
  ASSERT_TRUE(view.WaitFor([&] { return !session->Run().Active(); }));
  session->List().Append({"b", "1.00", "http://x/2", "2"});
  session->Run().Start();
  EXPECT_EQ(state.credentials.size(), 3u);
}

// An interrupted run is not offered without keys (continuing it would fail every item it has left);
// its journal stays and is offered once keys are saved.
TEST_F(KeyPageTest, AnInterruptedRunWaitsForKeys) {
  const std::string packagePath = (scratch.Path() / "pkg.csv").string();
  run::JournalHeader header;
  header.packagePath = packagePath;
  header.runRows = {{"a1", "1.00", "http://x/1", "1"}};
  text::DiskFileStore files;
  run::RunJournal journal(
      files, run::JournalPathFor((scratch.Path() / "desktop-runs").string(), *package::PackageIdentity(packagePath)));
  ASSERT_FALSE(journal.Start(header));

  Loaded({});
  session->WindowShown(0);
  EXPECT_TRUE(view.questions.empty());
  EXPECT_TRUE(std::filesystem::exists(journal.Path()));
  Page().PasteChanged("11111111:" + kSecretA + "\n22222222:" + kSecretB);
  Page().AddPasted();
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_NE(view.questions[0].find("上次有一个数据包没有生成完"), std::string::npos);
}

}  // namespace
}  // namespace vendral::desktoptest
