/*
 * Drives a category or shop listing as a small state machine over BrowserFetch. Start checks the
 * address and loads the first page. OnFirstPage reads the page count and either asks the front end
 * for a range or starts paging, and each listing page's rows go to the front end before NextPage
 * loads the next. The mutex guards phase, mode, cancel flag, state and the count of pending
 * browser callbacks. It is released before every front-end or browser call, so a call back into
 * Running or State does not deadlock.
 */
#include "collect/list_pager.h"

#include <utility>

#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::collect {

using namespace text::literals;

namespace {

// The listing always runs as worker 1, which its lines show.
const std::string& WorkerPrefix() {
  return "  线程：1"_gbk;
}

}  // namespace

ListPager::ListPager(BrowserFetch& browser, ListingFrontEnd& frontEnd, net::EndpointSettings endpoints,
                     const text::LocalClock& clock, ListingState& state)
    : browser_(browser),
      frontEnd_(frontEnd),
      endpoints_(std::move(endpoints)),
      clock_(clock),
      matcher_(endpoints_),
      state_(state) {}

ListPager::~ListPager() {
  Cancel();
  std::unique_lock lock(mutex_);
  // Cancel makes the pending load deliver its callback; waiting for activeSteps_ to reach zero
  // keeps `this` alive until that callback has finished.
  stepsEnded_.wait(lock, [&] { return activeSteps_ == 0; });
}

bool ListPager::Running() const {
  std::lock_guard lock(mutex_);
  return phase_ != Phase::Idle;
}

ListingState ListPager::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void ListPager::Log(const std::string& message) {
  frontEnd_.AppendLog(text::LogTime(clock_.Now()) + message + "\r\n");
}

void ListPager::LogSecuritySightings(int sightings) {
  for (int i = 0; i < sightings; ++i) Log(WorkerPrefix() + "  淘宝锁定，请换账号登陆或换IP或稍后再试！"_gbk);
}

ListingStart ListPager::Start(ListingMode mode, const std::string& address) {
  std::unique_lock lock(mutex_);
  if (phase_ != Phase::Idle) {
    lock.unlock();
    // Two listings would share the paging state and interleave their pages, so the second waits
    // for the user to click again.
    Log("  正在列出宝贝，请等本次列出结束后再添加！"_gbk);
    return ListingStart::Busy;
  }
  // Reset first, so State never mixes this address with the previous listing's.
  state_.categoryText.clear();
  state_.addressKind = 0;
  mode_ = mode;
  cancelRequested_ = false;
  std::string firstAddress;
  if (mode == ListingMode::Category) {
    const CategoryAddress category = ParseCategoryAddress(address);
    state_.addressKind = category.kind;
    state_.categoryText = category.categoryText;
    if (category.categoryText.empty()) {
      lock.unlock();
      Log("  分类地址输入不正确，未识别到宝贝！"_gbk);
      // A refused start leaves the phase Idle, so the next Start may run.
      return ListingStart::Refused;
    }
    state_.shopHost = ShopHostOf(address);
    firstAddress = address;
  } else {
    state_.shopHost = ShopHostOf(address);
    if (IsUnusableShopHost(state_.shopHost, endpoints_)) {
      lock.unlock();
      Log("  店铺地址输入不正确，未识别到宝贝！"_gbk);
      return ListingStart::Refused;
    }
    // A shop listing starts from the shop's first page, not from the typed address.
    firstAddress = ShopFirstPageAddress(state_.shopHost);
  }
  // Set before unlocking, so a second Start during the first page gets Busy.
  phase_ = Phase::FirstPage;
  lock.unlock();
  LoadPage(firstAddress, true);
  return ListingStart::Started;
}

void ListPager::LoadPage(const std::string& address, bool first) {
  {
    std::lock_guard lock(mutex_);
    // Counted before Load, so the destructor waits even for a callback that arrives quickly.
    ++activeSteps_;
  }
  browser_.Load(address, [this, first](BrowserPage page) {
    if (first)
      OnFirstPage(std::move(page));
    else
      OnListingPage(std::move(page));
    // The last touch of this object by the callback: the destructor may go on after it.
    std::lock_guard lock(mutex_);
    --activeSteps_;
    stepsEnded_.notify_all();
  });
}

void ListPager::OnFirstPage(BrowserPage page) {
  ListingMode mode;
  {
    std::lock_guard lock(mutex_);
    mode = mode_;
    // A cancel arrives either as a cancelled page or as the flag Cancel set; both are merged, so
    // either one ends the listing.
    if (page.cancelled) cancelRequested_ = true;
    page.cancelled = cancelRequested_;
  }
  if (page.cancelled) return End(ListingEnd::Cancelled);
  LogSecuritySightings(page.securitySightings);
  const std::string html = text::ReplaceZeroBytes(std::move(page.html));
  // An empty page is only logged here; the listing goes on to the page count.
  if (html.empty()) Log("  店铺地址输入不正确，未识别到宝贝！"_gbk);

  Log("  共搜索到："_gbk + ItemCountText(html) + " 个商品"_gbk);
  const std::string countText = PageCountText(html);
  const int lastPage = ReadNumber(countText);
  // A page count of 0 ends the listing as NoPages.
  if (lastPage == 0) {
    Log(mode == ListingMode::Category ? "  该分类未识别到宝贝！"_gbk : "  该店铺未识别到宝贝！"_gbk);
    return End(ListingEnd::NoPages);
  }
  Log("  宝贝页码从第 1 页到第  "_gbk + countText + "  页下载，总页码数是 "_gbk + countText + " 页！"_gbk);
  bool ask = false;
  {
    std::lock_guard lock(mutex_);
    state_.lastPage = lastPage;
    state_.pagesRead = 0;
    // Only listings longer than kPagesWithoutRange ask for a range; while the answer is awaited,
    // no load is pending.
    ask = lastPage > kPagesWithoutRange && !cancelRequested_;
    phase_ = ask ? Phase::AwaitingRange : Phase::Paging;
  }
  if (ask) return frontEnd_.AskPageRange(lastPage);
  NextPage();
}

PageRangeCheck ListPager::AnswerPageRange(const std::string& firstText, const std::string& lastText) {
  PageRangeCheck check;
  {
    std::lock_guard lock(mutex_);
    // Outside AwaitingRange the answer is ignored and a default-constructed check is returned.
    if (phase_ != Phase::AwaitingRange) return check;
    check = CheckPageRange(firstText, lastText, state_.lastPage);
    if (!check.accepted) return check;
    state_.lastPage = check.lastPage;
    // NextPage increments before loading, so a range of 3 to 7 sets pagesRead to 2 and lastPage to
    // 7. Pages 3 to 7 are loaded, and the listing ends once pagesRead reaches 7.
    state_.pagesRead = check.firstPage - 1;
    phase_ = Phase::Paging;
  }
  NextPage();
  return check;
}

void ListPager::NextPage() {
  std::string address;
  {
    std::unique_lock lock(mutex_);
    // Checked first, so a cancel between pages ends the listing before another load starts.
    if (cancelRequested_) {
      lock.unlock();
      return End(ListingEnd::Cancelled);
    }
    if (state_.pagesRead >= state_.lastPage) {
      lock.unlock();
      return End(ListingEnd::Finished);
    }
    // pagesRead thus holds the number of the page being loaded, which OnListingPage logs.
    state_.pagesRead += 1;
    address = ListingPageAddress(mode_, state_, state_.pagesRead);
  }
  LoadPage(address, false);
}

void ListPager::OnListingPage(BrowserPage page) {
  int pageNumber = 0;
  int lastPage = 0;
  {
    std::lock_guard lock(mutex_);
    if (page.cancelled) cancelRequested_ = true;
    page.cancelled = cancelRequested_;
    pageNumber = state_.pagesRead;
    lastPage = state_.lastPage;
  }
  if (page.cancelled) return End(ListingEnd::Cancelled);
  LogSecuritySightings(page.securitySightings);
  const std::string html = text::ReplaceZeroBytes(std::move(page.html));
  Log(WorkerPrefix() + "  正在读取宝贝列表 第：  "_gbk + std::to_string(pageNumber) + " /" + std::to_string(lastPage) +
      " 页"_gbk);

  ListingMatch match = matcher_.Match(SearchArea(html));
  // The total logged is the number the front end returns for the rows it was handed.
  const std::string total = std::to_string(frontEnd_.RowsFound(std::move(match.rows)));
  Log(WorkerPrefix() + "  读取成功，成功提取了：  "_gbk + total + "  个宝贝"_gbk);
  // The completion line comes before NextPage, which then ends the listing as Finished.
  if (pageNumber == lastPage) Log("  宝贝下载完成 【共提取了：  "_gbk + total + "  个宝贝】"_gbk);
  NextPage();
}

void ListPager::Cancel() {
  std::unique_lock lock(mutex_);
  if (phase_ == Phase::Idle) return;
  // While a range is awaited no browser load is pending, so the listing ends at once.
  if (phase_ == Phase::AwaitingRange) {
    lock.unlock();
    return End(ListingEnd::Cancelled);
  }
  cancelRequested_ = true;
  lock.unlock();
  // Called unlocked; the cancelled page's callback then ends the listing.
  browser_.Cancel();
}

void ListPager::End(ListingEnd end) {
  {
    std::lock_guard lock(mutex_);
    // A listing already back at Idle is not reported a second time.
    if (phase_ == Phase::Idle) return;
    phase_ = Phase::Idle;
    cancelRequested_ = false;
  }
  frontEnd_.ListingEnded(end);
}

}  // namespace vendral::collect
