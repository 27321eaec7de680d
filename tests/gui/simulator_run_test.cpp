// A whole run from the window against the simulated marketplace: the package is written, the
// written rows leave the list, the log tells the story. Slow (real workers, real pages); runs only
// with VENDRAL_SLOW_TESTS=1.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui/collect/collect_page.h"
#include "gui/collect/item_list_model.h"
#include "gui/main_window/operation_log.h"
#include "gui/startup/startup.h"
#include "gui_test_registry.h"
#include "gui_test_support.h"
#include "marketsim/marketsim.h"

using namespace vendral;

class SimulatorRunTest : public QObject {
  Q_OBJECT

 private slots:
  void RunWritesThePackage() {
    if (qEnvironmentVariableIntValue("VENDRAL_SLOW_TESTS") != 1) QSKIP("set VENDRAL_SLOW_TESTS=1 to run");
    QTemporaryDir folder;
    const std::string base = folder.path().toStdString();
    marketsim::SimOptions options;
    options.outDir = base + "/sim";
    options.items = 40;
    std::filesystem::create_directories(options.outDir);
    marketsim::MarketSim sim(options);
    QVERIFY2(sim.Start(), sim.Error().c_str());
    {
      std::ofstream list(base + "/list.txt", std::ios::binary);
      for (int64_t id : {sim.GetCatalogue().Items()[0].id, sim.GetCatalogue().Items()[1].id})
        list << "item" << id << "||" << id << "||1||" << sim.ItemAddress(id) << "\r\n";
      list << "missing||1||1||" << sim.ItemAddress(1) << "\r\n";
    }
    guitest::ScriptedDialogs dialogs;
    desktop::CollectCommands collect;
    std::vector<desktop::Completion> completions;
    gui::StartupParts parts{.dialogs = dialogs, .collect = collect, .exit = [](int) {}, .splashHoldMs = 0};
    parts.windowParts.showCompletion = [&](const desktop::Completion& done) { completions.push_back(done); };
    gui::Startup startup(
        gui::ParseCommandLine({"--data-dir", folder.path(), "--endpoints", QString::fromStdString(sim.EndpointsFile()),
                               "--credentials", QString::fromStdString(sim.CredentialsFile()), "--list",
                               folder.path() + QStringLiteral("/list.txt")}),
        std::move(parts));
    startup.Begin();
    QTRY_VERIFY(startup.Window() != nullptr && startup.Window()->isVisible());
    gui::MainWindow& window = *startup.Window();
    const QString package = folder.path() + QStringLiteral("/out/shop.csv");
    QDir().mkpath(folder.path() + QStringLiteral("/out"));
    dialogs.files = {package};
    window.Collect().pathButton->click();
    QTRY_COMPARE(window.Collect().pathBox->text(), package);
    window.Collect().startButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(completions.size() == 1, 120000);
    QTRY_VERIFY(!window.RunActive());
    QCOMPARE(completions[0].successCount, 2);
    QCOMPARE(completions[0].failureCount, 1);
    QVERIFY(QFile::exists(package));
    QCOMPARE(window.Model().rowCount(), 1);
    QVERIFY(window.Log().toPlainText().contains(QStringLiteral("文件写成功！")));
  }
};

VENDRAL_GUI_TEST(SimulatorRunTest);
#include "simulator_run_test.moc"
