#include "run/item_worker.h"

#include "item/basic_fields.h"
#include "item/descriptions.h"
#include "item/log_text.h"
#include "item/seller_rules.h"
#include "item/sku_list.h"
#include "item/widened_page.h"
#include "package/csv_layout.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::run {

using namespace text::literals;

ItemWorker::ItemWorker(int workerIndex, const ItemWorkerEnvironment& environment,
                       std::unique_ptr<item::ItemFetcher> fetcher)
    : workerIndex_(workerIndex),
      worker_(item::WorkerLabel(workerIndex)),
      environment_(environment),
      fetcher_(std::move(fetcher)) {}

void ItemWorker::Log(const std::string& message) {
  environment_.shell.AppendLog(text::LogTime(environment_.clock.Now()) + message + "\r\n");
}

// Names the parts of an item whose requests still failed after their tries: the fetcher counts
// such requests, and each step compares the count before and after it.
class FailedParts {
 public:
  FailedParts(const item::ItemFetcher& fetcher, const item::PictureDownloader& pictures)
      : fetcher_(fetcher), pictures_(pictures), seen_(Count()) {}
  void After(const std::string& part) {
    const int now = Count();
    if (now > seen_) names.push_back(part);
    seen_ = now;
  }
  std::vector<std::string> names;

 private:
  int Count() const { return fetcher_.FailedRequests() + pictures_.FailedPictures(); }

  const item::ItemFetcher& fetcher_;
  const item::PictureDownloader& pictures_;
  int seen_;
};

ItemOutcome ItemWorker::ProcessItem(int rowIndex, RunState& run) {
  progress_ = item::ItemOfTotal(rowIndex + 1, run.totalItems);
  item_ = package::ItemRecord{};
  fetcher_->FollowRun(run.gate);
  const item::Credential credential = NextCredential();

  // The row as it was when the run started: the list is locked during a run.
  const collect::ItemRow& row = run.rows[static_cast<size_t>(rowIndex)];
  item_.itemId = row.id;
  item_.itemName = row.name;
  Log(worker_ + "  开始下载 第："_gbk + progress_ + " 个宝贝:"_gbk + item_.itemName);
  FailedParts failed(*fetcher_, pictures_);
  pictures_.StartItem();
  const ItemOutcome stopped;

  // The item data (open platform, proxy or page, by configuration) decides mall or not.
  item_.itemPage =
      text::ReplaceZeroBytes(fetcher_->FetchItemData(item_.itemId, credential.appKey, credential.appSecret));
  item_.isMall = item::IsMallPage(item_.itemPage);
  failed.After("基本信息"_gbk);
  if (!run.gate.Pass()) return stopped;
  Log(worker_ + "  开始获取 第："_gbk + progress_ + " 个宝贝   基本信息！"_gbk);
  item_.title = item::ParseTitle(item_.itemPage);
  item_.cid = item::ParseCid(item_.itemPage);
  // The category, SKU and picture steps search the page with patterns: it is widened once for all.
  item::WidenedPage page(item_.itemPage);
  if (!FetchProperties(page, failed, run)) return stopped;

  // The page's options are read at this moment, saved or not.
  const WorkerSettings settings = environment_.settings();
  if (settings.page.removeSalesProperties) item_.skuProps.clear();
  if (settings.page.removeSalesPropertyAliases) item_.propAlias.clear();
  Log(worker_ + "  获取成功 第："_gbk + progress_ + " 个宝贝   基本信息！"_gbk);

  // The desktop and wireless description texts.
  Log(worker_ + "  开始获取 第："_gbk + progress_ + "  个宝贝   描述信息！"_gbk);
  item::FetchDescriptionTexts(item_, *fetcher_, scratchRegex_, environment_.endpoints.mobileDetailHost);
  Log(worker_ + "  成功获取 第："_gbk + progress_ + "  个宝贝   描述信息！"_gbk);
  item::NormaliseDescription(item_);
  failed.After("描述"_gbk);
  if (!run.gate.Pass()) return stopped;

  if (std::optional<ItemOutcome> ended = DownloadPictures(page, settings.mirrors, rowIndex, failed, run)) return *ended;

  // Only an item with a title gives a row.
  ItemOutcome outcome;
  outcome.failedParts = std::move(failed.names);
  if (item_.title.empty()) return outcome;
  return MakeRow(std::move(outcome), run);
}

item::Credential ItemWorker::NextCredential() {
  // Each worker walks the credential list from its first pair, one pair per item.
  const auto& credentials = environment_.credentials;
  if (credentials.empty()) return {};
  if (credentialCursor_ >= credentials.size()) credentialCursor_ = 0;
  ++credentialCursor_;
  return credentials[credentialCursor_ - 1];
}

bool ItemWorker::FetchProperties(item::WidenedPage& page, FailedParts& failed, RunState& run) {
  const auto& endpoints = environment_.endpoints;
  // The mobile detail answer (UTF-8) gives the item's properties text.
  const std::string mobileDetail = text::ReplaceZeroBytes(text::Utf8ToGbk(
      fetcher_->Get("http://" + endpoints.mobileDetailHost + "/cache/wdetail/5.0/?id=" + item_.itemId)));
  item_.propsText = item::BuildPropsText(mobileDetail, regex_);
  failed.After("宝贝属性"_gbk);
  if (!run.gate.Pass()) return false;

  // Food-safety fields come from the properties; category properties from the property tool.
  item::ExtractFoodParams(item_);
  const std::string propsToolAnswer = environment_.propsCache.Answer(
      item_.cid, endpoints.toolsHost, [this](const std::string& address) { return fetcher_->Get(address); });
  item::ResolveCategoryProps(item_, propsToolAnswer, page, regex_);
  failed.After("类目属性"_gbk);
  if (!run.gate.Pass()) return false;

  // Sales-property combinations, then price, quantity and location from the stock answer.
  const std::string stockAnswer =
      item::BuildSkuList(item_, page, regex_, stockRegex_, *fetcher_, endpoints.itemPageHost, endpoints.stockHost);
  item::FillPriceQuantityLocation(item_, stockAnswer);
  item_.skuProps += ";";
  failed.After("销售属性和库存"_gbk);
  return run.gate.Pass();
}

std::optional<ItemOutcome> ItemWorker::DownloadPictures(item::WidenedPage& page, const run::SettingsMirrors& mirrors,
                                                        int rowIndex, FailedParts& failed, RunState& run) {
  // Description pictures first (they rewrite the descriptions), then main and SKU pictures.
  item::PictureContext pictures{
      *fetcher_,
      environment_.files,
      environment_.clock,
      [this](const std::string& message) { Log(message); },
      run.ImageFolder(),
      workerIndex_,
      rowIndex + 1,
      run.totalItems,
      mirrors.pictureDownload,
      mirrors.pictureFailure,
      run.layout,
      [this] { return environment_.settings().page.layout == package::PackageLayout::Version4; },
      [&run] { return run.gate.Pass(); }};
  // A picture the disk refused stops the item here; the run stops with it. A stop at a step
  // boundary ends it with no outcome but the stop.
  const auto ended = [this]() -> std::optional<ItemOutcome> {
    ItemOutcome outcome;
    outcome.storageFailure = pictures_.StorageFailure();
    return outcome;
  };
  if (mirrors.pictureDownload != package::PictureDownload::None) pictures_.DownloadDescriptionPictures(item_, pictures);
  if (pictures_.StorageFailure()) return ended();
  failed.After("描述图片"_gbk);
  if (!run.gate.Pass()) return ended();
  pictures_.DownloadMainPictures(item_, page, pictures);
  if (pictures_.StorageFailure()) return ended();
  failed.After("主图"_gbk);
  if (!run.gate.Pass()) return ended();
  pictures_.DownloadSkuPictures(item_, page, pictures);
  if (pictures_.StorageFailure()) return ended();
  failed.After("销售属性图片"_gbk);
  if (!run.gate.Pass()) return ended();
  return std::nullopt;
}

ItemOutcome ItemWorker::MakeRow(ItemOutcome outcome, const RunState& run) {
  // The row is shaped by the seller's rules as they stand at this moment, in the run's layout.
  const item::SellerRules rules = environment_.settings().mirrors.rules;
  // A resumed run keeps the terms its first part was judged by.
  const std::shared_ptr<const text::TermFinder> terms = !rules.titleDropTerms      ? nullptr
                                                        : run.bannedTerms          ? run.bannedTerms
                                                        : environment_.bannedTerms ? environment_.bannedTerms()
                                                                                   : nullptr;
  const item::RulesOutcome applied =
      terms ? item::ApplySellerRules(rules, item_, *terms) : item::ApplySellerRules(rules, item_);
  if (applied.refusedPrice) {
    // A row the marketplace would refuse is not written: the item fails and stays in the list.
    Log(worker_ + "  第："_gbk + progress_ + " 个宝贝 价格规则算出的价格 "_gbk + *applied.refusedPrice +
        " 低于0.01，不生成：("_gbk + item::PriceRulesText(rules) + ") "_gbk + item_.itemName);
    return outcome;
  }
  if (!applied.droppedTerms.empty()) {
    std::string names;
    for (const std::string& term : applied.droppedTerms) names += (names.empty() ? "" : "、"_gbk) + term;
    Log(worker_ + "  第："_gbk + progress_ + " 个宝贝 标题去掉了极限词："_gbk + names + " "_gbk + item_.itemName);
  }
  outcome.row = package::BuildPackageRow(item_, run.layout, environment_.endpoints.mallItemPageHost);
  outcome.pictureFiles = pictures_.StoredFiles();
  return outcome;
}

}  // namespace vendral::run
