#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "collect/headless_browser.h"
#include "collect/item_address.h"
#include "collect/list_pager.h"
#include "gui/collect/collect_actions.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"
#include "text/local_time.h"

class QUrl;
class QWidget;

namespace vendral::gui {

class ListingBrowser;
class PageRangeWindow;

// "添加到列表" and the spreadsheet view of the main window. A single item is fetched on a thread of
// its own and its row appended when the answer is back, so every click is handled to its end and
// the window never waits; shops and categories are read page by page by the listing engine the
// command line uses, rows appearing as each page arrives. A second listing while one runs is refused
// with a log line; single items may be added meanwhile.
class WindowCollectActions final : public QObject, public CollectActions, private collect::ListingFrontEnd {
  Q_OBJECT
 public:
  struct Setup {
    app::AppState& state;
    net::NetContext net;  // the program's cookie jar and trust anchor
    net::EndpointSettings endpoints;
    std::string dataFolder;  // file-name bytes; temp.xlsx goes there
    const text::LocalClock& clock;
    // Opens a file with its default program (and says so when nothing can open it).
    std::function<void(const QUrl&)> openFile;
    // The least time a listing page takes (the marketplace's lock defence; tests shorten it).
    std::chrono::milliseconds minimumPageTime = collect::kDefaultMinimumPageTime;
  };

  explicit WindowCollectActions(Setup setup);
  ~WindowCollectActions() override;

  void AddAddress(const QString& boxText, const CollectTarget& target) override;
  void ShowInSpreadsheet(const CollectTarget& target) override;

  bool ListingRunning() const { return pager_ && pager_->Running(); }
  PageRangeWindow* OpenRangeWindow() const;

 private:
  void AppendLog(const std::string& line) override;
  int RowsFound(std::vector<collect::ItemRow> rows) override;
  void AskPageRange(int lastPage) override;
  void ListingEnded(collect::ListingEnd end) override;
  void LogMessage(const CollectTarget& target, const std::string& messageGbk);
  // The page-range window was closed without a range: the listing ends with nothing added.
  void OnRangeWindowClosed();

  Setup setup_;
  CollectTarget listingTarget_;  // where the running listing puts its rows
  std::unique_ptr<ListingBrowser> browser_;
  std::unique_ptr<collect::ListPager> pager_;
  QPointer<PageRangeWindow> rangeWindow_;
  collect::AddAddressRunner singleItems_;  // declared last: joined first, while the rest still stands
};

}  // namespace vendral::gui
