#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "collect/item_address.h"
#include "collect/list_pager.h"
#include "gui/collect/collect_actions.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"
#include "text/local_time.h"

class QUrl;
class QWebEnginePage;
class QWidget;

namespace vendral::gui {

class ListingBrowser;
class PageRangeWindow;

// "添加到列表" and the spreadsheet view of the main window. A single item is fetched on a thread of
// its own and its row appended when the answer is back, so every click is handled to its end and
// the window never waits; shops and categories are read page by page in the hidden listing browser,
// rows appearing as each page arrives. A second listing while one runs is refused with a log line;
// single items may be added meanwhile.
class WindowCollectActions final : public QObject, public CollectActions, private collect::ListingFrontEnd {
  Q_OBJECT
 public:
  struct Setup {
    app::AppState& state;
    net::NetContext net;                      // the process's cookie store and trust anchor
    net::EndpointSettings endpoints;
    std::string dataFolder;                   // file-name bytes; temp.xlsx goes there
    // A page on the shared browser profile for `超文本浏览框3`, owned by `parent`.
    std::function<QWebEnginePage*(QObject* parent)> makeListingPage;
    const text::LocalClock& clock;
    std::function<void(const QUrl&)> openFile;  // opens a file with its default program
    std::chrono::milliseconds browserStep{200};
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
  // The hidden browser lives in the window the first listing is started from.
  collect::ListPager& Pager(QWidget* window);

  Setup setup_;
  CollectTarget listingTarget_;  // where the running listing puts its rows
  std::unique_ptr<ListingBrowser> browser_;
  std::unique_ptr<collect::ListPager> pager_;
  QPointer<PageRangeWindow> rangeWindow_;
  collect::AddAddressRunner singleItems_;  // declared last: joined first, while the rest still stands
};

}  // namespace vendral::gui
