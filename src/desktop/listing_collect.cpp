#include "desktop/listing_collect.h"

#include "app/system_data_folder.h"
#include "collect/list_sheet.h"
#include "text/gbk_codec.h"

namespace vendral::desktop {

std::string PageRangeErrorText(const collect::PageRangeCheck& check) {
  if (check.accepted) return {};
  switch (check.error) {
    case collect::PageRangeError::OutsideListing:
      return "起始页或结束页输入有误！请修改！";
    case collect::PageRangeError::TooWideOrReversed:
      return "超始页大于结束页或间隔大于35页！请修改！";
    case collect::PageRangeError::None:
      break;
  }
  return "间隔超过35页！请修改！";
}

// Hands each page of the engine's thread to the UI thread through the window's post gate, where
// the pager takes it. A page of a load that was cancelled meanwhile belongs to no load any more.
class ListingCollect::PostedBrowser final : public collect::BrowserFetch {
 public:
  PostedBrowser(net::NetContext context, net::EndpointSettings endpoints, std::chrono::milliseconds minimumPageTime)
      : engine_(std::make_unique<collect::HeadlessBrowser>(std::move(context), std::move(endpoints), minimumPageTime)) {
  }
  ~PostedBrowser() override {
    Cancel();
    // The engine's thread may still be handing over a page; it is joined here.
    engine_.reset();
  }

  void SetGate(std::shared_ptr<PostGate> gate) { gate_ = std::move(gate); }

  void Load(const std::string& address, Callback done) override {
    Cancel();  // one load at a time
    pending_ = std::move(done);
    const unsigned load = ++loadNumber_;
    std::shared_ptr<PostGate> gate = gate_;
    engine_->Load(address, [this, load, gate, alive = std::weak_ptr<char>(alive_)](collect::BrowserPage page) {
      if (!gate) return;
      gate->Post([this, load, alive, page = std::move(page)]() mutable {
        if (alive.lock() && load == loadNumber_ && pending_) Deliver(std::move(page));
      });
    });
  }

  void Cancel() override {
    if (!pending_) return;
    ++loadNumber_;
    engine_->Cancel();
    collect::BrowserPage page;
    page.cancelled = true;
    Deliver(std::move(page));
  }

 private:
  void Deliver(collect::BrowserPage page) {
    Callback done = std::move(*pending_);
    pending_.reset();
    done(std::move(page));
  }

  std::shared_ptr<PostGate> gate_;
  std::optional<Callback> pending_;
  unsigned loadNumber_ = 0;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // posted pages check it on the UI thread
  std::unique_ptr<collect::HeadlessBrowser> engine_;        // declared last: its thread ends first
};

ListingCollect::ListingCollect(Setup setup)
    : setup_(std::move(setup)),
      browser_(std::make_unique<PostedBrowser>(setup_.net, setup_.endpoints, setup_.minimumPageTime)),
      singleItems_(setup_.net) {
  collect::ListingFrontEnd& frontEnd = *this;
  pager_ =
      std::make_unique<collect::ListPager>(*browser_, frontEnd, setup_.endpoints, setup_.clock, setup_.state.listing);
}

ListingCollect::~ListingCollect() {
  singleItems_.Cancel();
  pager_.reset();  // cancels a running listing; the browser delivers its last callback at once
  browser_.reset();
}

void ListingCollect::AddAddress(const std::string& boxText, const CollectTarget& target) {
  const std::string address = text::Utf8ToGbk(boxText);
  if (text::TrimBlanks(address).empty()) return;
  const collect::CollectMode mode = setup_.state.collectMode;
  if (mode != collect::CollectMode::SingleItem) {
    if (!pager_->Running()) {
      listingTarget_ = target;
      browser_->SetGate(target.post);
    }
    pager_->Start(mode == collect::CollectMode::Shop ? collect::ListingMode::Shop : collect::ListingMode::Category,
                  address);
    return;
  }
  // The answer comes on the request's thread; the row is appended on the UI thread, while the
  // window's behaviour stands (the target's calls are guarded).
  singleItems_.Start(address, [target](collect::AddAddressResult result) {
    if (!target.post) return;
    target.post->Post([target, result = std::move(result)]() mutable {
      if (result.ignored) return;
      if (result.row) {
        target.appendRow(std::move(*result.row));
      } else if (target.appendLog) {
        target.appendLog(result.failureMessage);
      }
    });
  });
}

void ListingCollect::ShowInSpreadsheet(const CollectTarget& target) {
  const std::string path = app::LocalDataFolder(setup_.dataFolder) + "/" + collect::kSheetFileName;
  const std::string error = collect::WriteListSheet(path, target.list->Rows());
  if (!error.empty()) {
    if (target.appendLog) target.appendLog(text::Utf8ToGbk("  表格文件写入失败：" + error));
    return;
  }
  if (target.view != nullptr && !target.view->OpenWithSystem(path))
    target.view->ShowMessage("提示", "系统无法打开这个文件，请手动打开：\n" + path, {});
}

void ListingCollect::AppendLog(const std::string& line) {
  // The pager's lines are complete, stamped when their event happened.
  if (listingTarget_.appendLine) listingTarget_.appendLine(line);
}

int ListingCollect::RowsFound(std::vector<collect::ItemRow> rows) {
  for (auto& row : rows) listingTarget_.appendRow(std::move(row));
  return listingTarget_.list ? listingTarget_.list->RowCount() : 0;
}

void ListingCollect::AskPageRange(int lastPage) {
  static_cast<void>(lastPage);  // the pager checks the range against it
  if (listingTarget_.view == nullptr || !listingTarget_.post || !listingTarget_.post->IsOpen()) {
    pager_->Cancel();
    return;
  }
  askingRange_ = true;
  listingTarget_.view->AskPageRange(PageRangeQuestion{
      "待列出宝贝数量太多！",
      "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！建议间隔不超过35页！",
      [this](const std::string& first, const std::string& last) {
        const collect::PageRangeCheck check = pager_->AnswerPageRange(text::Utf8ToGbk(first), text::Utf8ToGbk(last));
        if (check.accepted) askingRange_ = false;
        return PageRangeErrorText(check);
      },
      [this] { OnRangeClosed(); }});
}

void ListingCollect::OnRangeClosed() {
  askingRange_ = false;
  if (!pager_->Running()) return;
  if (listingTarget_.appendLog)
    listingTarget_.appendLog(text::Utf8ToGbk("  未输入页码范围，已取消本次列出，没有添加宝贝！"));
  pager_->Cancel();
}

void ListingCollect::ListingEnded(collect::ListingEnd end) {
  static_cast<void>(end);  // every ending has logged its own line
  if (!askingRange_) return;
  askingRange_ = false;
  if (listingTarget_.view != nullptr && listingTarget_.post && listingTarget_.post->IsOpen())
    listingTarget_.view->ClosePageRange();
}

}  // namespace vendral::desktop
