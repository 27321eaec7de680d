#include "package/item_worker.h"

#include "package/basic_fields.h"
#include "package/csv_layout.h"
#include "package/descriptions.h"
#include "package/sku_list.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::package {

using namespace text::literals;

ItemWorker::ItemWorker(int workerIndex, const ItemWorkerEnvironment& environment, std::unique_ptr<ItemFetcher> fetcher)
    : workerIndex_(workerIndex), environment_(environment), fetcher_(std::move(fetcher)) {}

void ItemWorker::Log(const std::string& message) {
  environment_.shell.AppendLog(text::LogTime(environment_.clock.Now()) + message + "\r\n");
}

std::optional<std::string> ItemWorker::ProcessItem(int rowIndex, RunState& run) {
  const auto& credentials = environment_.credentials;
  const auto& endpoints = environment_.endpoints;
  const std::string worker = std::to_string(workerIndex_);
  const std::string progress = std::to_string(rowIndex + 1) + "/" + std::to_string(run.totalItems);
  item_ = ItemRecord{};
  fetcher_->FollowCancel(run.gate.CancelSignal());

  // 1. Each worker walks the credential list from its first pair, one pair per item.
  if (credentialCursor_ >= credentials.size()) credentialCursor_ = 0;
  ++credentialCursor_;
  const app::Credential credential = credentials.empty() ? app::Credential{} : credentials[credentialCursor_ - 1];

  // 2.
  const collect::ItemRow& row = run.rows[static_cast<size_t>(rowIndex)];
  item_.itemId = row.id;
  item_.itemName = row.name;
  Log("线程："_gbk + worker + "  开始下载 第："_gbk + progress + " 个宝贝:"_gbk + item_.itemName);

  // 3-6.
  item_.itemPage = text::ReplaceZeroBytes(fetcher_->FetchItemData(item_.itemId, credential.appKey, credential.appSecret));
  item_.isMall = IsMallPage(item_.itemPage);
  if (!run.gate.Pass()) return std::nullopt;
  Log("线程："_gbk + worker + "  开始获取 第："_gbk + progress + " 个宝贝   基本信息！"_gbk);
  item_.title = ParseTitle(item_.itemPage);
  item_.cid = ParseCid(item_.itemPage);

  // 7. The mobile detail answer is UTF-8.
  const std::string mobileDetail = text::ReplaceZeroBytes(
      text::Utf8ToGbk(fetcher_->Get("http://" + endpoints.mobileDetailHost + "/cache/wdetail/5.0/?id=" + item_.itemId)));
  item_.propsText = BuildPropsText(mobileDetail, regex_);
  if (!run.gate.Pass()) return std::nullopt;

  // 8, 9.
  ExtractFoodParams(item_);
  const std::string propsToolAnswer = environment_.propsCache.Answer(
      item_.cid, endpoints.toolsHost, [this](const std::string& address) { return fetcher_->Get(address); });
  ResolveCategoryProps(item_, propsToolAnswer, regex_);
  if (!run.gate.Pass()) return std::nullopt;

  // 10.
  const std::string stockAnswer =
      BuildSkuList(item_, regex_, stockRegex_, *fetcher_, endpoints.itemPageHost, endpoints.stockHost);
  FillPriceQuantityLocation(item_, stockAnswer);
  item_.skuProps += ";";
  if (!run.gate.Pass()) return std::nullopt;

  // 11. The page's options are read at this moment, saved or not.
  const WorkerSettings settings = environment_.settings();
  if (settings.page.removeSalesProperties) item_.skuProps.clear();
  if (settings.page.removeSalesPropertyAliases) item_.propAlias.clear();
  Log("线程："_gbk + worker + "  获取成功 第："_gbk + progress + " 个宝贝   基本信息！"_gbk);

  // 13.
  Log("线程："_gbk + worker + "  开始获取 第："_gbk + progress + "  个宝贝   描述信息！"_gbk);
  FetchDescriptionTexts(item_, *fetcher_, scratchRegex_, endpoints.mobileDetailHost);
  Log("线程："_gbk + worker + "  成功获取 第："_gbk + progress + "  个宝贝   描述信息！"_gbk);
  NormaliseDescription(item_);
  if (!run.gate.Pass()) return std::nullopt;

  // 14, 15.
  PictureContext pictures{*fetcher_,
                          environment_.clock,
                          [this](const std::string& message) { Log(message); },
                          run.ImageFolder(),
                          workerIndex_,
                          rowIndex + 1,
                          run.totalItems,
                          settings.mirrors.pictureDownloadMode,
                          settings.mirrors.pictureFailureMode,
                          settings.mirrors.packageVersion,
                          [this] { return environment_.settings().page.version4; },
                          [&run] { return run.gate.Pass(); }};
  if (settings.mirrors.pictureDownloadMode != 0) pictures_.DownloadDescriptionPictures(item_, pictures);
  if (!run.gate.Pass()) return std::nullopt;
  pictures_.DownloadMainPictures(item_, pictures);
  if (!run.gate.Pass()) return std::nullopt;
  pictures_.DownloadSkuPictures(item_, pictures);
  if (!run.gate.Pass()) return std::nullopt;

  // 16. The version is read at this moment.
  if (item_.title.empty()) return std::nullopt;
  return BuildPackageRow(item_, environment_.settings().mirrors.packageVersion, endpoints.mallItemPageHost);
}

}  // namespace vendral::package
