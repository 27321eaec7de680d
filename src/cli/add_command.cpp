#include "cli/add_command.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "app/app_state.h"
#include "app/package_generator.h"
#include "app/program_sources.h"
#include "cli/cli_texts.h"
#include "collect/headless_browser.h"
#include "collect/item_address.h"
#include "collect/list_pager.h"
#include "net/cookie_store.h"
#include "text/gbk_codec.h"
#include "text/local_time.h"

namespace vendral::cli {
namespace {

struct AddOptions {
  std::string mode;
  std::string listPath;
  std::string pages;
  std::string pageWaitMs;
  std::string endpointsPath;
  std::string dataDir;
  std::optional<std::string> address;
  std::optional<std::pair<std::string, std::string>> pageRange;  // the two boxes of --pages
  std::chrono::milliseconds pageWait = collect::kDefaultMinimumPageTime;
};

// Parses the flags and the one address; returns an error text or empty.
std::string ParseArgs(const std::vector<std::string>& args, AddOptions& options) {
  const std::map<std::string, std::string AddOptions::*> flags = {
      {"--mode", &AddOptions::mode},
      {"--list", &AddOptions::listPath},
      {"--pages", &AddOptions::pages},
      {"--page-wait-ms", &AddOptions::pageWaitMs},
      {"--endpoints", &AddOptions::endpointsPath},
      {"--data-dir", &AddOptions::dataDir},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const auto flag = flags.find(args[i]);
    if (flag == flags.end()) {
      if (args[i].starts_with("--") && args[i].size() > 2 && !options.address)
        return "unknown argument '" + args[i] + "'";
      if (options.address) return "more than one ADDRESS given";
      options.address = args[i];
      continue;
    }
    if (i + 1 >= args.size()) return args[i] + " needs a value";
    options.*(flag->second) = args[++i];
  }
  if (options.mode != "item" && options.mode != "category" && options.mode != "shop")
    return "--mode takes item, category or shop";
  if (options.listPath.empty()) return "--list LIST.txt is required";
  if (!options.address) return "ADDRESS is required";
  if (!options.pages.empty()) {
    const size_t dash = options.pages.find('-');
    if (dash == std::string::npos) return "--pages takes FIRST-LAST";
    options.pageRange.emplace(options.pages.substr(0, dash), options.pages.substr(dash + 1));
  }
  if (!options.pageWaitMs.empty()) {
    const std::string& wait = options.pageWaitMs;
    if (wait.size() > 9 || wait.find_first_not_of("0123456789") != std::string::npos)
      return "--page-wait-ms takes a number of milliseconds";
    options.pageWait = std::chrono::milliseconds(std::stoi(wait));
  }
  return {};
}

// Writes GBK text to a UTF-8 stream, a CR LF line end as LF.
void WriteUtf8(std::ostream& out, const std::string& gbk) {
  std::string utf8 = text::GbkToUtf8(gbk);
  if (utf8.ends_with("\r\n")) utf8.erase(utf8.size() - 2, 1);
  out << utf8 << std::flush;
}

// The listing's front end on a terminal: log lines to stdout, rows into the list, the page range
// from --pages. The pager calls it from the browser's thread while the main thread waits.
class CliListing final : public collect::ListingFrontEnd {
 public:
  CliListing(std::ostream& out, std::ostream& err, std::vector<collect::ItemRow>& rows,
             std::optional<std::pair<std::string, std::string>> pageRange)
      : out_(out), err_(err), rows_(rows), pageRange_(std::move(pageRange)) {}

  void Attach(collect::ListPager& pager) { pager_ = &pager; }

  void AppendLog(const std::string& line) override {
    std::lock_guard lock(mutex_);
    WriteUtf8(out_, line);
  }

  int RowsFound(std::vector<collect::ItemRow> rows) override {
    std::lock_guard lock(mutex_);
    appended_ += static_cast<int>(rows.size());
    for (auto& row : rows) rows_.push_back(std::move(row));
    return static_cast<int>(rows_.size());
  }

  void AskPageRange(int lastPage) override {
    if (!pageRange_) {
      Refuse(std::string(PageRangeText()) + "(--pages FIRST-LAST, " + std::to_string(lastPage) + " pages)\n");
      return;
    }
    const collect::PageRangeCheck check = pager_->AnswerPageRange(pageRange_->first, pageRange_->second);
    if (!check.accepted) Refuse(std::string(PageRangeErrorText(check.error)) + "\n");
  }

  void ListingEnded(collect::ListingEnd) override {
    std::lock_guard lock(mutex_);
    ended_ = true;
    endedChanged_.notify_all();
  }

  void WaitForEnd() {
    std::unique_lock lock(mutex_);
    endedChanged_.wait(lock, [&] { return ended_; });
  }
  int Appended() const { return appended_; }
  bool RangeRefused() const { return rangeRefused_; }

 private:
  // A listing of more than 35 pages without a usable range reads nothing beyond its first page.
  void Refuse(const std::string& utf8Text) {
    {
      std::lock_guard lock(mutex_);
      rangeRefused_ = true;
      err_ << "vendral-cli add: " << utf8Text << std::flush;
    }
    pager_->Cancel();
  }

  std::ostream& out_;
  std::ostream& err_;
  std::vector<collect::ItemRow>& rows_;
  std::optional<std::pair<std::string, std::string>> pageRange_;
  collect::ListPager* pager_ = nullptr;
  std::mutex mutex_;  // guards the streams, rows_, appended_, ended_ and rangeRefused_
  std::condition_variable endedChanged_;
  int appended_ = 0;
  bool ended_ = false;
  bool rangeRefused_ = false;
};

}  // namespace

int RunAdd(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  AddOptions options;
  if (const std::string error = ParseArgs(args, options); !error.empty()) {
    err << "vendral-cli add: " << error << "\n";
    return kAddUsage;
  }
  const std::string dataFolder = app::ResolveDataFolder(options.dataDir);
  const app::EndpointsResult endpoints = app::LoadProgramEndpoints(options.endpointsPath, dataFolder);
  if (!endpoints.settings) {
    err << "vendral-cli add: " << endpoints.error << "\n";
    return kAddUsage;
  }
  std::vector<collect::ItemRow> rows;
  if (const collect::ListFileStatus status = collect::LoadListFile(options.listPath, rows);
      status == collect::ListFileStatus::Unreadable) {
    err << "vendral-cli add: " << ListFileProblem(status, options.listPath) << "\n";
    return kAddUsage;
  }
  const size_t rowsBefore = rows.size();
  const net::NetContext context = app::MakeNetContext(*endpoints.settings, std::make_shared<net::CookieStore>());
  // The terminal speaks UTF-8 and the core GBK; an ASCII address passes unchanged.
  const std::string address = text::Utf8ToGbk(*options.address);
  text::SystemLocalClock clock;
  bool rangeRefused = false;

  if (options.mode == "item") {
    const collect::AddAddressResult result = collect::AddAddress(context, address);
    if (result.row)
      rows.push_back(*result.row);
    else if (!result.ignored)
      WriteUtf8(out, text::LogTime(clock.Now()) + result.failureMessage + "\r\n");
  } else {
    app::AppState state;
    collect::HeadlessBrowser browser(context, *endpoints.settings, options.pageWait);
    CliListing listing(out, err, rows, options.pageRange);
    collect::ListPager pager(browser, listing, *endpoints.settings, clock, state.listing);
    listing.Attach(pager);
    const collect::ListingMode mode =
        options.mode == "shop" ? collect::ListingMode::Shop : collect::ListingMode::Category;
    if (pager.Start(mode, address) == collect::ListingStart::Started) listing.WaitForEnd();
    rangeRefused = listing.RangeRefused();
  }

  if (rangeRefused) return kAddPageRangeNeeded;
  if (rows.size() == rowsBefore) return kAddNoRows;
  if (const std::string error = collect::SaveListFile(options.listPath, rows); !error.empty()) {
    err << "vendral-cli add: " << error << "\n";
    return kAddUsage;
  }
  return kAddRowsAppended;
}

}  // namespace vendral::cli
