#include "gui/collect/window_collect_actions.h"

#include <QUrl>

#include "collect/list_sheet.h"
#include "gui/collect/listing_browser.h"
#include "gui/collect/page_range_window.h"
#include "gui/common/qt_text.h"
#include "text/gbk_literal.h"

namespace vendral::gui {
namespace {

using namespace text::literals;

}  // namespace

WindowCollectActions::WindowCollectActions(Setup setup)
    : setup_(std::move(setup)),
      browser_(std::make_unique<ListingBrowser>(setup_.net, setup_.endpoints, setup_.minimumPageTime)),
      singleItems_(setup_.net) {
  collect::ListingFrontEnd& frontEnd = *this;
  pager_ =
      std::make_unique<collect::ListPager>(*browser_, frontEnd, setup_.endpoints, setup_.clock, setup_.state.listing);
}

WindowCollectActions::~WindowCollectActions() {
  singleItems_.Cancel();
  pager_.reset();  // cancels a running listing; the browser delivers its last callback at once
  browser_.reset();
}

void WindowCollectActions::AddAddress(const QString& boxText, const CollectTarget& target) {
  const std::string address = ToGbk(boxText);
  if (text::TrimBlanks(address).empty()) return;
  const collect::CollectMode mode = setup_.state.collectMode;
  if (mode != collect::CollectMode::SingleItem) {
    if (!pager_->Running()) listingTarget_ = target;
    pager_->Start(mode == collect::CollectMode::Shop ? collect::ListingMode::Shop : collect::ListingMode::Category,
                  address);
    return;
  }
  // The answer comes on the request's thread; the row is appended on the UI thread, in this
  // object's lifetime only.
  singleItems_.Start(address, [this, target](collect::AddAddressResult result) {
    QMetaObject::invokeMethod(
        this,
        [this, target, result = std::move(result)]() mutable {
          if (result.ignored) return;
          if (result.row) {
            target.appendRow(std::move(*result.row));
          } else {
            LogMessage(target, result.failureMessage);
          }
        },
        Qt::QueuedConnection);
  });
}

PageRangeWindow* WindowCollectActions::OpenRangeWindow() const {
  return rangeWindow_.data();
}

void WindowCollectActions::ShowInSpreadsheet(const CollectTarget& target) {
  const std::string path = setup_.dataFolder + "/" + collect::kSheetFileName;
  const std::string error = collect::WriteListSheet(path, target.list->Rows());
  if (!error.empty()) {
    LogMessage(target, "  表格文件写入失败："_gbk + text::Utf8ToGbk(error));
    return;
  }
  setup_.openFile(QUrl::fromLocalFile(FromFileName(path)));
}

void WindowCollectActions::LogMessage(const CollectTarget& target, const std::string& messageGbk) {
  if (target.appendLog) target.appendLog(messageGbk);
}

void WindowCollectActions::AppendLog(const std::string& line) {
  // The pager's lines are complete, stamped when their event happened.
  if (listingTarget_.appendLine) listingTarget_.appendLine(line);
}

int WindowCollectActions::RowsFound(std::vector<collect::ItemRow> rows) {
  for (auto& row : rows) listingTarget_.appendRow(std::move(row));
  return listingTarget_.list ? listingTarget_.list->RowCount() : 0;
}

void WindowCollectActions::AskPageRange(int lastPage) {
  static_cast<void>(lastPage);  // the pager checks the range against it
  // Opened without a nested event loop: the answer goes to the pager from the button's handler.
  rangeWindow_ = new PageRangeWindow(
      [this](const QString& first, const QString& last) { return pager_->AnswerPageRange(ToGbk(first), ToGbk(last)); },
      listingTarget_.window);
  rangeWindow_->setAttribute(Qt::WA_DeleteOnClose);
  connect(rangeWindow_, &QDialog::rejected, this, &WindowCollectActions::OnRangeWindowClosed);
  rangeWindow_->open();
}

void WindowCollectActions::OnRangeWindowClosed() {
  if (!pager_->Running()) return;
  LogMessage(listingTarget_, "  未输入页码范围，已取消本次列出，没有添加宝贝！"_gbk);
  pager_->Cancel();
}

void WindowCollectActions::ListingEnded(collect::ListingEnd end) {
  static_cast<void>(end);  // every ending has logged its own line
  if (rangeWindow_) rangeWindow_->deleteLater();
}

}  // namespace vendral::gui
