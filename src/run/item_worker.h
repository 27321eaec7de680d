#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "item/category_props.h"
#include "item/credential.h"
#include "item/item_fetcher.h"
#include "item/pictures.h"
#include "item/widened_page.h"
#include "net/endpoint_settings.h"
#include "package/item_record.h"
#include "run/run_control.h"
#include "run/run_settings.h"
#include "run/run_shell.h"
#include "text/file_store.h"
#include "text/local_time.h"
#include "text/regex_pattern.h"
#include "text/term_finder.h"

namespace vendral::run {

// Settings a worker reads at the moment it needs them (the page may be saved during a run).
using WorkerSettings = SettingsSnapshot;

// What every worker shares, read-only during a run.
struct ItemWorkerEnvironment {
  RunShell& shell;
  const text::LocalClock& clock;
  const net::EndpointSettings& endpoints;
  const std::vector<item::Credential>& credentials;
  std::function<WorkerSettings()> settings;
  const item::CategoryPropsCache& propsCache;
  text::FileStore& files;  // where the pictures are written
  // The banned terms the title rule takes out, as the data folder holds them now; none: the
  // program's own list.
  std::function<std::shared_ptr<const text::TermFinder>()> bannedTerms{};
};

class FailedParts;

// The item worker of one thread: downloads one claimed item, fills its record and builds its row.
class ItemWorker final : public ItemProcessor {
 public:
  ItemWorker(int workerIndex, const ItemWorkerEnvironment& environment, std::unique_ptr<item::ItemFetcher> fetcher);
  ItemOutcome ProcessItem(int rowIndex, RunState& run) override;

 private:
  void Log(const std::string& message);
  item::Credential NextCredential();
  // The steps between the item data and the descriptions; false when the run stopped between two.
  bool FetchProperties(item::WidenedPage& page, FailedParts& failed, RunState& run);
  // The three picture steps; an outcome when the item ends in them (a stop, or the disk refused).
  std::optional<ItemOutcome> DownloadPictures(item::WidenedPage& page, const SettingsMirrors& mirrors, int rowIndex,
                                              FailedParts& failed, RunState& run);
  ItemOutcome MakeRow(ItemOutcome outcome, const RunState& run);

  int workerIndex_;
  std::string worker_;    // "线程：N", in every line the worker logs
  std::string progress_;  // "k/total" of the item in hand
  const ItemWorkerEnvironment& environment_;
  std::unique_ptr<item::ItemFetcher> fetcher_;
  size_t credentialCursor_ = 0;  // 1-based once used; 0 before the first item
  text::RegexPattern regex_;
  text::RegexPattern stockRegex_;
  text::RegexPattern scratchRegex_;
  item::PictureDownloader pictures_;
  package::ItemRecord item_;
};

}  // namespace vendral::run
