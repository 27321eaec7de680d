#include "gui/main_window/main_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/version.h"
#include "desktop/mode_table.h"
#include "gui/browser/url_opener.h"
#include "gui/collect/address_box.h"
#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/collect/list_commands.h"
#include "gui/collect/page_range_window.h"
#include "gui/common/dialogs.h"
#include "gui/main_window/header_bar.h"
#include "gui/main_window/key_page_widget.h"
#include "gui/main_window/mode_banner.h"
#include "gui/main_window/operation_log.h"
#include "gui/main_window/program_icon.h"
#include "gui/main_window/settings_page_widget.h"

namespace vendral::gui {
namespace {

QWebEngineView* MakeBrowser(const QString& objectName, QWebEngineProfile* profile, const QUrl& page, QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  view->setObjectName(objectName);
  if (profile != nullptr) view->setPage(new QWebEnginePage(profile, view));
  if (!page.isEmpty()) view->setUrl(page);
  return view;
}

QString Shown(const std::string& text) {
  return QString::fromStdString(text);
}

// A file dialog's filter in Qt's form: "宝贝列表文件(*.txt)".
QString FilterOf(const std::string& kind, const std::string& suffix) {
  return Shown(kind) + QStringLiteral("(*.") + Shown(suffix) + QLatin1Char(')');
}

// What the program hands to the system: a web address, or a path of the disk.
QUrl UrlOf(const std::string& addressOrPath) {
  const QString text = Shown(addressOrPath);
  if (text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
      text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
    return QUrl(text);
  return QUrl::fromLocalFile(text);
}

}  // namespace

MainWindow::MainWindow(MainWindowDeps deps, QWidget* parent)
    : QMainWindow(parent), dialogs_(deps.dialogs), parts_(std::move(deps.parts)), postTarget_(new QObject(this)) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("Vendral V") + QString::fromUtf8(app::VersionText()));
  setWindowIcon(ProgramIcon());
  model_ = new ItemListModel([this](int index) { return session_->List().Row(index); }, this);

  auto* central = new QWidget(this);
  header_ = new HeaderBar(central);
  auto* menuBar = new QMenuBar(central);
  menuBar->setObjectName(QStringLiteral("功能菜单栏"));
  banner_ = new ModeBanner(central);

  tabs_ = new QTabWidget(central);
  tabs_->setObjectName(QStringLiteral("高级选择夹1"));
  collectPage_ = new CollectPage(*model_, tabs_);
  settingsPage_ = new SettingsPageWidget(tabs_);
  keyPage_ = new KeyPageWidget(settingsPage_->pageTabs);
  settingsPage_->pageTabs->addTab(keyPage_, QStringLiteral("应用密钥"));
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
  log_->setMaximumBlockCount(desktop::kLogShownLines);
  log_->setPlainText(Shown(desktop::OperationLog::IntroductionText()));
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

  desktop::DesktopView& view = *this;
  session_ = std::make_unique<desktop::DesktopSession>(desktop::SessionParts{
      deps.state, view, deps.collect, std::move(deps.makeRun), deps.clock, deps.logFolder, parts_.showCompletion,
      parts_.trayAvailable, [this] { emit exitConfirmed(); }, deps.optionsPath});
  listCommands_ = new ListCommands(this, *session_, *collectPage_->listView);
  BuildMenu(*menuBar);
  BindControls();
  collectPage_->addressBox->setFocus();
}

MainWindow::~MainWindow() {
  // The program's behaviour goes first: its run reports into the widgets until it is joined.
  session_.reset();
}

void MainWindow::BuildMenu(QMenuBar& bar) {
  QMenu* menu = bar.addMenu(QStringLiteral("功能菜单"));
  menu->setObjectName(QStringLiteral("功能菜单"));
  for (const desktop::MenuEntry& entry : desktop::FunctionMenu(session_->LogHasFolder())) {
    if (entry.action == 0) {
      QAction* logFolder = menu->addAction(Shown(entry.text), this, [this] { session_->OpenLogFolder(); });
      logFolder->setObjectName(logFolder->text());
      continue;
    }
    menu->addAction(Shown(entry.text), this, [this, number = entry.action] { SetMode(number); });
  }
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [&bar] {
    if (!bar.actions().isEmpty()) bar.setActiveAction(bar.actions().constFirst());
  });
}

void MainWindow::BindControls() {
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (tabs_->widget(index) == helpBrowser_ && helpBrowser_->url().isEmpty()) helpBrowser_->setUrl(parts_.helpPage);
  });
  connect(header_, &HeaderBar::actionTriggered, this, &MainWindow::SetMode);
  for (int number = 1; number <= 6; ++number) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)), this);
    connect(shortcut, &QShortcut::activated, this, [this, number] { SetMode(number); });
  }

  CollectPage& page = *collectPage_;
  connect(page.addressBox, &AddressBox::pressed, this,
          [this] { session_->AddressPressed(collectPage_->addressBox->text().toStdString()); });
  connect(page.addressBox, &AddressBox::left, this,
          [this] { session_->AddressLeft(collectPage_->addressBox->text().toStdString()); });
  connect(page.addressBox, &QLineEdit::returnPressed, page.addButton, &QPushButton::animateClick);
  connect(page.addButton, &QPushButton::clicked, this,
          [this] { session_->AddToList(collectPage_->addressBox->text().toStdString()); });
  connect(page.loginButton, &QPushButton::clicked, this, [this] {
    if (parts_.openLogin) parts_.openLogin(this);
  });
  connect(page.pathButton, &QPushButton::clicked, this, [this] { session_->Run().ChoosePath(); });
  connect(page.deleteButton, &QPushButton::clicked, listCommands_, &ListCommands::DeleteSelected);
  connect(page.clearButton, &QPushButton::clicked, this, [this] { session_->List().Clear(); });
  connect(page.importButton, &QPushButton::clicked, this, [this] { session_->List().Import(); });
  connect(page.exportButton, &QPushButton::clicked, this, [this] { session_->List().Export(); });
  connect(page.startButton, &QPushButton::clicked, this, [this] { session_->Run().Start(); });
  connect(page.pauseButton, &QPushButton::clicked, this, [this] { session_->Run().TogglePause(); });
  connect(page.stopButton, &QPushButton::clicked, this, [this] { session_->Run().Stop(); });
  connect(page.completionButton, &QPushButton::clicked, this, [this] { session_->Run().ShowLastCompletion(); });

  connect(page.keysButton, &QPushButton::clicked, this, [this] { OpenKeyPage(); });
  desktop::KeyPage& keys = session_->Keys();
  KeyPageWidget& keyPage = *keyPage_;
  connect(keyPage.pasteBox, &QPlainTextEdit::textChanged, this, [this, &keys] {
    if (!keyPage_->Showing()) keys.PasteChanged(keyPage_->pasteBox->toPlainText().toStdString());
  });
  connect(keyPage.addButton, &QPushButton::clicked, this, [&keys] { keys.AddPasted(); });
  connect(keyPage.importButton, &QPushButton::clicked, this, [&keys] { keys.ImportFile(); });
  connect(keyPage.addressBox, &QLineEdit::textChanged, this, [this, &keys](const QString& text) {
    if (!keyPage_->Showing()) keys.AddressChanged(text.toStdString());
  });
  connect(keyPage.addressBox, &QLineEdit::returnPressed, keyPage.addressButton, &QPushButton::animateClick);
  connect(keyPage.addressButton, &QPushButton::clicked, this, [&keys] { keys.UseAddress(); });
  connect(keyPage.removeButton, &QPushButton::clicked, this, [this, &keys] { keys.Remove(keyPage_->ChosenKey()); });

  desktop::SettingsPage& settings = session_->Settings();
  connect(settingsPage_, &SettingsPageWidget::changed, this,
          [this, &settings] { settings.Changed(settingsPage_->Fields()); });
  connect(settingsPage_->saveButton, &QPushButton::clicked, this,
          [this, &settings] { settings.Save(settingsPage_->Fields()); });
}

void MainWindow::SetMode(int number) {
  session_->ChooseAction(number);
}

void MainWindow::RequestExit() {
  session_->RequestExit();
}

void MainWindow::ExitNow() {
  session_->ExitNow();
}

void MainWindow::OfferInterruptedRuns() {
  session_->Run().OfferInterruptedRuns();
}

bool MainWindow::RunActive() const {
  return session_ && session_->Run().Active();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closingForGood_) {
    event->accept();
    return;
  }
  event->ignore();
  session_->CloseBoxClicked();
}

void MainWindow::Post(std::function<void()> call) {
  // Queued even on the UI thread: the program calls in while it holds its own state, and the
  // window's handlers call back into it.
  QMetaObject::invokeMethod(postTarget_, std::move(call), Qt::QueuedConnection);
}

void MainWindow::ShowBanner(int picture, const std::string& text) {
  banner_->SetPicture(picture);
  banner_->SetText(Shown(text));
}

void MainWindow::ShowAddressLabel(const std::string& text) {
  collectPage_->addressLabel->setText(Shown(text));
}

void MainWindow::ShowAddressText(const std::string& text) {
  collectPage_->addressBox->setText(Shown(text));
}

void MainWindow::ShowTab(desktop::Tab tab) {
  tabs_->setCurrentIndex(static_cast<int>(tab));
}

void MainWindow::SelectHeaderAction(int number) {
  header_->SetSelected(number);
}

void MainWindow::ShowControls(const desktop::ControlStates& states) {
  CollectPage& page = *collectPage_;
  page.addButton->setEnabled(states.add);
  page.importButton->setEnabled(states.import);
  page.pathButton->setEnabled(states.choosePath);
  page.listView->setEnabled(states.list);
  page.deleteButton->setEnabled(states.remove);
  page.clearButton->setEnabled(states.clear);
  page.startButton->setEnabled(states.start);
  page.pauseButton->setEnabled(states.pause);
  page.stopButton->setEnabled(states.stop);
  page.exportButton->setEnabled(states.exportList);
  page.pauseButton->setText(Shown(states.pauseCaption));
  page.pauseButton->setAccessibleName(page.pauseButton->text());
  header_->SetBusy(states.busy);
}

void MainWindow::ShowPackagePath(const std::string& text) {
  collectPage_->pathBox->setText(Shown(text));
}

void MainWindow::ShowListReset(int rowCount) {
  model_->Reset(rowCount);
  collectPage_->listView->clearSelection();
}

void MainWindow::ShowRowsAppended(int first, int count) {
  model_->Appended(first, count);
}

void MainWindow::ShowRowSelected(int index) {
  collectPage_->listView->selectionModel()->select(model_->index(index, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void MainWindow::ShowCount(int rows) {
  collectPage_->countLabel->setText(QString::number(rows));
}

void MainWindow::ShowCompletionButton() {
  collectPage_->completionButton->show();
}

void MainWindow::AppendLogLine(const std::string& line) {
  log_->AppendLine(Shown(line));
}

void MainWindow::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> done) {
  dialogs_.ShowMessage(this, Shown(text), Shown(caption), std::move(done));
}

void MainWindow::AskYesNoCancel(const std::string& caption, const std::string& text,
                                std::function<void(desktop::Answer)> answered) {
  dialogs_.AskYesNoCancel(this, Shown(text), Shown(caption), [answered = std::move(answered)](Answer answer) {
    answered(answer == Answer::Yes  ? desktop::Answer::Yes
             : answer == Answer::No ? desktop::Answer::No
                                    : desktop::Answer::Cancel);
  });
}

void MainWindow::AskTwoWay(const desktop::TwoWayQuestion& question, std::function<void(bool)> answered) {
  dialogs_.Confirm(this, Shown(question.text), Shown(question.caption), Shown(question.accept), Shown(question.reject),
                   std::move(answered));
}

void MainWindow::AskExit(const desktop::ExitQuestion& question, std::function<void(bool)> answered) {
  if (parts_.confirmExit) {
    parts_.confirmExit(this, question, std::move(answered));
    return;
  }
  QString text = Shown(question.text);
  if (!question.runNote.empty()) text = Shown(question.runNote) + QStringLiteral("\n\n") + text;
  dialogs_.Confirm(this, text, Shown(question.caption), Shown(question.accept), Shown(question.reject),
                   std::move(answered));
}

void MainWindow::AskPageRange(desktop::PageRangeQuestion question) {
  ClosePageRange();
  // Opened without a nested event loop: the answer goes to the program from the button's handler.
  rangeWindow_ = new PageRangeWindow(std::move(question), this);
  rangeWindow_->setAttribute(Qt::WA_DeleteOnClose);
  rangeWindow_->open();
}

void MainWindow::ClosePageRange() {
  if (rangeWindow_) rangeWindow_->CloseQuietly();
}

void MainWindow::ChooseFileToOpen(const std::string& filter, const std::string& suffix,
                                  std::function<void(const std::string&)> chosen) {
  dialogs_.OpenFileName(this, FilterOf(filter, suffix),
                        [chosen = std::move(chosen)](const QString& path) { chosen(path.toStdString()); });
}

void MainWindow::ChooseFileToSave(const std::string& filter, const std::string& suffix,
                                  std::function<void(const std::string&)> chosen) {
  dialogs_.SaveFileName(this, FilterOf(filter, suffix), Shown(suffix),
                        [chosen = std::move(chosen)](const QString& path) { chosen(path.toStdString()); });
}

bool MainWindow::OpenWithSystem(const std::string& addressOrPath) {
  if (parts_.openUrl) {
    parts_.openUrl(UrlOf(addressOrPath));
    return true;
  }
  return gui::OpenWithSystem(UrlOf(addressOrPath));
}

void MainWindow::CopyToClipboard(const std::string& text) {
  QGuiApplication::clipboard()->setText(Shown(text));
}

void MainWindow::ShowSettings(const desktop::SettingsFields& fields) {
  settingsPage_->Show(fields);
}

void MainWindow::ShowKeysNotice(const std::string& text) {
  collectPage_->keysNoticeText->setText(Shown(text));
  collectPage_->keysNotice->setVisible(!text.empty());
}

void MainWindow::ShowKeyPage(const desktop::KeyPageFields& fields) {
  keyPage_->Show(fields);
}

void MainWindow::OpenKeyPage() {
  BringToFront();
  tabs_->setCurrentWidget(settingsPage_);
  settingsPage_->pageTabs->setCurrentWidget(keyPage_);
  keyPage_->setFocus();
}

void MainWindow::BringToFront() {
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

void MainWindow::CloseMainWindow(desktop::CloseAction action) {
  switch (action) {
    case desktop::CloseAction::Close:
      closingForGood_ = true;
      close();
      return;
    case desktop::CloseAction::Hide:
      hide();
      return;
    case desktop::CloseAction::Minimise:
      showMinimized();
      return;
  }
}

}  // namespace vendral::gui
