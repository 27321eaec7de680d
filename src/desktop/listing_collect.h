#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "collect/browser_fetch.h"
#include "collect/headless_browser.h"
#include "collect/item_address.h"
#include "collect/list_pager.h"
#include "desktop/collect_commands.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"
#include "text/local_time.h"

namespace vendral::desktop {

// "添加到列表" and the spreadsheet view of the window. A single item is fetched on a thread of its own
// and its row appended when the answer is back, so every click is handled to its end and the window
// never waits; shops and categories are read page by page by the listing engine the command line
// uses (the same requests, rows and log lines), rows appearing as each page arrives, and a listing
// of many pages asks for its page range first. A second listing while one runs is refused with a
// log line; single items may be added meanwhile.
class ListingCollect final : public CollectCommands, private collect::ListingFrontEnd {
 public:
  struct Setup {
    app::AppState& state;
    net::NetContext net;  // the program's cookie jar and trust anchor
    net::EndpointSettings endpoints;
    std::string dataFolder;  // file-name bytes; temp.xlsx goes to its LocalDataFolder
    const text::LocalClock& clock;
    // The least time a listing page takes (the marketplace's lock defence; tests shorten it).
    std::chrono::milliseconds minimumPageTime = collect::kDefaultMinimumPageTime;
  };

  explicit ListingCollect(Setup setup);
  ~ListingCollect() override;

  void AddAddress(const std::string& boxText, const CollectTarget& target) override;
  void ShowInSpreadsheet(const CollectTarget& target) override;

  bool ListingRunning() const { return pager_ && pager_->Running(); }

 private:
  // The listing engine's pages, handed over on the UI thread of the listing's window.
  class PostedBrowser;

  void AppendLog(const std::string& line) override;
  int RowsFound(std::vector<collect::ItemRow> rows) override;
  void AskPageRange(int lastPage) override;
  void ListingEnded(collect::ListingEnd end) override;
  // The page-range window was closed without a range: the listing ends with nothing added.
  void OnRangeClosed();

  Setup setup_;
  CollectTarget listingTarget_;  // where the running listing puts its rows
  bool askingRange_ = false;
  std::unique_ptr<PostedBrowser> browser_;
  std::unique_ptr<collect::ListPager> pager_;
  collect::AddAddressRunner singleItems_;  // declared last: joined first, while the rest still stands
};

// What the page-range window says when a range is refused; empty when it is accepted.
std::string PageRangeErrorText(const collect::PageRangeCheck& check);

}  // namespace vendral::desktop
