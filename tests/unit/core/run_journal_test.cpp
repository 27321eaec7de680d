#include "run/run_journal.h"

#include "package/package_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/faulty_file_store.h"
#include "support/scratch_folder.h"

namespace vendral::run {
namespace {

JournalHeader Header() {
  JournalHeader header;
  header.layout = package::PackageLayout::Version4;
  header.packagePath = "/home/u/包/shop.csv";
  header.settingsSnapshot = "[SAVE]\r\ntype=4\r\n";
  header.runRows = {{"a", "1", "2.00", "http://x/1"}, {"b", "2", "", "http://x/2"}};
  return header;
}

JournalItem Item(int n) {
  const std::string id = std::to_string(n);
  return {
      {"name" + id, id, "1.00", "http://x/" + id}, "|*|title" + id + "|*|,1\r\n", {id + ".tbi", "f/" + id + ".jpg"}};
}

// A journal of the header and three items, and where each record ends.
struct Sample {
  std::string bytes;
  std::vector<size_t> ends;  // after the header, then after each item
};

Sample ThreeItems() {
  Sample sample{EncodeJournalStart(Header()), {}};
  sample.ends.push_back(sample.bytes.size());
  for (int n = 1; n <= 3; ++n) {
    sample.bytes += EncodeJournalItem(Item(n));
    sample.ends.push_back(sample.bytes.size());
  }
  return sample;
}

TEST(RunJournal, ReadsBackWhatWasWritten) {
  const Sample sample = ThreeItems();
  const auto contents = DecodeJournal(sample.bytes);
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->header.layout, package::PackageLayout::Version4);
  EXPECT_EQ(contents->header.packagePath, Header().packagePath);
  EXPECT_EQ(contents->header.settingsSnapshot, Header().settingsSnapshot);
  EXPECT_EQ(contents->header.runRows, Header().runRows);
  ASSERT_EQ(contents->items.size(), 3u);
  EXPECT_EQ(contents->items[2].listRow, Item(3).listRow);
  EXPECT_EQ(contents->items[2].packageRow, Item(3).packageRow);
  EXPECT_EQ(contents->items[2].pictureFiles, Item(3).pictureFiles);
  EXPECT_FALSE(contents->tornTail);
  EXPECT_EQ(contents->validBytes, sample.bytes.size());
}

// A crash in the middle of an append leaves a record cut short, a bad sector one with a changed
// byte: the item before it is the last one read, and nothing after is misread.
TEST(RunJournal, TornAndCorruptTailsEndTheJournalAtTheLastWholeRecord) {
  const Sample sample = ThreeItems();
  const size_t lastStart = sample.ends[2];
  for (size_t cut = lastStart + 1; cut < sample.bytes.size(); ++cut) {
    const auto contents = DecodeJournal(std::string_view(sample.bytes).substr(0, cut));
    ASSERT_TRUE(contents) << cut;
    EXPECT_EQ(contents->items.size(), 2u) << cut;
    EXPECT_TRUE(contents->tornTail) << cut;
    EXPECT_EQ(contents->validBytes, lastStart) << cut;
  }
  for (size_t at = lastStart; at < sample.bytes.size(); ++at) {
    std::string damaged = sample.bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    const auto contents = DecodeJournal(damaged);
    ASSERT_TRUE(contents) << at;
    EXPECT_EQ(contents->items.size(), 2u) << "byte " << at;
  }
  const auto withGarbage = DecodeJournal(sample.bytes + "\x49\x07");
  ASSERT_TRUE(withGarbage);
  EXPECT_EQ(withGarbage->items.size(), 3u);
  EXPECT_TRUE(withGarbage->tornTail);
}

package::PackagePath Package(const std::string& identity, const std::string& spelled) {
  package::PackagePath path = *package::ChoosePackagePath(identity);
  path.identity = identity;
  path.spelledPath = spelled;
  return path;
}

TEST(RunJournal, UnreadableStartsAreNoJournal) {
  const Sample sample = ThreeItems();
  std::string badHeader = sample.bytes;
  badHeader[kJournalMagic.size() + 7] ^= 0x01;  // inside the header's payload
  JournalHeader later = Header();
  later.version = kJournalVersion + 1;  // a journal of a later program
  const std::string otherVersion = EncodeJournalStart(later) + EncodeJournalItem(Item(1));
  for (const std::string& bytes : {std::string(), std::string("VENDRAL RUN"), sample.bytes.substr(1), badHeader,
                                   otherVersion, sample.bytes.substr(0, sample.ends[0] - 1)})
    EXPECT_FALSE(DecodeJournal(bytes)) << bytes.size();
}

// Going on after a torn tail first cuts it off, so the new item follows the last whole one.
TEST(RunJournal, ContinuingCutsATornTailBeforeAppending) {
  const testing::ScratchFolder scratch;
  testing::FaultyFileStore files;
  RunJournal journal(files, JournalPathFor(scratch.Path().string(), Package("/out/shop.csv", "/out/shop.csv")));
  ASSERT_FALSE(journal.Start(Header()));
  ASSERT_FALSE(journal.Append(Item(1)));
  ASSERT_FALSE(journal.Append(Item(2)));
  const std::string whole = EncodeJournalItem(Item(3));
  ASSERT_FALSE(files.AppendDurably(journal.Path(), whole.substr(0, whole.size() / 2)));

  const auto torn = ReadJournalFile(journal.Path());
  ASSERT_TRUE(torn);
  ASSERT_TRUE(torn->tornTail);
  ASSERT_FALSE(journal.Continue(*torn));
  ASSERT_FALSE(journal.Append(Item(4)));
  const auto continued = ReadJournalFile(journal.Path());
  ASSERT_TRUE(continued);
  EXPECT_FALSE(continued->tornTail);
  ASSERT_EQ(continued->items.size(), 3u);
  EXPECT_EQ(continued->items[2].listRow, Item(4).listRow);

  // A full disk refuses the record; what is journaled stays readable.
  files.FailWhen([](const std::string&) { return true; });
  const auto refused = journal.Append(Item(5));
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->StopsTheRun());
  EXPECT_EQ(ReadJournalFile(journal.Path())->items.size(), 3u);
}

// One journal per package: named by its file, told apart by its identity; earlier releases named
// it by the path as spelled.
TEST(RunJournal, OnePerPackage) {
  EXPECT_EQ(JournalPathFor("/d/runs", Package("/a/shop.csv", "/x/shop.csv")),
            JournalPathFor("/d/runs", Package("/a/shop.csv", "/y/shop.csv")));
  EXPECT_NE(JournalPathFor("/d/runs", Package("/a/shop.csv", "")),
            JournalPathFor("/d/runs", Package("/b/shop.csv", "")));
  EXPECT_TRUE(JournalPathFor("/d/runs", Package("/a/shop.csv", "")).starts_with("/d/runs/shop.csv."));
  EXPECT_EQ(LegacyJournalPathFor("/d/runs", Package("/a/shop.csv", "/x/shop.csv")),
            JournalPathFor("/d/runs", Package("/x/shop.csv", "")));
}

// Journals of the last release (version 1: no kept terms) are read; a finished record marks a
// journal whose package was written.
TEST(RunJournal, ReadsTheLastReleasesJournalsAndTheFinishedMark) {
  JournalHeader first = Header();
  first.version = 1;
  first.sellerTerms = "爆款";
  const auto old = DecodeJournal(EncodeJournalStart(first) + EncodeJournalItem(Item(1)));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->header.version, 1);
  EXPECT_FALSE(old->header.sellerTerms);  // a version 1 header has no room for them
  EXPECT_EQ(old->items.size(), 1u);
  EXPECT_FALSE(old->finished);

  JournalHeader now = Header();
  now.sellerTerms = "爆款";
  const std::string bytes = EncodeJournalStart(now) + EncodeJournalItem(Item(1)) + EncodeJournalFinished();
  const auto finished = DecodeJournal(bytes);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->header.sellerTerms, "爆款");
  EXPECT_TRUE(finished->finished);
  EXPECT_FALSE(finished->tornTail);
  EXPECT_EQ(finished->items.size(), 1u);
}

}  // namespace
}  // namespace vendral::run
