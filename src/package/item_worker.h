#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/endpoint_settings.h"
#include "package/category_props.h"
#include "package/credential.h"
#include "package/item_fetcher.h"
#include "package/item_record.h"
#include "package/package_settings.h"
#include "package/pictures.h"
#include "package/run_control.h"
#include "package/run_shell.h"
#include "text/file_store.h"
#include "text/local_time.h"
#include "text/regex_pattern.h"
#include "text/term_finder.h"

namespace vendral::package {

// Settings a worker reads at the moment it needs them (the page may be saved during a run).
using WorkerSettings = SettingsSnapshot;

// What every worker shares, read-only during a run.
struct ItemWorkerEnvironment {
  RunShell& shell;
  const text::LocalClock& clock;
  const net::EndpointSettings& endpoints;
  const std::vector<Credential>& credentials;
  std::function<WorkerSettings()> settings;
  const CategoryPropsCache& propsCache;
  text::FileStore& files;  // where the pictures are written
  // The banned terms the title rule takes out, as the data folder holds them now; none: the
  // program's own list.
  std::function<std::shared_ptr<const text::TermFinder>()> bannedTerms{};
};

// The item worker of one thread: downloads one claimed item, fills its record and builds its row.
class ItemWorker final : public ItemProcessor {
 public:
  ItemWorker(int workerIndex, const ItemWorkerEnvironment& environment, std::unique_ptr<ItemFetcher> fetcher);
  ItemOutcome ProcessItem(int rowIndex, RunState& run) override;

 private:
  void Log(const std::string& message);

  int workerIndex_;
  const ItemWorkerEnvironment& environment_;
  std::unique_ptr<ItemFetcher> fetcher_;
  size_t credentialCursor_ = 0;  // 1-based once used; 0 before the first item
  text::RegexPattern regex_;
  text::RegexPattern stockRegex_;
  text::RegexPattern scratchRegex_;
  PictureDownloader pictures_;
  ItemRecord item_;
};

}  // namespace vendral::package
