#include "desktop/startup_flow.h"

#include <filesystem>

#include "app/program_sources.h"
#include "app/system_data_folder.h"
#include "text/gbk_codec.h"
#include "text/utf8_path.h"

namespace vendral::desktop {

std::string StartupView::RunningCopyText() {
  return "Vendral 已经在运行。请在任务栏或系统托盘中找到它的窗口。";
}

StartupFlow::StartupFlow(StartupView& view, app::AppState& state, Places places)
    : view_(view), state_(state), places_(std::move(places)) {}

StartupFlow::~StartupFlow() {
  if (credentialLoader_.joinable()) credentialLoader_.join();
}

void StartupFlow::Begin() {
  if (!places_.commandLineError.empty()) {
    view_.Refuse(places_.commandLineError, kBadArgumentsStatus);
    return;
  }
  dataFolder_ = app::ResolveDataFolder(places_.dataDir);
  localFolder_ = app::LocalDataFolder(dataFolder_);
  // Two copies on one data folder would write one options file and show two tray icons: a later
  // start hands its list to the running copy, which comes forward, and ends.
  text::LockAttempt claim = ClaimInstance(localFolder_);
  if (claim.holder) {
    HandOver handOver;
    if (!places_.listFile.empty()) {
      std::error_code ignored;
      handOver.listFile = text::Utf8FromPath(std::filesystem::absolute(text::PathFromUtf8(places_.listFile), ignored));
    }
    view_.HandOverToRunningCopy(localFolder_, HandOverMessage(handOver));
    return;
  }
  instance_ = std::move(claim.lock);
  view_.ListenForLaterStarts(localFolder_, guard_([this](const std::string& message) { LaterStart(message); }));
  moved_ = app::MoveMachineFiles(dataFolder_, localFolder_);

  std::string error;
  links_ = ProgramLinks::Load(places_.endpoints, dataFolder_, error);
  if (!links_) {
    view_.Refuse(error, kBadArgumentsStatus);
    return;
  }
  view_.ShowSplash("正在连接服务器--", 0);
  view_.ShowSplash("正在加载预定信息--", 65);
  keySource_ = app::ResolveCredentialsSource(places_.credentials, dataFolder_);
  // A key address may be slow; the answer comes back to the UI thread as a posted call.
  credentialLoader_ = std::thread(
      [this, source = keySource_, answer = guard_([this](app::KeyLoad keys) { OnKeys(std::move(keys)); })]() mutable {
        app::KeyLoad keys = links_->LoadKeys(source);
        view_.Post([answer, keys = std::move(keys)]() mutable { answer(std::move(keys)); });
      });
}

void StartupFlow::OnKeys(app::KeyLoad keys) {
  if (credentialLoader_.joinable()) credentialLoader_.join();
  // Too few keys no longer end the program: everything but generating works, and the window says
  // where the keys go.
  state_.credentials = keys.keys.pairs;
  // A third pair was the configuration service's sign of a newer version; keys a seller entered
  // themselves say nothing of the kind.
  serviceCount_ = keys.keys.address.empty() ? 0 : keys.keys.pairs.size();
  session_ = &view_.MakeWindow(*links_, dataFolder_, dataFolder_ + "/options/options.ini", localFolder_ + "/logs");
  view_.ShowSplash("正在加载预定信息--", 85);
  session_->Settings().Load();
  session_->KeysLoaded(keys, KeyPage::Store{app::KeyFilePath(dataFolder_), keySource_, links_->KeyAddressAsker()});
  if (!places_.listFile.empty() && !session_->List().ImportFrom(places_.listFile))
    session_->Log().AppendMessage(text::Utf8ToGbk("  无法读取列表文件：" + places_.listFile));
  LogFolderMove();
  view_.ShowSplash("正在加载预定信息--", 100);
  view_.ShowWindowSoon();
}

void StartupFlow::LogFolderMove() {
  if (!moved_.moved.empty())
    session_->Log().AppendMessage(text::Utf8ToGbk("  日志、生成记录、缓存和浏览器资料（" +
                                                  std::to_string(moved_.moved.size()) + "项）已从 " + dataFolder_ +
                                                  " 移到本机文件夹 " + localFolder_));
  for (const std::string& left : moved_.left)
    session_->Log().AppendMessage(text::Utf8ToGbk("  没有移到本机文件夹：" + left));
  moved_ = {};
}

void StartupFlow::LaterStart(const std::string& message) {
  std::optional<HandOver> handOver = ReadHandOver(message);
  if (!handOver) return;
  // Before the window stands, the request waits for it.
  if (session_ == nullptr || !shown_) {
    laterStarts_.push_back(std::move(*handOver));
    return;
  }
  session_->LaterStart(*handOver);
}

void StartupFlow::WindowShown() {
  if (session_ == nullptr) return;
  shown_ = true;
  session_->WindowShown(serviceCount_);
  for (const HandOver& handOver : laterStarts_) session_->LaterStart(handOver);
  laterStarts_.clear();
}

}  // namespace vendral::desktop
