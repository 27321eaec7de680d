// Generates packages from the simulator's fixture items with the real clients, and compares the
// written CSV field by field with what the catalogue's items must give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli/cli_commands.h"
#include "marketsim/marketsim.h"
#include "package/package_check.h"
#include "support/csv_records.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"
#include "text/md5_text.h"

namespace vendral {
namespace {

namespace fs = std::filesystem;
using marketsim::fixture::kFood;
using marketsim::fixture::kHostile;
using marketsim::fixture::kMallFood;
using marketsim::fixture::kMallShirtWithSkus;
using marketsim::fixture::kPhoneModelSeries;
using marketsim::fixture::kPictures;
using marketsim::fixture::kShirtWithSkus;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class GeneratePackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_ / "sim");
    marketsim::SimOptions options;
    options.outDir = (scratch_ / "sim").string();
    options.items = 40;
    sim_ = std::make_unique<marketsim::MarketSim>(options);
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }
  void TearDown() override { sim_.reset(); }

  // Writes a list file of the items and runs generate; returns the exit status.
  int Generate(const std::vector<int64_t>& ids, const std::string& format, const std::string& optionsIni = "") {
    std::ofstream list(scratch_ / "list.txt", std::ios::binary | std::ios::trunc);
    for (int64_t id : ids) list << "item" << id << "||" << id << "||1||" << sim_->ItemAddress(id) << "\r\n";
    list.close();
    std::vector<std::string> args = {"generate",
                                     "--list",
                                     (scratch_ / "list.txt").string(),
                                     "--out",
                                     (scratch_ / ("pkg" + format + ".csv")).string(),
                                     "--format",
                                     format,
                                     "--endpoints",
                                     sim_->EndpointsFile(),
                                     "--credentials",
                                     sim_->CredentialsFile(),
                                     "--data-dir",
                                     (scratch_ / "data").string(),
                                     "--remaining",
                                     (scratch_ / "left.txt").string()};
    if (!optionsIni.empty()) {
      std::ofstream(scratch_ / "options.ini", std::ios::binary) << text::Utf8ToGbk(optionsIni);
      args.push_back("--options");
      args.push_back((scratch_ / "options.ini").string());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::RunCli(args, out, err);
    log_ = out.str();
    errors_ = err.str();
    if (status == 0) ExpectCheckPasses(format);
    return status;
  }

  // Every package the simulator's items give passes the check but for the errors a test expects;
  // generate printed the check's summary.
  void ExpectCheckPasses(const std::string& format) {
    const package::PackageCheckReport report =
        package::CheckPackageFile((scratch_ / ("pkg" + format + ".csv")).string());
    EXPECT_EQ(report.problem, package::PackageCheckProblem::None);
    for (const package::PackageFinding& finding : report.findings) {
      if (finding.severity != package::FindingSeverity::Error) continue;
      EXPECT_TRUE(expectedErrors_.contains({finding.itemId, finding.kind}))
          << "row " << finding.row << " item " << finding.itemId << " kind " << static_cast<int>(finding.kind);
    }
    EXPECT_NE(errors_.find("package check: "), std::string::npos) << errors_;
  }

  // Two fixture titles are longer than the marketplace's 60 bytes: the shirt's keeps "&amp;" as the
  // title rule leaves that entity (66 bytes), and the hostile item's is long on purpose.
  std::set<std::pair<std::string, package::FindingKind>> expectedErrors_ = {
      {std::to_string(kShirtWithSkus), package::FindingKind::TitleTooLong},
      {std::to_string(kHostile), package::FindingKind::TitleTooLong},
  };

  // The package's data rows by item id, each a map from the header key (5.x) or name (4.x) to value.
  std::map<std::string, std::map<std::string, std::string>> Rows(const std::string& format, size_t keyLine) {
    const auto records = testing::ParseCsv(text::GbkToUtf8(ReadFile(scratch_ / ("pkg" + format + ".csv"))));
    std::map<std::string, std::map<std::string, std::string>> rows;
    const auto& keys = records.at(keyLine);
    for (size_t r = keyLine + (format == "5" ? 2 : 1); r < records.size(); ++r) {
      EXPECT_EQ(records[r].size(), keys.size()) << "record " << r;
      std::map<std::string, std::string> row;
      for (size_t i = 0; i < keys.size() && i < records[r].size(); ++i) row[keys[i]] = records[r][i];
      rows[row.count("num_id") ? row["num_id"] : row["数字ID"]] = row;
    }
    return rows;
  }

  testing::ScratchFolder scratchFolder_;
  const fs::path& scratch_ = scratchFolder_.Path();
  std::unique_ptr<marketsim::MarketSim> sim_;
  std::string log_;
  std::string errors_;
};

struct Expected {
  int64_t id;
  const char* key;
  const char* value;
};

TEST_F(GeneratePackageTest, Version5PackageFieldByField) {
  const std::vector<int64_t> ids = {kShirtWithSkus, kMallShirtWithSkus, kFood, kMallFood, kPhoneModelSeries, kHostile};
  ASSERT_EQ(Generate(ids, "5"), 0) << errors_;
  auto rows = Rows("5", 1);
  ASSERT_EQ(rows.size(), ids.size());
  const Expected expected[] = {
      {kShirtWithSkus, "title", "云禾2015夏季新款纯棉短袖T恤 男士圆领宽松半袖体恤 情侣装&amp;亲子装"},
      {kShirtWithSkus, "cid", "50000436"},
      {kShirtWithSkus, "location_state", "浙江"},
      {kShirtWithSkus, "location_city", "杭州"},
      {kShirtWithSkus, "price", "75.00"},
      {kShirtWithSkus, "num", "1194"},
      {kShirtWithSkus, "inputPids", "13021751,"},
      {kShirtWithSkus, "inputValues", "YH-T2051,"},
      {kShirtWithSkus, "propAlias", "1627207:3232484:天空蓝;"},
      {kShirtWithSkus, "cateProps",
       "20000:3226292;13021751:573570674;122216562:3267959;149422948:3420001;20663:29541;122216586:29445;"
       "122216587:3267966;122216588:3267968;1627207:28320;1627207:28341;1627207:3232484;20509:28315;20509:28316;"
       "20509:28317;"},
      {kMallShirtWithSkus, "propAlias", "1627207:28337:雾霾蓝;"},
      {kMallShirtWithSkus, "price", "129.00"},
      {kFood, "skuProps", "17.17:93::122216348:3423505;16.53:174::122216348:3423502;15.90:208::122216348:3423501;;"},
      {kFood, "location_state", "上海"},
      {kFood, "location_city", "上海"},
      {kFood, "foodparame",
       "contact:0595-85712345;design_code:GB/T 22699;factory:福建香满食品有限公司;"
       "factory_site:福建省泉州市晋江市安海镇工业区;food_additive:见包装;mix:马铃薯、植物油、白砂糖、食用盐;period:"
       "180天;"
       "plan_storage:请置于阴凉干燥处;prd_license_no:QS3505 1201 0123;product_date_end:2015-03-01;"
       "product_date_start:2015-01-05;stock_date_end:2015-03-09;stock_date_start:2015-03-02;"
       "supplier:福建香满食品有限公司;"},
      {kMallFood, "location_state", "内蒙古"},
      {kMallFood, "location_city", "呼和浩特"},
      {kMallFood, "skuProps", ";"},
      {kMallFood, "foodparame",
       "contact:0579-82345678;design_code:SB/T 10631;factory:浙江果园食品有限公司;"
       "factory_site:浙江省金华市婺城区工业园;food_additive:无;mix:马铃薯全粉、蜂蜜、植物油;period:270天;"
       "plan_storage:常温保存;prd_license_no:QS3307 1201 0456;product_date_end:2015-02-28;"
       "product_date_start:2015-02-10;stock_date_end:2015-03-08;stock_date_start:2015-03-01;"
       "supplier:浙江果园食品有限公司;"},
      {kPhoneModelSeries, "inputPids", "20000,"},
      {kPhoneModelSeries, "inputValues", "Aurora/极光;系列;X系列;型号;X9 Pro,"},
      {kPhoneModelSeries, "cateProps",
       "20000:3422001;;;122216343:3422201;122276111:3422301;122216613:3422601;122216614:3422701;122216615:3422801;"
       "122216616:3422901;1627207:3422401;1627207:28330;12304035:3422501;12304035:3422502;"},
      {kHostile, "title",
       "Lianxin/联芯 韓版時尚 數據線 <快充> USB3.0/Type-C 編織·加長 Tom's &amp; Jerry’s 綠色 紅色 裝 2m"},
      {kHostile, "inputPids", ",,,122216634,20000,"},
      {kHostile, "inputValues", "说明书,数据线,通用,车载//家用,Lianxin/联芯;型号;LX-2000*Pro+,"},
      {kHostile, "propAlias", "1627207:28335:綠色;1627207:28326:紅色;"},
  };
  for (const auto& e : expected) EXPECT_EQ(rows[std::to_string(e.id)][e.key], e.value) << e.id << " " << e.key;

  for (auto& [id, row] : rows) {
    EXPECT_TRUE(row["wireless_desc"].starts_with("<wapDesc>")) << id;
    EXPECT_FALSE(row["subtitle"].empty()) << id;
    EXPECT_EQ(row["description"].find('\\'), std::string::npos) << id;
    EXPECT_EQ(row["description"].find("https://"), std::string::npos) << id;
    // Main pictures in the 5.x form, each a ".tbi" file beside the package.
    const std::string& pictures = row["picture"];
    ASSERT_FALSE(pictures.empty()) << id;
    EXPECT_NE(pictures.find(":1:0:|;"), std::string::npos) << id;
    EXPECT_TRUE(fs::exists(scratch_ / "pkg5" / (pictures.substr(0, 32) + ".tbi"))) << id;
  }
  EXPECT_NE(log_.find(" 文件写成功！"), std::string::npos);
  EXPECT_EQ(ReadFile(scratch_ / "left.txt"), "");  // every item succeeded: nothing stays in the list
}

TEST_F(GeneratePackageTest, Version4PackageColumnsAndCacheFetchedOnce) {
  ASSERT_EQ(Generate({kShirtWithSkus, kFood}, "4"), 0) << errors_;
  auto rows = Rows("4", 0);
  ASSERT_EQ(rows.size(), 2u);
  auto& shirt = rows[std::to_string(kShirtWithSkus)];
  EXPECT_EQ(shirt["新旧程度"], "0");
  EXPECT_EQ(shirt["销售属性别名"], "1627207:3232484:天空蓝;;");
  EXPECT_EQ(shirt["宝贝编号"], std::to_string(kShirtWithSkus));
  EXPECT_EQ(shirt["宝贝链接 "],
            "http://" + sim_->Hosts().main + "/item.htm?id=" + std::to_string(kShirtWithSkus) + "&");
  EXPECT_NE(shirt["新图片"].find(":0:0:|;"), std::string::npos);
  EXPECT_NE(shirt["新图片"].find(":0:1:|;"), std::string::npos);

  // Both items are T恤 and 膨化食品: one property-tool request each, and none on a second run.
  auto propsRequests = [&] {
    int count = 0;
    for (const auto& entry : sim_->RequestLog()) count += entry.route == "props" ? 1 : 0;
    return count;
  };
  EXPECT_EQ(propsRequests(), 2);
  EXPECT_TRUE(fs::exists(scratch_ / "data" / "options" / "50000436.txt"));
  ASSERT_EQ(Generate({kShirtWithSkus, kFood}, "4"), 0) << errors_;
  EXPECT_EQ(propsRequests(), 2);
}

TEST_F(GeneratePackageTest, DescriptionPicturesUnderModeTwoAndDeletePolicy) {
  const std::string options = "[DL_PIC]\ndownload=真\ntaobao_only=真\nfall=2\n";
  ASSERT_EQ(Generate({kPictures}, "5", options), 0) << errors_;
  auto rows = Rows("5", 1);
  const std::string& description = rows[std::to_string(kPictures)]["description"];
  // Addresses outside the marketplace's picture space stay; stored ones point at local files.
  EXPECT_NE(description.find("file://" + (scratch_ / "pkg5").string()), std::string::npos);
  EXPECT_NE(log_.find("非淘宝空间图片 已跳过"), std::string::npos);
  EXPECT_NE(log_.find("字节集为0 已经删除"), std::string::npos);
  bool anyStored = false;
  for (const auto& entry : fs::recursive_directory_iterator(scratch_ / "pkg5")) {
    if (!entry.is_regular_file()) continue;
    anyStored = anyStored || entry.path().extension() == ".png";
    // Nothing escapes the image folder.
    EXPECT_EQ(entry.path().string().rfind((scratch_ / "pkg5").string(), 0), 0u);
  }
  EXPECT_TRUE(anyStored);
}

TEST_F(GeneratePackageTest, FailedStockRequestKeepsCombinationsWithEmptyStock) {
  expectedErrors_.insert({std::to_string(kFood), package::FindingKind::QuantityUnreadable});  // no stock, no quantity
  marketsim::FaultSettings faults;
  faults.rate = 1.0;
  faults.kinds = {marketsim::FaultKind::kServerError};
  faults.routes = {"stock"};
  sim_->SetFaults(faults);
  ASSERT_EQ(Generate({kFood}, "5"), 0) << errors_;
  auto rows = Rows("5", 1);
  EXPECT_EQ(rows[std::to_string(kFood)]["skuProps"],
            "17.17:::122216348:3423505;16.53:::122216348:3423502;15.90:::122216348:3423501;;");
}

// The native layout carries the 5.x package's values for the same items, and in its own columns
// what a copied item carries there. Picture names hold the moment they were stored and the folder
// the package's name, so they are compared by form.
TEST_F(GeneratePackageTest, NativePackageHoldsTheVersion5Values) {
  const std::vector<int64_t> ids = {kShirtWithSkus, kMallShirtWithSkus, kFood, kMallFood, kPhoneModelSeries, kHostile};
  ASSERT_EQ(Generate(ids, "5"), 0) << errors_;
  ASSERT_EQ(Generate(ids, "5n"), 0) << errors_;
  const std::string nativeBytes = ReadFile(scratch_ / "pkg5n.csv");
  ASSERT_TRUE(nativeBytes.starts_with("\xFF\xFE"));
  const auto five = package::ReadPackage(ReadFile(scratch_ / "pkg5.csv"));
  const auto native = package::ReadPackage(nativeBytes);
  ASSERT_TRUE(five && native);
  ASSERT_EQ(native->layout, package::PackageLayout::Version5Native);
  ASSERT_EQ(native->records.size(), ids.size());
  const std::regex pictureName("[0-9a-f]{32}|pkg5n?");
  auto byId = [](const package::PackageTable& table) {
    std::map<std::string, const package::PackageRecord*> records;
    for (const auto& record : table.records) records[record.values.at(*table.Column("num_id"))] = &record;
    return records;
  };
  auto fiveRows = byId(*five);
  auto nativeRows = byId(*native);
  for (const int64_t id : ids) {
    const auto* fiveRow = fiveRows.at(std::to_string(id));
    const auto* nativeRow = nativeRows.at(std::to_string(id));
    ASSERT_EQ(nativeRow->values.size(), 67u);
    for (size_t i = 0; i < five->keys.size(); ++i) {
      const std::string& key = five->keys[i];
      const std::string nativeValue = nativeRow->values.at(*native->Column(key));
      EXPECT_EQ(std::regex_replace(nativeValue, pictureName, "N"),
                std::regex_replace(fiveRow->values[i], pictureName, "N"))
          << id << " " << key;
    }
  }
  auto nativeValue = [&](int64_t id, const char* key) {
    return text::GbkToUtf8(nativeRows.at(std::to_string(id))->values.at(*native->Column(key)));
  };
  EXPECT_EQ(nativeValue(kShirtWithSkus, "input_custom_cpv"), "13021751:573570674:YH-T2051");
  EXPECT_EQ(nativeValue(kFood, "sku_barcode"), ";;");
  EXPECT_EQ(nativeValue(kMallFood, "sku_barcode"), "");
  EXPECT_EQ(nativeValue(kPhoneModelSeries, "input_custom_cpv"), "") << "a brand with its model is no single value";
  EXPECT_EQ(nativeValue(kFood, "qualification"), "%7B%7D");
  EXPECT_TRUE(fs::exists(scratch_ / "pkg5n" / (nativeValue(kFood, "picture").substr(0, 32) + ".tbi")));
}

TEST_F(GeneratePackageTest, SellerRulesFromTheOptionsFile) {
  ASSERT_EQ(
      Generate({kFood}, "5", "[RULES]\nprice_factor=1.15\nprice_round=nine\nstock_fixed=10\ntitle_max_bytes=21\n"), 0)
      << errors_;
  auto row = Rows("5", 1)[std::to_string(kFood)];
  EXPECT_EQ(row["skuProps"], "19.90:10::122216348:3423505;19.90:10::122216348:3423502;18.90:10::122216348:3423501;;");
  EXPECT_EQ(row["num"], "30");
  EXPECT_LE(text::Utf8ToGbk(row["title"]).size(), 21u);
  EXPECT_FALSE(row["title"].empty());

  EXPECT_EQ(Generate({kFood}, "5", "[RULES]\nprice_add=x\n"), 2);
  EXPECT_NE(errors_.find("price_add"), std::string::npos) << errors_;
}

TEST_F(GeneratePackageTest, TooFewCredentialsStopBeforeAnyRequest) {
  std::ofstream(scratch_ / "one.txt") << "ABCDEFGH:0123456789abcdef0123456789abcdef";
  std::ofstream(scratch_ / "list.txt") << "a||1||1||x\r\n";
  std::ostringstream out, err;
  const int status =
      cli::RunCli({"generate", "--list", (scratch_ / "list.txt").string(), "--out", (scratch_ / "x.csv").string(),
                   "--credentials", (scratch_ / "one.txt").string(), "--endpoints", sim_->EndpointsFile()},
                  out, err);
  EXPECT_EQ(status, 3);
  EXPECT_NE(err.str().find("fewer than 2 usable key pairs (1) in " + (scratch_ / "one.txt").string()),
            std::string::npos)
      << err.str();
  EXPECT_FALSE(fs::exists(scratch_ / "x.csv"));
}

}  // namespace
}  // namespace vendral
