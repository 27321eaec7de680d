#include "package/package_check.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "package/banned_terms.h"
#include "package/exact_decimal.h"
#include "package/sku_props.h"
#include "text/gbk_codec.h"
#include "text/utf8_path.h"
#include "text/visible_text.h"
#include "text/whole_file.h"

namespace vendral::package {
namespace {

// The marketplace's listing limits. Sources: the open platform's parameters for publishing an item,
// taobao.item.add, taobao.item.update, taobao.item.price.update and taobao.item.img.upload (read in
// the generated SDK github.com/bububa/opentaobao, model/product/TaobaoItemAddAPIRequest.go and its
// neighbours, commit 22cc4846), and the title rule of the publishing schema (alibaba.item.edit.schema.get,
// field "title": maxLengthRule unit="byte" value="60", "最多允许输入30个汉字(60字符)"). Where the sources
// disagree, or say the limit depends on the seller, the stricter value gives a warning and only the
// documented outer bound an error.

// Title: 60 bytes, 30 Chinese characters (schema title rule; taobao.item.add "不能超过30字符",
// taobao.item.price.update "不能超过60字符"). Error.
constexpr std::int64_t kTitleMostBytes = 60;

// Description: "字数要大于5个字符，小于25000个字符" (taobao.item.add, desc): 25000 characters or more are
// refused. Error.
constexpr std::int64_t kDescriptionFirstRefused = 25000;

// Price: "取值范围:0-100000000;精确到2位小数" (taobao.item.add, price). Outside it an error; below 0.01
// (a zero price) or above 99999999 a warning, the bounds the sellers' tools keep to.
constexpr ExactDecimal kPriceLowest{0, 0};
constexpr ExactDecimal kPriceHighest{100000000, 0};
constexpr ExactDecimal kPriceUsualLowest{1, 2};
constexpr ExactDecimal kPriceUsualHighest{99999999, 0};

// Quantity: "取值范围:0-900000000的整数" (taobao.item.add, num, today) but "0-999999" (taobao.item.price.update
// and the older item.add): above 900000000 an error, above 999999 a warning.
constexpr std::int64_t kQuantityHighest = 900000000;
constexpr std::int64_t kQuantityUsualHighest = 999999;

// Main pictures: "商品图片有数量和大小上的限制，根据卖家享有的服务…数量限制不同" (taobao.item.img.upload):
// five for a seller without the picture service, more with it. Warning.
constexpr std::int64_t kMainPicturesUsualMost = 5;

// A picture: "类型:JPG;最大:3M" (taobao.item.img.upload, image; taobao.item.add "最大长度:3M"). Error.
constexpr std::int64_t kPictureMostBytes = 3 * 1024 * 1024;

// Quantity and sales-property stocks: "且需要等于Sku所有数量的和" (taobao.item.add, num), and the price
// "要位于sku的价格区间之中" (taobao.item.add): warnings, as the listing tool recomputes both from the
// sales properties on import; the seller should still know.

class RowChecker {
 public:
  RowChecker(const PackageTable& table, const PictureFileSize& pictureSize, const text::TermFinder& bannedTerms,
             std::vector<PackageFinding>& findings)
      : table_(table), pictureSize_(pictureSize), bannedTerms_(bannedTerms), findings_(findings) {}

  void Check(const PackageRecord& record, int row) {
    row_ = row;
    record_ = &record;
    itemId_ = Value("num_id");
    const size_t width = table_.keys.empty() ? table_.names.size() : table_.keys.size();
    if (record.brokenQuoting) Add(FindingSeverity::Error, FindingKind::BrokenQuoting);
    if (record.values.size() != width) {
      // The columns may have shifted: what stands in them says nothing.
      Add(FindingSeverity::Error, FindingKind::FieldCount, {}, static_cast<std::int64_t>(record.values.size()),
          static_cast<std::int64_t>(width));
      return;
    }
    CheckTitle();
    const auto price = CheckPrice();
    const auto quantity = CheckQuantity();
    CheckCombinations(price, quantity);
    CheckPictures();
    CheckDescription();
    CheckTerms("title", Value("title"));
    CheckTerms("description", text::VisibleHtmlText(Value("description")));
  }

 private:
  std::string Value(std::string_view key) const {
    const auto column = table_.Column(key);
    return column && *column < record_->values.size() ? record_->values[*column] : std::string();
  }

  PackageFinding& Add(FindingSeverity severity, FindingKind kind, std::string subject = {}, std::int64_t count = 0,
                      std::int64_t limit = 0) {
    findings_.push_back({row_, itemId_, severity, kind, std::move(subject), count, limit, {}, {}, {}});
    return findings_.back();
  }

  void CheckTitle() {
    const auto bytes = static_cast<std::int64_t>(Value("title").size());
    if (bytes > kTitleMostBytes) Add(FindingSeverity::Error, FindingKind::TitleTooLong, {}, bytes, kTitleMostBytes);
  }

  // The price, or both bounds of a range ("39.00-59.00", as the rules reprice it bound by bound),
  // each checked; none when it cannot be read.
  std::vector<ExactDecimal> CheckPrice() {
    const std::string text = Value("price");
    std::vector<ExactDecimal> bounds;
    // A range's dash follows a digit; a leading "-" is the sign of one price.
    const size_t dash = text.find('-', 1);
    const bool range = dash != std::string::npos && dash > 0 && text[dash - 1] >= '0' && text[dash - 1] <= '9';
    for (const std::string& bound :
         range ? std::vector{text.substr(0, dash), text.substr(dash + 1)} : std::vector{text}) {
      const auto price = ParseExactDecimal(bound, true, 12, 6);
      if (!price) {
        Add(FindingSeverity::Error, FindingKind::PriceUnreadable, text);
        return {};
      }
      bounds.push_back(*price);
    }
    for (const ExactDecimal& price : bounds) CheckPriceBound(price, range ? ExactText(price) : text);
    return bounds;
  }

  void CheckPriceBound(const ExactDecimal& price, const std::string& text) {
    if (CompareExact(price, kPriceLowest) < 0) {
      Add(FindingSeverity::Error, FindingKind::PriceTooLow, text).low = ExactText(kPriceLowest);
    } else if (CompareExact(price, kPriceUsualLowest) < 0) {
      Add(FindingSeverity::Warning, FindingKind::PriceTooLow, text).low = ExactText(kPriceUsualLowest);
    } else if (CompareExact(price, kPriceHighest) > 0) {
      Add(FindingSeverity::Error, FindingKind::PriceTooHigh, text).high = ExactText(kPriceHighest);
    } else if (CompareExact(price, kPriceUsualHighest) > 0) {
      Add(FindingSeverity::Warning, FindingKind::PriceTooHigh, text).high = ExactText(kPriceUsualHighest);
    }
  }

  std::optional<std::int64_t> CheckQuantity() {
    const std::string text = Value("num");
    const auto quantity = ParseExactDecimal(text, false, 12, 0);
    if (!quantity) {
      Add(FindingSeverity::Error, FindingKind::QuantityUnreadable, text);
      return std::nullopt;
    }
    if (quantity->units > kQuantityHighest) {
      Add(FindingSeverity::Error, FindingKind::QuantityTooHigh, text, quantity->units, kQuantityHighest);
    } else if (quantity->units > kQuantityUsualHighest) {
      Add(FindingSeverity::Warning, FindingKind::QuantityTooHigh, text, quantity->units, kQuantityUsualHighest);
    }
    return quantity->units;
  }

  void CheckCombinations(const std::vector<ExactDecimal>& prices, const std::optional<std::int64_t>& quantity) {
    const std::vector<SkuCombination> combinations = ReadSkuCombinations(Value("skuProps"));
    if (combinations.empty()) return;
    std::int64_t sum = 0;
    bool stocksRead = true;
    const SkuCombination* lowest = nullptr;
    const SkuCombination* highest = nullptr;
    std::optional<ExactDecimal> low;
    std::optional<ExactDecimal> high;
    bool pricesRead = true;
    for (const SkuCombination& combination : combinations) {
      const auto stock = ParseExactDecimal(combination.stock, false, 12, 0);
      stocksRead = stocksRead && stock.has_value();
      if (stock) sum += stock->units;
      const auto skuPrice = ParseExactDecimal(combination.price, false, 12, 6);
      pricesRead = pricesRead && skuPrice.has_value();
      if (!skuPrice) continue;
      if (!low || CompareExact(*skuPrice, *low) < 0) {
        low = skuPrice;
        lowest = &combination;
      }
      if (!high || CompareExact(*skuPrice, *high) > 0) {
        high = skuPrice;
        highest = &combination;
      }
    }
    if (stocksRead && quantity && sum != *quantity)
      Add(FindingSeverity::Warning, FindingKind::SkuStockSum, {}, sum, *quantity);
    const bool outside = std::any_of(prices.begin(), prices.end(), [&](const ExactDecimal& price) {
      return low && (CompareExact(price, *low) < 0 || CompareExact(price, *high) > 0);
    });
    if (pricesRead && outside) {
      PackageFinding& finding = Add(FindingSeverity::Warning, FindingKind::PriceOutsideSkuRange, Value("price"));
      finding.low = lowest->price;
      finding.high = highest->price;
    }
  }

  // The picture column: entries "name:type:position:|address;" for main pictures and
  // "name:type:0:pid:vid|address;" for sales-property pictures; each names the file name.tbi.
  void CheckPictures() {
    const std::string pictures = Value("picture");
    std::int64_t mainPictures = 0;
    std::set<std::string> seen;
    for (size_t start = 0; start < pictures.size();) {
      size_t end = pictures.find(';', start);
      if (end == std::string::npos) end = pictures.size();
      const std::string_view entry = std::string_view(pictures).substr(start, end - start);
      start = end + 1;
      const std::string_view reference = entry.substr(0, entry.find('|'));
      if (reference.empty()) continue;
      // A main picture has no property pair after its position ("name:1:0:"), a sales-property
      // picture has one ("name:2:0:1627207:28320").
      const auto colons = std::count(reference.begin(), reference.end(), ':');
      if (colons == 2 || (colons == 3 && reference.ends_with(':'))) ++mainPictures;
      const std::string name(reference.substr(0, reference.find(':')));
      if (name.empty() || !seen.insert(name).second) continue;
      CheckPictureFile(name + ".tbi");
    }
    if (mainPictures > kMainPicturesUsualMost)
      Add(FindingSeverity::Warning, FindingKind::TooManyMainPictures, {}, mainPictures, kMainPicturesUsualMost);
  }

  void CheckPictureFile(const std::string& fileName) {
    // A name that would lead out of the picture folder is never looked up.
    const bool leavesFolder = fileName.find_first_of("/\\") != std::string::npos || fileName.starts_with("..");
    const auto size = leavesFolder ? std::nullopt : pictureSize_(fileName);
    if (!size) {
      Add(FindingSeverity::Error, FindingKind::PictureMissing, fileName);
    } else if (*size == 0) {
      Add(FindingSeverity::Error, FindingKind::PictureEmpty, fileName);
    } else if (*size > static_cast<std::uintmax_t>(kPictureMostBytes)) {
      Add(FindingSeverity::Error, FindingKind::PictureTooLarge, fileName, static_cast<std::int64_t>(*size),
          kPictureMostBytes);
    }
  }

  void CheckDescription() {
    const std::string description = Value("description");
    std::int64_t characters = 0;
    for (size_t i = 0; i < description.size(); ++characters) i += text::GbkCharacterLength(description, i);
    if (characters >= kDescriptionFirstRefused)
      Add(FindingSeverity::Error, FindingKind::DescriptionTooLong, {}, characters, kDescriptionFirstRefused);
  }

  // Each banned term the text holds, once, in the order they first stand.
  void CheckTerms(const char* field, std::string_view text) {
    std::vector<size_t> reported;
    for (const text::TermMatch& match : bannedTerms_.FindAll(text)) {
      if (std::find(reported.begin(), reported.end(), match.term) != reported.end()) continue;
      reported.push_back(match.term);
      Add(FindingSeverity::Warning, FindingKind::BannedTerm, bannedTerms_.Terms()[match.term]).field = field;
    }
  }

  const PackageTable& table_;
  const PictureFileSize& pictureSize_;
  const text::TermFinder& bannedTerms_;
  std::vector<PackageFinding>& findings_;
  const PackageRecord* record_ = nullptr;
  int row_ = 0;
  std::string itemId_;
};

}  // namespace

std::vector<PackageFinding> CheckPackage(const PackageTable& table, const PictureFileSize& pictureSize,
                                         const text::TermFinder& bannedTerms) {
  std::vector<PackageFinding> findings;
  RowChecker checker(table, pictureSize, bannedTerms, findings);
  for (size_t i = 0; i < table.records.size(); ++i) checker.Check(table.records[i], static_cast<int>(i + 1));
  return findings;
}

PackageCheckReport CheckPackageFile(const std::string& path) {
  return CheckPackageFile(path, DefaultBannedTerms());
}

PackageCheckReport CheckPackageFile(const std::string& path, const text::TermFinder& bannedTerms) {
  namespace fs = std::filesystem;
  PackageCheckReport report;
  std::string bytes;
  if (!text::ReadWholeFile(path, bytes)) {
    report.problem = PackageCheckProblem::Unreadable;
    return report;
  }
  const std::optional<PackageTable> table = ReadPackage(bytes);
  if (!table) {
    report.problem = PackageCheckProblem::NotAPackage;
    return report;
  }
  const fs::path packageFile = text::PathFromUtf8(path);
  const fs::path pictureFolder = packageFile.parent_path() / packageFile.stem();
  report.findings = CheckPackage(
      *table,
      [&](const std::string& fileNameGbk) -> std::optional<std::uintmax_t> {
        std::error_code error;
        const std::uintmax_t size =
            fs::file_size(pictureFolder / text::PathFromUtf8(text::FileNameFromGbk(fileNameGbk)), error);
        if (error) return std::nullopt;
        return size;
      },
      bannedTerms);
  report.rows = static_cast<int>(table->records.size());
  for (const PackageFinding& finding : report.findings) {
    ++(finding.severity == FindingSeverity::Error ? report.errors : report.warnings);
  }
  return report;
}

}  // namespace vendral::package
