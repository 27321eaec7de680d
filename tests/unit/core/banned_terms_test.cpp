/*
 * Tests the banned-term finders. It covers the program's default list, the seller's list format of
 * added, removed ("-") and innocent ("!") lines, loading the seller's file from a data folder in
 * several encodings, and a source that rebuilds its finder only when that file changes. Matching
 * runs on GBK bytes, so the helper converts each UTF-8 text in and each reported term back out.
 */
#include "package/banned_terms.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scratch_folder.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::package {
namespace {

using namespace text::literals;

// The terms a finder reports in a UTF-8 text, as UTF-8.
std::vector<std::string> TermsIn(const text::TermFinder& finder, const char* utf8) {
  std::vector<std::string> terms;
  // Each match carries an index into finder.Terms(), so the term's GBK bytes are looked up there
  // and converted back to UTF-8.
  for (const text::TermMatch& match : finder.FindAll(text::Utf8ToGbk(utf8)))
    terms.push_back(text::GbkToUtf8(finder.Terms()[match.term]));
  return terms;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode writes the bytes untouched, so byte-order marks and line endings reach the loader
  // as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(BannedTerms, TheProgramsListHoldsPhrasesAndItsInnocentWords) {
  const text::TermFinder& terms = DefaultBannedTerms();
  // Overlapping terms are all reported, in this order: 最高级 yields both 最高 and 最高级.
  EXPECT_EQ(TermsIn(terms, "国家级 最佳 最高级"), (std::vector<std::string>{"国家级", "最佳", "最高", "最高级"}));
  // No single character: "最新款" is no claim.
  EXPECT_TRUE(TermsIn(terms, "2024最新款纯棉T恤").empty());
  // Each default term is longer than two GBK bytes, that is, longer than one double-byte
  // character.
  for (const std::string& term : terms.Terms()) EXPECT_GT(term.size(), 2u) << text::GbkToUtf8(term);
  // 第一 alone is reported in the next test, yet 第一次 here is not: the default list's innocent words
  // suppress it.
  EXPECT_TRUE(TermsIn(terms, "数字万能表 第一次使用").empty());
}

TEST(BannedTerms, ListLinesAddRemoveAndMarkInnocentWords) {
  // Comment and blank lines are skipped, CRLF and LF both end a line, spaces around a term are
  // trimmed, "-" marks a removal and "!" an innocent word.
  const BannedTermsList list = ReadBannedTermsList("# note\r\n\r\n  爆款 \r\n-最佳\r\n!第一名\n"_gbk);
  EXPECT_EQ(list.terms, std::vector<std::string>{"爆款"_gbk});
  EXPECT_EQ(list.removed, std::vector<std::string>{"最佳"_gbk});
  EXPECT_EQ(list.innocentWords, std::vector<std::string>{"第一名"_gbk});
  const text::TermFinder terms = MakeBannedTerms(list);
  // The list applies over the defaults. 爆款 is added and 最佳 removed, and the innocent word 第一名
  // hides the 第一 inside it, while the bare 第一 before it is still reported.
  EXPECT_EQ(TermsIn(terms, "爆款最佳第一第一名"), (std::vector<std::string>{"爆款", "第一"}));
}

// A removal line takes a term out however its letters are written, as matching ignores their case
// and width.
TEST(BannedTerms, RemovalsMatchAsTermsDo) {
  const text::TermFinder kept = MakeBannedTerms(ReadBannedTermsList("爆款TOP\n"_gbk));
  // A kept term is reported as the list wrote it, even when the text has its letters in lower
  // case.
  EXPECT_EQ(TermsIn(kept, "爆款top"), std::vector<std::string>{"爆款TOP"});
  // The removal writes the term's letters in upper case, lower case and full width; each must take
  // out the term added on the line before.
  for (const char* removal : {"-爆款TOP\n", "-爆款top\n", "-爆款ＴＯＰ\n"}) {
    const text::TermFinder terms =
        MakeBannedTerms(ReadBannedTermsList(text::Utf8ToGbk("爆款TOP\n") + text::Utf8ToGbk(removal)));
    EXPECT_TRUE(TermsIn(terms, "爆款top").empty()) << removal;
  }
}

TEST(BannedTerms, SellersFileInEitherEncoding) {
  const std::string utf8 = "爆款\n-最佳\n";
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"GBK", text::Utf8ToGbk(utf8)},
      {"UTF-8", utf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16LE with its mark", "\xFF\xFE" + text::GbkToUtf16Le(text::Utf8ToGbk(utf8))},
  };
  for (const auto& file : files) {
    testing::ScratchFolder data;
    WriteFile(data.Path() / "banned_words.txt", file.bytes);
    const BannedTermsLoad load = LoadBannedTerms(data.Path().string());
    EXPECT_EQ(load.file, SellerTermsFile::Read) << file.name;
    // 顶级 comes from the defaults while the seller's line removes 最佳.
    EXPECT_EQ(TermsIn(*load.terms, "爆款 最佳 顶级"), (std::vector<std::string>{"爆款", "顶级"})) << file.name;
  }
}

TEST(BannedTerms, WithoutTheSellersFileTheProgramsListApplies) {
  testing::ScratchFolder data;
  const BannedTermsLoad load = LoadBannedTerms(data.Path().string());
  EXPECT_EQ(load.file, SellerTermsFile::Missing);
  // Without the file, the load hands back the default finder object itself, as the pointer
  // comparison shows.
  EXPECT_EQ(load.terms.get(), &DefaultBannedTerms());
  // A folder in the file's place cannot be read: the defaults, and the caller is told.
  std::filesystem::create_directory(data.Path() / "banned_words.txt");
  const BannedTermsLoad unreadable = LoadBannedTerms(data.Path().string());
  EXPECT_EQ(unreadable.file, SellerTermsFile::Unreadable);
  // The unreadable case still gives a finder that reports the default term 最佳.
  EXPECT_EQ(TermsIn(*unreadable.terms, "最佳"), std::vector<std::string>{"最佳"});
}

TEST(BannedTerms, ARunSeesTheSellersEditsAndBuildsOnlyOnChange) {
  testing::ScratchFolder data;
  BannedTermsSource source(data.Path().string());
  const auto before = source.Current();
  EXPECT_TRUE(TermsIn(*before, "爆款").empty());
  // A second Current() with no change in the folder returns the same finder object.
  EXPECT_EQ(source.Current(), before);
  WriteFile(data.Path() / "banned_words.txt", text::Utf8ToGbk("爆款\n"));
  // Writing the file makes the next Current() see the new term without a new source.
  const auto after = source.Current();
  EXPECT_EQ(TermsIn(*after, "爆款"), std::vector<std::string>{"爆款"});
  EXPECT_EQ(source.Current(), after);
}

}  // namespace
}  // namespace vendral::package
