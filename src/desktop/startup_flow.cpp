#include "desktop/startup_flow.h"

#include "app/credentials.h"
#include "app/program_sources.h"
#include "text/gbk_codec.h"

namespace vendral::desktop {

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
  std::string error;
  links_ = ProgramLinks::Load(places_.endpoints, dataFolder_, error);
  if (!links_) {
    view_.Refuse(error, kBadArgumentsStatus);
    return;
  }
  view_.ShowSplash("正在连接服务器--", 0);
  view_.ShowSplash("正在加载预定信息--", 65);
  const std::string source = app::ResolveCredentialsSource(places_.credentials, dataFolder_);
  // The configuration service may be slow; the answer comes back to the UI thread as a posted call.
  credentialLoader_ = std::thread([this, source, answer = guard_([this](std::vector<app::Credential> credentials) {
                                                   OnCredentials(std::move(credentials));
                                                 })]() mutable {
    std::vector<app::Credential> credentials = links_->LoadCredentials(source);
    view_.Post([answer, credentials = std::move(credentials)]() mutable { answer(std::move(credentials)); });
  });
}

void StartupFlow::OnCredentials(std::vector<app::Credential> credentials) {
  if (credentialLoader_.joinable()) credentialLoader_.join();
  if (credentials.size() < app::kMinimumCredentials) {
    const std::string message = "预定信息 加载失败，请重新启动--";
    view_.ShowSplash(message, 65);
    view_.Refuse(message, kCredentialFailureStatus);
    return;
  }
  state_.credentials = std::move(credentials);
  // The window is built only now, so a refused start writes nothing.
  session_ = &view_.MakeWindow(*links_, dataFolder_, dataFolder_ + "/options/options.ini", dataFolder_ + "/logs");
  view_.ShowSplash("正在加载预定信息--", 85);
  session_->Settings().Load();
  if (!places_.listFile.empty() && !session_->List().ImportFrom(places_.listFile))
    session_->Log().AppendMessage(text::Utf8ToGbk("  无法读取列表文件：" + places_.listFile));
  view_.ShowSplash("正在加载预定信息--", 100);
  view_.ShowWindowSoon();
}

void StartupFlow::WindowShown() {
  if (session_ != nullptr) session_->WindowShown(state_.credentials.size());
}

}  // namespace vendral::desktop
