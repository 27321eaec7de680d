#include "gui/main_window/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <map>
#include <set>

#include "app/version.h"
#include "gui/collect/address_box.h"
#include "gui/collect/collect_actions.h"
#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/collect/list_commands.h"
#include "gui/common/dialogs.h"
#include "gui/common/qt_shell.h"
#include "gui/common/qt_text.h"
#include "gui/main_window/close_box.h"
#include "gui/main_window/header_bar.h"
#include "gui/main_window/mode_banner.h"
#include "gui/main_window/mode_table.h"
#include "gui/main_window/operation_log.h"
#include "gui/main_window/program_icon.h"
#include "gui/main_window/settings_page_widget.h"
#include "gui/run/run_phase_view.h"
#include "gui/windows/exit_confirm_window.h"
#include "gui/windows/url_opener.h"
#include "package/run_journal.h"
#include "text/file_store.h"

namespace vendral::gui {
namespace {

QWebEngineView* MakeBrowser(const QString& objectName, QWebEngineProfile* profile, const QUrl& page, QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  view->setObjectName(objectName);
  if (profile != nullptr) view->setPage(new QWebEnginePage(profile, view));
  if (!page.isEmpty()) view->setUrl(page);
  return view;
}

}  // namespace

MainWindow::MainWindow(MainWindowDeps deps, QWidget* parent)
    : QMainWindow(parent),
      state_(deps.state),
      dialogs_(deps.dialogs),
      collect_(deps.collect),
      parts_(std::move(deps.parts)),
      clock_(deps.clock),
      open_(parts_.openUrl ? parts_.openUrl : TellingOpener(OpenWithSystem, dialogs_)),
      logFile_(deps.logFolder.empty() ? nullptr : std::make_unique<app::DailyLogFile>(deps.logFolder, deps.clock)),
      model_(new ItemListModel(list_, this)),
      shell_(std::make_unique<QtShell>()) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("Vendral V") + QString::fromUtf8(app::VersionText()));
  setWindowIcon(ProgramIcon());
  run_ = deps.makeRun(*shell_);

  auto* central = new QWidget(this);
  header_ = new HeaderBar(central);
  auto* menuBar = new QMenuBar(central);
  menuBar->setObjectName(QStringLiteral("功能菜单栏"));
  BuildMenu(*menuBar);
  banner_ = new ModeBanner(central);
  banner_->SetPicture(1);
  banner_->SetText(FindModeAction(1)->bannerText);

  tabs_ = new QTabWidget(central);
  tabs_->setObjectName(QStringLiteral("高级选择夹1"));
  collectPage_ = new CollectPage(*model_, tabs_);
  collectPage_->addressBox->SetModePlaceholder(PlaceholderForMode(state_.collectMode));
  settingsPage_ = new SettingsPageWidget(state_.settings, dialogs_, deps.optionsPath, tabs_);
  // The help page loads when its tab is first shown: a browser page costs a renderer process.
  helpBrowser_ = MakeBrowser(QStringLiteral("超文本浏览框2"), parts_.webProfile, QUrl(), tabs_);
  tabs_->addTab(collectPage_, QStringLiteral("采集"));
  tabs_->addTab(settingsPage_, QStringLiteral("配置"));
  tabs_->addTab(helpBrowser_, QStringLiteral("帮助"));
  sidePanel_ = MakeBrowser(QStringLiteral("超文本浏览框1"), parts_.webProfile, parts_.sidePanelPage, central);
  sidePanel_->setFixedWidth(200);
  // The tint sliders' strip, above the side panel rather than over its heading.
  sliderArea_ = new QWidget(central);
  sliderArea_->setObjectName(QStringLiteral("调色滑块"));
  sliderArea_->setFixedWidth(200);

  auto* logTabs = new QTabWidget(central);
  logTabs->setObjectName(QStringLiteral("选择夹1"));
  log_ = new OperationLog(logTabs);
  if (logFile_) {
    log_->SetKeeper([this](const QString& line) { return logFile_->Append(line.toStdString()); },
                    [this] {
                      return FromGbk(text::LogTime(clock_.Now())) + QStringLiteral("  操作记录无法写入文件：") +
                             FromFileName(logFile_->FileFor(clock_.Now()));
                    });
  }
  logTabs->addTab(log_, QStringLiteral("操作记录"));
  logTabs->setFixedHeight(110);

  auto* side = new QVBoxLayout;
  side->setSpacing(2);
  side->addWidget(sliderArea_);
  side->addWidget(sidePanel_, 1);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(4);
  middle->addWidget(tabs_, 1);
  middle->addLayout(side);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(header_);
  column->addWidget(menuBar);
  column->addWidget(banner_);
  column->addLayout(middle, 1);
  column->addWidget(logTabs);
  setCentralWidget(central);
  statusBar()->setObjectName(QStringLiteral("状态条1"));
  resize(900, 700);

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (tabs_->widget(index) == helpBrowser_ && helpBrowser_->url().isEmpty()) helpBrowser_->setUrl(parts_.helpPage);
  });
  connect(header_, &HeaderBar::actionTriggered, this, &MainWindow::SetMode);
  for (int number = 1; number <= 6; ++number) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)), this);
    connect(shortcut, &QShortcut::activated, this, [this, number] { SetMode(number); });
  }
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [menuBar] {
    if (!menuBar->actions().isEmpty()) menuBar->setActiveAction(menuBar->actions().constFirst());
  });

  CollectPage& page = *collectPage_;
  connect(page.addressBox, &QLineEdit::returnPressed, page.addButton, &QPushButton::animateClick);
  connect(page.addButton, &QPushButton::clicked, this,
          [this] { collect_.AddAddress(collectPage_->addressBox->text(), MakeCollectTarget()); });
  connect(page.loginButton, &QPushButton::clicked, this, [this] {
    if (parts_.openLogin) parts_.openLogin(this);
  });
  connect(page.pathButton, &QPushButton::clicked, this, &MainWindow::ChoosePackagePath);
  connect(model_, &ItemListModel::countChanged, this, [this](int rows) { collectPage_->ShowCount(rows); });

  ListCommands::Services services{dialogs_, open_, [this] { collect_.ShowInSpreadsheet(MakeCollectTarget()); }};
  listCommands_ = new ListCommands(this, *model_, *page.listView, std::move(services));
  connect(page.deleteButton, &QPushButton::clicked, listCommands_, &ListCommands::DeleteSelected);
  connect(page.clearButton, &QPushButton::clicked, listCommands_, &ListCommands::Clear);
  connect(page.importButton, &QPushButton::clicked, listCommands_, &ListCommands::Import);
  connect(page.exportButton, &QPushButton::clicked, listCommands_, &ListCommands::Export);
  WireRun();
  ShowRunPhase(page, package::RunPhase::Idle);
  header_->SetSelected(1);
  page.addressBox->setFocus();
}

MainWindow::~MainWindow() {
  // The run goes first: its workers report through the shell until they are joined.
  run_.reset();
}

void MainWindow::BuildMenu(QMenuBar& bar) {
  QMenu* menu = bar.addMenu(QStringLiteral("功能菜单"));
  menu->setObjectName(QStringLiteral("功能菜单"));
  for (const ModeAction& action : ModeActions()) {
    // The log's folder sits among the other commands, before "退出", which stays last.
    if (action.opensExitConfirm && logFile_) {
      QAction* logFolder = menu->addAction(QStringLiteral("打开操作记录文件夹"), this, &MainWindow::OpenLogFolder);
      logFolder->setObjectName(logFolder->text());
    }
    menu->addAction(action.menuText, this, [this, number = action.number] { SetMode(number); });
  }
}

void MainWindow::OpenLogFolder() {
  // The folder exists from the first line on; made here too, so it opens before any line was kept.
  const QString folder = FromFileName(logFile_->Folder());
  QDir().mkpath(folder);
  open_(QUrl::fromLocalFile(folder));
}

void MainWindow::SetMode(int number) {
  const ModeAction* action = FindModeAction(number);
  if (action == nullptr) return;
  if (action->opensExitConfirm) {
    RequestExit();
    return;
  }
  if (action->collectMode) {
    const bool changed = state_.collectMode != *action->collectMode;
    state_.collectMode = *action->collectMode;
    collectPage_->addressBox->SetModePlaceholder(action->placeholder);
    // Choosing the active mode again keeps what the user typed.
    if (changed) collectPage_->addressBox->setText(action->placeholder);
  }
  if (action->setsBanner) {
    banner_->SetPicture(number);
    banner_->SetText(action->bannerText);
  }
  if (!action->addressLabel.isEmpty()) collectPage_->addressLabel->setText(action->addressLabel);
  if (action->tab != ModeTab::Unchanged) tabs_->setCurrentIndex(static_cast<int>(action->tab));
  header_->SetSelected(number);
}

void MainWindow::RequestExit() {
  if (ConfirmExit()) ExitNow();
}

bool MainWindow::ConfirmExit() {
  const bool running = RunActive();
  if (parts_.confirmExit) return parts_.confirmExit(this, running);
  QString text = QStringLiteral("你是否确定退出程序！");
  if (running) text = ExitConfirmWindow::RunNote() + QStringLiteral("\n\n") + text;
  return dialogs_.Confirm(this, text, QStringLiteral("退出程序？"), QStringLiteral("确 定"), QStringLiteral("取 消"));
}

void MainWindow::ExitNow() {
  exitConfirmed_ = true;
  emit exitConfirmed();
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  HandleCloseBox(*this, *event, exitConfirmed_, parts_.trayAvailable);
}

void MainWindow::AppendLog(const std::string& messageGbk) {
  log_->AppendLine(FromGbk(text::LogTime(clock_.Now()) + messageGbk));
}

CollectTarget MainWindow::MakeCollectTarget() {
  return CollectTarget{this, &list_, [this](collect::ItemRow row) { model_->Append(std::move(row)); },
                       [this](const std::string& message) { AppendLog(message); },
                       [this](const std::string& line) { log_->AppendLine(FromLogLine(line)); }};
}

bool MainWindow::RunActive() const {
  return run_ && run_->Controller().Running();
}

package::RunController& MainWindow::Controller() {
  return run_->Controller();
}

void MainWindow::WireRun() {
  CollectPage& page = *collectPage_;
  connect(shell_.get(), &QtShell::logAppended, log_, &OperationLog::AppendLine);
  connect(shell_.get(), &QtShell::phaseChanged, this, [this](package::RunPhase phase) {
    ShowRunPhase(*collectPage_, phase);
    header_->SetBusy(phase == package::RunPhase::Running || phase == package::RunPhase::Finishing);
  });
  connect(shell_.get(), &QtShell::rowSucceeded, this, &MainWindow::OnRowSucceeded);
  connect(shell_.get(), &QtShell::packagePathChanged, this,
          [this](const QString& path) { collectPage_->ShowPackagePath(path); });
  connect(shell_.get(), &QtShell::runEnded, this, &MainWindow::OnRunEnded);
  connect(page.startButton, &QPushButton::clicked, this, &MainWindow::StartRun);
  connect(page.pauseButton, &QPushButton::clicked, this, [this] { Controller().TogglePause(); });
  connect(page.stopButton, &QPushButton::clicked, this, &MainWindow::StopRun);
  connect(page.completionButton, &QPushButton::clicked, this, [this] {
    if (lastCompletion_) ShowCompletion(*lastCompletion_);
  });
}

void MainWindow::StartRun() {
  ShowStarted(Controller().StartRun(list_));
}

void MainWindow::ShowStarted(const package::StartResult& started) {
  if (started.outcome == package::StartOutcome::EmptyList) {
    AppendLog(ToGbk(QStringLiteral("  宝贝列表是空的，请先添加宝贝，再生成数据包！")));
    return;
  }
  if (started.outcome == package::StartOutcome::TooManyRows) {
    dialogs_.ShowMessage(this, QStringLiteral("每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"),
                         QStringLiteral("提示"));
    return;
  }
  if (started.outcome == package::StartOutcome::StorageRefused) {
    dialogs_.ShowMessage(
        this,
        QStringLiteral("无法在这个文件夹里写入文件，生成没有开始：\n") + FromFileName(started.storageError->Describe()),
        QStringLiteral("提示"));
    return;
  }
  if (started.outcome != package::StartOutcome::Started) return;
  // The run works on its own copy; the rows it leaves out (no item id) leave the list.
  const std::set<collect::RowKey> withoutId(started.rowsWithoutId.begin(), started.rowsWithoutId.end());
  model_->Rebuild([&](collect::ItemList& list) {
    list.DeleteRows(withoutId);
    list.ClearMarks();
  });
  collectPage_->listView->clearSelection();
}

void MainWindow::StopRun() {
  // The workers hold while the question is open, so the run cannot end behind it.
  if (!Controller().RequestStop()) return;
  const Answer answer = dialogs_.AskYesNoCancel(
      this,
      QStringLiteral("点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n"
                     "点<取消>---不中止返回继续处理！"),
      QStringLiteral("是否将已完成的宝贝生成数据包！"));
  Controller().ResolveStop(answer == Answer::Yes  ? package::StopChoice::WriteFinished
                           : answer == Answer::No ? package::StopChoice::Discard
                                                  : package::StopChoice::Continue);
}

void MainWindow::ChoosePackagePath() {
  const QString path = dialogs_.SaveFileName(this, QStringLiteral("逗号分隔符文件(*.csv)"), QStringLiteral("csv"));
  if (path.isEmpty()) return;
  if (Controller().ChoosePath(ToFileName(path)))
    dialogs_.ShowMessage(this, QStringLiteral("请检查文件名是否正确！"), QStringLiteral("提示"));
}

void MainWindow::OnRowSucceeded(collect::RowKey row) {
  list_.Mark(row);
  const int index = list_.IndexOf(row);
  if (index < 0) return;
  // A written row shows as selected until the run's end removes it.
  collectPage_->listView->selectionModel()->select(model_->index(index, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void MainWindow::OnRunEnded(const package::RunOutcome& outcome) {
  const std::set<collect::RowKey> written(outcome.writtenRows.begin(), outcome.writtenRows.end());
  model_->Rebuild([&](collect::ItemList& list) {
    list.DeleteRows(written);
    list.ClearMarks();
  });
  collectPage_->listView->clearSelection();
  if (outcome.storageFailure) {
    dialogs_.ShowMessage(
        this,
        QStringLiteral("磁盘空间不足或文件夹不可写，生成已停止：\n") +
            FromFileName(outcome.storageFailure->Describe()) +
            QStringLiteral("\n\n已完成的宝贝保存在生成记录中。释放空间后，下次启动程序时可以继续生成。"),
        QStringLiteral("提示"));
    return;
  }
  if (outcome.completion) {
    lastCompletion_ = outcome.completion;
    collectPage_->completionButton->show();
    ShowCompletion(*outcome.completion);
  }
}

void MainWindow::OfferInterruptedRuns() {
  if (!run_ || RunActive()) return;
  const std::string folder = run_->JournalFolder();
  if (folder.empty()) return;
  for (const std::string& path : package::FindJournals(folder)) {
    const std::optional<package::JournalContents> journal = package::ReadJournalFile(path);
    if (!journal) continue;  // another program's file, or one beyond repair: left as it is
    const int done = static_cast<int>(journal->items.size());
    const int left = std::max(0, static_cast<int>(journal->header.runRows.size()) - done);
    const bool resume = dialogs_.Confirm(
        this,
        QStringLiteral(
            "上次有一个数据包没有生成完：\n%1\n已完成 %2 个宝贝，还有 %3 个宝贝没有处理。\n\n是否继续生成这个数据包？")
            .arg(FromFileName(journal->header.packagePath))
            .arg(done)
            .arg(left),
        QStringLiteral("提示"), QStringLiteral("是"), QStringLiteral("否"));
    if (resume) {
      ResumeRun(*journal);
      return;  // one run at a time; any others are offered at the next start
    }
    // 否 lets the journal go; the list and the pictures stay as they are.
    text::DiskFileStore().RemoveFile(path);
  }
}

void MainWindow::ResumeRun(const package::JournalContents& journal) {
  // The rows the run still has to do join the list (unless already there); the path box shows
  // the package again, and the run goes on with those rows.
  std::map<std::string, int> pending;
  const auto identity = [](const collect::ItemRow& row) {
    return row.name + '\x1F' + row.id + '\x1F' + row.price + '\x1F' + row.address;
  };
  for (const auto& row : journal.header.runRows) ++pending[identity(row)];
  for (const auto& item : journal.items) --pending[identity(item.listRow)];
  for (const auto& row : list_.Rows()) --pending[identity(row)];
  for (const auto& row : journal.header.runRows) {
    if (pending[identity(row)] <= 0) continue;
    --pending[identity(row)];
    model_->Append(row);
  }
  Controller().ChoosePath(journal.header.packagePath);
  ShowStarted(run_->Resume(list_, journal));
}

void MainWindow::ShowCompletion(const package::CompletionData& completion) {
  if (parts_.showCompletion) {
    parts_.showCompletion(completion);
    return;
  }
  dialogs_.ShowMessage(this,
                       QStringLiteral("下载总数： %1\n成功下载： %2\n下载失败： %3")
                           .arg(completion.totalItems)
                           .arg(completion.successCount)
                           .arg(completion.failureCount),
                       QStringLiteral("复制完成！"));
}

}  // namespace vendral::gui
