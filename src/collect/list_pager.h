#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "collect/browser_fetch.h"
#include "collect/item_list.h"
#include "collect/listing_address.h"
#include "collect/listing_page.h"
#include "collect/listing_state.h"
#include "collect/page_range.h"
#include "net/endpoint_settings.h"
#include "text/local_time.h"

namespace vendral::collect {

// How a started listing ended.
enum class ListingEnd {
  Finished,   // every page of the range was read
  NoPages,    // the first page gave no page count (its failure line was logged)
  Cancelled,  // Cancel(), or the page-range question was withdrawn
};

// What a listing needs from its front end. The calls come on the thread that delivered the page
// (the window's UI thread for the window's browser, the browser's thread headless), one at a time.
class ListingFrontEnd {
 public:
  virtual ~ListingFrontEnd() = default;
  // One complete log line: LogTime, the message, CR LF (GBK).
  virtual void AppendLog(const std::string& line) = 0;
  // Appends one page's rows (possibly none) to the item list and returns the list's row count
  // afterwards, which the listing reports as its running total.
  virtual int RowsFound(std::vector<ItemRow> rows) = 0;
  // The listing has more than 35 pages: show the page-range window. The answer comes later
  // through ListPager::AnswerPageRange or ListPager::Cancel, from any thread.
  virtual void AskPageRange(int lastPage) = 0;
  // The listing has ended; the pager takes a new Start from now on. The pager must not be
  // destroyed from inside this call.
  virtual void ListingEnded(ListingEnd end) = 0;
};

// Outcome of ListPager::Start.
enum class ListingStart {
  Started,  // pages are being read; ListingEnded follows
  Refused,  // the address cannot be listed; its failure line was logged and nothing follows
  Busy,     // another listing is running; a line saying so was logged and nothing follows
};

// Reads the search pages of a shop or a category one after another and hands the item rows found
// to the front end page by page. A state machine over the browser's callbacks: nothing blocks the
// caller, and one pager runs one listing at a time.
class ListPager {
 public:
  // `state` is the program's listing state (AppState's); while a listing runs only the pager
  // writes it, and State() reads it safely from any thread.
  ListPager(BrowserFetch& browser, ListingFrontEnd& frontEnd, net::EndpointSettings endpoints,
            const text::LocalClock& clock, ListingState& state);
  // Cancels a running listing and waits until the browser's pending callback has come back.
  ~ListPager();
  ListPager(const ListPager&) = delete;
  ListPager& operator=(const ListPager&) = delete;

  // Starts a listing of `address` exactly as typed.
  ListingStart Start(ListingMode mode, const std::string& address);

  // The page-range window's "确定". When the range is refused the window stays open with the
  // error text and the listing keeps waiting; when accepted the pages of the range are read.
  // Outside of a page-range question it refuses with no error.
  PageRangeCheck AnswerPageRange(const std::string& firstText, const std::string& lastText);

  // Stops the running listing after the page being loaded; ListingEnded(Cancelled) follows.
  void Cancel();

  bool Running() const;
  ListingState State() const;

 private:
  enum class Phase { Idle, FirstPage, AwaitingRange, Paging };

  void LoadPage(const std::string& address, bool first);
  void OnFirstPage(BrowserPage page);
  void OnListingPage(BrowserPage page);
  void NextPage();
  void End(ListingEnd end);
  void Log(const std::string& message);
  void LogSecuritySightings(int sightings);

  BrowserFetch& browser_;
  ListingFrontEnd& frontEnd_;
  net::EndpointSettings endpoints_;
  const text::LocalClock& clock_;
  ListingMatcher matcher_;  // used only by the step that holds the current page

  mutable std::mutex mutex_;  // guards state_, phase_, mode_, cancelRequested_ and activeSteps_
  std::condition_variable stepsEnded_;
  ListingState& state_;
  Phase phase_ = Phase::Idle;
  ListingMode mode_ = ListingMode::Shop;
  bool cancelRequested_ = false;
  int activeSteps_ = 0;  // browser callbacks asked for and not yet returned
};

}  // namespace vendral::collect
