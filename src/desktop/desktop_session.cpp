#include "desktop/desktop_session.h"

#include <filesystem>

#include "desktop/key_texts.h"
#include "desktop/mode_table.h"
#include "desktop/tray_rules.h"
#include "text/gbk_codec.h"

namespace vendral::desktop {

DesktopSession::DesktopSession(SessionParts parts)
    : parts_(std::move(parts)),
      post_(std::make_shared<PostGate>(parts_.view)),
      log_(parts_.view, parts_.clock, parts_.logFolder),
      settings_(parts_.state.settings, parts_.view, parts_.optionsPath),
      list_(parts_.view),
      keys_(KeyPage::Parts{parts_.view, post_, [this] { KeysSaved(); }}) {
  run_ = std::make_unique<RunFlow>(RunFlow::Parts{parts_.view, list_, log_, parts_.makeRun, parts_.showCompletion,
                                                  [this] { settings_.ShowLive(); }, [this] { return HaveKeys(); },
                                                  [this] { KeysMissing(); }});
  DesktopView& view = parts_.view;
  const ModeAction& first = ModeActions()[0];
  view.ShowBanner(first.number, first.bannerText);
  view.ShowAddressLabel("商品地址：");
  view.ShowAddressText(first.placeholder);
  view.ShowPackagePath(PathHint());
  view.ShowCount(0);
  view.SelectHeaderAction(first.number);
  settings_.ShowLive();
}

DesktopSession::~DesktopSession() {
  // Threads that outlive this object (a single item's request, the listing engine) post nothing more.
  post_->Shut();
  // The run goes first: its workers report into the list and the log until they are joined.
  run_.reset();
}

void DesktopSession::WindowShown(size_t serviceCount) {
  // A third pair in the service's answer announces a newer version.
  if (serviceCount != 3) {
    OfferInterruptedRuns();
    return;
  }
  parts_.view.ShowMessage("提示", "版本已升级，工具开始页右侧有下载链接！", guard_([this] { OfferInterruptedRuns(); }));
}

void DesktopSession::OfferInterruptedRuns() {
  // Continuing a run without keys would fail every item it has left; its journal waits, and is
  // offered as soon as keys are saved.
  if (run_->NeedsKeys() && !HaveKeys()) {
    offerWaiting_ = true;
    return;
  }
  run_->OfferInterruptedRuns();
}

void DesktopSession::KeysLoaded(const app::KeyLoad& load, KeyPage::Store store) {
  const std::string keyFile = store.keyFile;
  keys_.Loaded(load, std::move(store));
  parts_.state.credentials = keys_.Pairs();
  if (!keys_.Ready()) log_.AppendMessage(text::Utf8ToGbk(KeysMissingLogLine(load, keyFile)));
  if (load.readableByOthers) log_.AppendMessage(text::Utf8ToGbk(KeyFileExposedLogLine(load.file)));
  parts_.view.ShowKeysNotice(KeysMissingNotice(keys_.Pairs().size()));
}

bool DesktopSession::HaveKeys() {
  // The workers read the list without a lock, so it changes only between runs.
  if (keysPending_ && !run_->Active()) {
    parts_.state.credentials = keys_.Pairs();
    keysPending_ = false;
  }
  return parts_.state.credentials.size() >= app::kMinimumCredentials;
}

void DesktopSession::KeysMissing() {
  parts_.view.AskTwoWay(KeysMissingQuestion(parts_.state.credentials.size()), guard_([this](bool open) {
                          if (open) parts_.view.OpenKeyPage();
                        }));
}

void DesktopSession::KeysSaved() {
  keysPending_ = true;
  HaveKeys();
  const size_t usable = keys_.Pairs().size();
  log_.AppendMessage(text::Utf8ToGbk("  应用密钥已保存：可用" + std::to_string(usable) + "对" +
                                     (keysPending_ ? "，从下一次生成起使用" : "")));
  parts_.view.ShowKeysNotice(KeysMissingNotice(usable));
  if (offerWaiting_ && keys_.Ready() && !run_->Active()) {
    offerWaiting_ = false;
    run_->OfferInterruptedRuns();
  }
}

void DesktopSession::LaterStart(const HandOver& handOver) {
  parts_.view.BringToFront();
  if (handOver.listFile.empty()) return;
  if (run_->Active()) {
    log_.AppendMessage(text::Utf8ToGbk("  正在生成数据包，另一次启动带来的列表文件没有导入：" + handOver.listFile));
    parts_.view.ShowMessage(
        "提示", "正在生成数据包，列表文件没有导入：\n" + handOver.listFile + "\n请在生成结束后用“导入列表”导入。", {});
    return;
  }
  if (const std::optional<int> rows = list_.AppendFrom(handOver.listFile)) {
    log_.AppendMessage(text::Utf8ToGbk("  已把另一次启动带来的列表文件加入列表：" + handOver.listFile + "（" +
                                       std::to_string(*rows) + "个宝贝）"));
    return;
  }
  log_.AppendMessage(text::Utf8ToGbk("  无法读取列表文件：" + handOver.listFile));
}

void DesktopSession::ChooseAction(int number) {
  const ModeAction* action = FindModeAction(number);
  if (action == nullptr) return;
  if (action->opensExitConfirm) {
    RequestExit();
    return;
  }
  DesktopView& view = parts_.view;
  if (action->collectMode) {
    const bool changed = parts_.state.collectMode != *action->collectMode;
    parts_.state.collectMode = *action->collectMode;
    // Choosing the active mode again keeps what the seller typed.
    if (changed) view.ShowAddressText(action->placeholder);
  }
  if (action->setsBanner) view.ShowBanner(number, action->bannerText);
  if (!action->addressLabel.empty()) view.ShowAddressLabel(action->addressLabel);
  if (action->tab) view.ShowTab(*action->tab);
  view.SelectHeaderAction(number);
}

void DesktopSession::AddressPressed(const std::string& text) {
  // The placeholders are real text, as the collection commands read the box; a press clears them.
  if (IsAddressPlaceholder(text)) parts_.view.ShowAddressText({});
}

void DesktopSession::AddressLeft(const std::string& text) {
  if (text.empty()) parts_.view.ShowAddressText(PlaceholderForMode(parts_.state.collectMode));
}

CollectTarget DesktopSession::MakeTarget() {
  return CollectTarget{&parts_.view,
                       post_,
                       &list_.List(),
                       guard_([this](collect::ItemRow row) { list_.Append(std::move(row)); }),
                       guard_([this](const std::string& message) { log_.AppendMessage(message); }),
                       guard_([this](const std::string& line) { log_.AppendCoreLine(line); })};
}

void DesktopSession::AddToList(const std::string& boxText) {
  parts_.collect.AddAddress(boxText, MakeTarget());
}

void DesktopSession::ShowInSpreadsheet() {
  parts_.collect.ShowInSpreadsheet(MakeTarget());
}

void DesktopSession::RunListCommand(ListCommand command, int currentRow, const std::vector<int>& selectedRows) {
  switch (command) {
    case ListCommand::OpenItem:
      return list_.OpenItem(currentRow);
    case ListCommand::ShowInSpreadsheet:
      return ShowInSpreadsheet();
    case ListCommand::CopyAddress:
      return list_.CopyAddress(currentRow);
    case ListCommand::CopyName:
      return list_.CopyName(currentRow);
    case ListCommand::DeleteSelected:
      // The workers read the rows while a run goes; the list takes no change then.
      if (!selectedRows.empty() && !run_->Active()) list_.DeleteRows(selectedRows);
      return;
    case ListCommand::None:
      return;
  }
}

void DesktopSession::OpenLogFolder() {
  const std::string folder = log_.Folder();
  if (folder.empty()) return;
  // The folder exists from the first line on; made here too, so it opens before any line was kept.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  if (!parts_.view.OpenWithSystem(folder))
    parts_.view.ShowMessage("提示", "系统无法打开这个文件夹，请手动打开：\n" + folder, {});
}

ExitQuestion ExitQuestionFor(bool runActive) {
  // During a run the question says first what becomes of it.
  return {"退出程序？", "你是否确定退出程序！",
          runActive ? "正在生成数据包！退出后，已完成的宝贝都会保留，下次启动程序时可以继续生成。" : "", "确 定",
          "取 消"};
}

void DesktopSession::RequestExit() {
  if (askingExit_ || exitConfirmed_) return;
  askingExit_ = true;
  parts_.view.AskExit(ExitQuestionFor(run_->Active()), guard_([this](bool confirmed) {
                        askingExit_ = false;
                        if (confirmed) ExitNow();
                      }));
}

void DesktopSession::ExitNow() {
  exitConfirmed_ = true;
  if (parts_.exitConfirmed) parts_.exitConfirmed();
  parts_.view.CloseMainWindow(CloseAction::Close);
}

void DesktopSession::CloseBoxClicked() {
  if (exitConfirmed_) {
    parts_.view.CloseMainWindow(CloseAction::Close);
    return;
  }
  // A hidden window without a tray icon could never be found again.
  const bool tray = parts_.trayAvailable && parts_.trayAvailable();
  parts_.view.CloseMainWindow(tray ? CloseAction::Hide : CloseAction::Minimise);
  if (tray && !trayNoticeShown_) {
    trayNoticeShown_ = true;
    parts_.view.ShowTrayNotice({kTrayNoticeTitle, kTrayNoticeText});
  }
}

}  // namespace vendral::desktop
