#include "package/package_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "package/banned_terms.h"
#include "package/csv_layout.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::package {
namespace {

using namespace text::literals;

// An item the marketplace takes as it is: every check passes.
ItemRecord GoodItem() {
  ItemRecord item;
  item.itemId = "42";
  item.title = "纯棉短袖T恤"_gbk;
  item.cid = "50000436";
  item.price = "11.00";
  item.num = "7";
  item.skuProps = "10.00:3::1627207:28320;12.00:4::1627207:28341;;";
  item.description = "<p>棉</p>"_gbk;
  item.picture = "aaa:1:0:|;bbb:2:0:1627207:28320|;";
  return item;
}

std::string Package(const ItemRecord& item, PackageLayout layout) {
  std::ostringstream out;
  WritePackage(out, BuildPackageRow(item, layout, "h"), layout);
  return out.str();
}

// The findings for a package's bytes against a picture folder given as sizes by file name.
std::vector<PackageFinding> Check(const std::string& bytes, const std::map<std::string, std::uintmax_t>& pictures,
                                  const text::TermFinder& terms = DefaultBannedTerms()) {
  const auto table = ReadPackage(bytes);
  if (!table) return {};
  return CheckPackage(
      *table,
      [&](const std::string& name) -> std::optional<std::uintmax_t> {
        const auto at = pictures.find(name);
        return at == pictures.end() ? std::nullopt : std::optional(at->second);
      },
      terms);
}

const std::map<std::string, std::uintmax_t> kPictures = {{"aaa.tbi", 1000}, {"bbb.tbi", 1000}};

TEST(PackageCheck, OneFindingPerFaultInEveryLayout) {
  const std::uintmax_t threeMegabytes = 3 * 1024 * 1024;
  const struct {
    const char* name;
    void (*spoil)(ItemRecord&);
    std::map<std::string, std::uintmax_t> pictures;
    std::optional<FindingKind> kind;  // none: the row passes
    FindingSeverity severity;
  } cases[] = {
      {"a good item", [](ItemRecord&) {}, kPictures, std::nullopt, FindingSeverity::Error},
      {"title of 60 bytes", [](ItemRecord& item) { item.title = std::string(58, 'a') + "长"_gbk; }, kPictures,
       std::nullopt, FindingSeverity::Error},
      {"title of 61 bytes", [](ItemRecord& item) { item.title = std::string(59, 'a') + "长"_gbk; }, kPictures,
       FindingKind::TitleTooLong, FindingSeverity::Error},
      {"price not a number", [](ItemRecord& item) { item.price = "10.00-abc"; }, kPictures,
       FindingKind::PriceUnreadable, FindingSeverity::Error},
      // A range, as the rules reprice it bound by bound, is read bound by bound.
      {"price range", [](ItemRecord& item) { item.price = "10.00-12.00"; }, kPictures, std::nullopt,
       FindingSeverity::Error},
      {"price range ending at zero",
       [](ItemRecord& item) {
         item.price = "0-12.00";
         item.skuProps = ";";
       },
       kPictures, FindingKind::PriceTooLow, FindingSeverity::Warning},
      {"price range reaching past every combination's", [](ItemRecord& item) { item.price = "10.00-12.50"; }, kPictures,
       FindingKind::PriceOutsideSkuRange, FindingSeverity::Warning},
      {"a banned term in the title", [](ItemRecord& item) { item.title = "纯棉最佳T恤"_gbk; }, kPictures,
       FindingKind::BannedTerm, FindingSeverity::Warning},
      {"a banned term in the description's text",
       [](ItemRecord& item) { item.description = "<p>顶级</p><img src=\"http://img.example/a.jpg\">"_gbk; }, kPictures,
       FindingKind::BannedTerm, FindingSeverity::Warning},
      {"a banned term only in a picture's address",
       [](ItemRecord& item) { item.description = "<p>棉</p><img src=\"http://img.example/顶级.jpg\">"_gbk; }, kPictures,
       std::nullopt, FindingSeverity::Error},
      {"negative price",
       [](ItemRecord& item) {
         item.price = "-1";
         item.skuProps = ";";
       },
       kPictures, FindingKind::PriceTooLow, FindingSeverity::Error},
      {"zero price",
       [](ItemRecord& item) {
         item.price = "0";
         item.skuProps = ";";
       },
       kPictures, FindingKind::PriceTooLow, FindingSeverity::Warning},
      {"price above 100000000",
       [](ItemRecord& item) {
         item.price = "100000000.01";
         item.skuProps = ";";
       },
       kPictures, FindingKind::PriceTooHigh, FindingSeverity::Error},
      {"price above 99999999",
       [](ItemRecord& item) {
         item.price = "99999999.50";
         item.skuProps = ";";
       },
       kPictures, FindingKind::PriceTooHigh, FindingSeverity::Warning},
      {"quantity not a whole number", [](ItemRecord& item) { item.num = "7.5"; }, kPictures,
       FindingKind::QuantityUnreadable, FindingSeverity::Error},
      {"quantity above 999999",
       [](ItemRecord& item) {
         item.num = "1000000";
         item.skuProps = ";";
       },
       kPictures, FindingKind::QuantityTooHigh, FindingSeverity::Warning},
      {"quantity above 900000000",
       [](ItemRecord& item) {
         item.num = "900000001";
         item.skuProps = ";";
       },
       kPictures, FindingKind::QuantityTooHigh, FindingSeverity::Error},
      {"stocks that do not add up", [](ItemRecord& item) { item.num = "8"; }, kPictures, FindingKind::SkuStockSum,
       FindingSeverity::Warning},
      {"price above every combination's", [](ItemRecord& item) { item.price = "12.01"; }, kPictures,
       FindingKind::PriceOutsideSkuRange, FindingSeverity::Warning},
      {"picture missing", [](ItemRecord&) {}, {{"bbb.tbi", 1000}}, FindingKind::PictureMissing, FindingSeverity::Error},
      {"picture empty",
       [](ItemRecord&) {},
       {{"aaa.tbi", 0}, {"bbb.tbi", 1000}},
       FindingKind::PictureEmpty,
       FindingSeverity::Error},
      {"picture of 3 MB",
       [](ItemRecord&) {},
       {{"aaa.tbi", threeMegabytes}, {"bbb.tbi", 1000}},
       std::nullopt,
       FindingSeverity::Error},
      {"picture over 3 MB",
       [](ItemRecord&) {},
       {{"aaa.tbi", threeMegabytes + 1}, {"bbb.tbi", 1000}},
       FindingKind::PictureTooLarge,
       FindingSeverity::Error},
      {"picture name leading out of the folder", [](ItemRecord& item) { item.picture = "../aaa:1:0:|;"; }, kPictures,
       FindingKind::PictureMissing, FindingSeverity::Error},
      {"five main pictures and a sales-property one",
       [](ItemRecord& item) {
         item.picture = "aaa:1:0:|;aaa:1:1:|;aaa:1:2:|;aaa:1:3:|;aaa:1:4:|;bbb:2:0:1627207:28320|;";
       },
       kPictures, std::nullopt, FindingSeverity::Error},
      {"six main pictures",
       [](ItemRecord& item) { item.picture = "aaa:1:0:|;aaa:1:1:|;aaa:1:2:|;aaa:1:3:|;aaa:1:4:|;aaa:1:5:|;"; },
       kPictures, FindingKind::TooManyMainPictures, FindingSeverity::Warning},
      {"description of 24999 characters",
       [](ItemRecord& item) { item.description = std::string(24998, 'a') + "棉"_gbk; }, kPictures, std::nullopt,
       FindingSeverity::Error},
      {"description of 25000 characters",
       [](ItemRecord& item) { item.description = std::string(24999, 'a') + "棉"_gbk; }, kPictures,
       FindingKind::DescriptionTooLong, FindingSeverity::Error},
  };
  for (const PackageLayout layout : {PackageLayout::Version4, PackageLayout::Version5, PackageLayout::Version5Native}) {
    for (const auto& c : cases) {
      ItemRecord item = GoodItem();
      if (layout == PackageLayout::Version4) item.picture = "aaa:0:0:|;bbb:1:0:1627207:28320|;";
      c.spoil(item);
      const std::vector<PackageFinding> findings = Check(Package(item, layout), c.pictures);
      const std::string where = std::string(c.name) + " in layout " + std::to_string(static_cast<int>(layout));
      if (!c.kind) {
        EXPECT_TRUE(findings.empty()) << where << ": " << static_cast<int>(findings.at(0).kind);
        continue;
      }
      ASSERT_EQ(findings.size(), 1u) << where;
      EXPECT_EQ(findings[0].kind, *c.kind) << where;
      EXPECT_EQ(findings[0].severity, c.severity) << where;
      EXPECT_EQ(findings[0].row, 1) << where;
      EXPECT_EQ(findings[0].itemId, "42") << where;
    }
  }
}

TEST(PackageCheck, FindingsCarryTheirParticulars) {
  ItemRecord item = GoodItem();
  item.title = std::string(64, 'a');
  item.price = "9.50";
  item.num = "9";
  const auto findings = Check(Package(item, PackageLayout::Version5), kPictures);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].kind, FindingKind::TitleTooLong);
  EXPECT_EQ(findings[0].count, 64);
  EXPECT_EQ(findings[0].limit, 60);
  EXPECT_EQ(findings[1].kind, FindingKind::SkuStockSum);
  EXPECT_EQ(findings[1].count, 7);
  EXPECT_EQ(findings[1].limit, 9);
  EXPECT_EQ(findings[2].kind, FindingKind::PriceOutsideSkuRange);
  EXPECT_EQ(findings[2].low, "10.00");
  EXPECT_EQ(findings[2].high, "12.00");
}

TEST(PackageCheck, EachBannedTermOnceAFieldWithItsFieldAndTerm) {
  ItemRecord item = GoodItem();
  item.title = "最佳 纯棉 最佳 T恤 第一"_gbk;
  item.description = "<p>最<b>佳</b>的</p><p>第一次</p>"_gbk;
  const auto findings = Check(Package(item, PackageLayout::Version5), kPictures);
  std::vector<std::string> seen;
  for (const PackageFinding& finding : findings) {
    EXPECT_EQ(finding.kind, FindingKind::BannedTerm);
    EXPECT_EQ(finding.severity, FindingSeverity::Warning);
    EXPECT_EQ(finding.itemId, "42");
    seen.push_back(finding.field + ":" + text::GbkToUtf8(finding.subject));
  }
  // "第一次" is an innocent word of the program's list.
  EXPECT_EQ(seen, (std::vector<std::string>{"title:最佳", "title:第一", "description:最佳"}));
  EXPECT_TRUE(Check(Package(item, PackageLayout::Version5), kPictures, text::TermFinder()).empty());
}

// A row whose values shifted says nothing more than that; the rows around it are checked as usual.
TEST(PackageCheck, ShiftedAndBrokenRows) {
  const std::string header = "version 1.00" + std::string(47, ',') + "\r\n";
  std::string good = Package(GoodItem(), PackageLayout::Version5);
  const std::string row = good.substr(good.find("\r\n", good.find("\r\n", header.size()) + 2) + 2);
  const std::string shortRow = row.substr(0, row.rfind(',')) + "\r\n";
  const std::string openQuote = row.substr(0, row.size() - 2) + ",\"x\r\n";
  const auto findings = Check(good + shortRow + row + openQuote, kPictures);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].row, 2);
  EXPECT_EQ(findings[0].kind, FindingKind::FieldCount);
  EXPECT_EQ(findings[0].count, 48);
  EXPECT_EQ(findings[0].limit, 49);
  EXPECT_EQ(findings[1].row, 4);
  EXPECT_EQ(findings[1].kind, FindingKind::BrokenQuoting);
  EXPECT_EQ(findings[2].kind, FindingKind::FieldCount);
  EXPECT_EQ(findings[2].count, 50);
}

TEST(PackageCheck, FileWithItsPictureFolder) {
  vendral::testing::ScratchFolder scratch;
  const auto path = scratch.Path() / "shop.v2.csv";
  std::ofstream(path, std::ios::binary) << Package(GoodItem(), PackageLayout::Version5Native);
  std::filesystem::create_directories(scratch.Path() / "shop.v2");
  std::ofstream(scratch.Path() / "shop.v2" / "aaa.tbi", std::ios::binary) << "jpeg";
  PackageCheckReport report = CheckPackageFile(path.string());
  EXPECT_EQ(report.problem, PackageCheckProblem::None);
  EXPECT_EQ(report.rows, 1);
  ASSERT_EQ(report.errors, 1);
  EXPECT_EQ(report.findings[0].subject, "bbb.tbi");

  EXPECT_EQ(CheckPackageFile((scratch.Path() / "none.csv").string()).problem, PackageCheckProblem::Unreadable);
  std::ofstream(scratch.Path() / "list.txt", std::ios::binary) << "a||1||2||x\r\n";
  EXPECT_EQ(CheckPackageFile((scratch.Path() / "list.txt").string()).problem, PackageCheckProblem::NotAPackage);
}

}  // namespace
}  // namespace vendral::package
