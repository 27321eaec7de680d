#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/run_wiring.h"
#include "run/run_control.h"
#include "text/file_store.h"

namespace vendral::testing {

// Items whose id starts with "f" fail, "s" meet a full disk, "w" wait at a step boundary until
// `release` is set or the run stops; every other item succeeds at once.
class GatedProcessor final : public run::ItemProcessor {
 public:
  explicit GatedProcessor(const std::atomic<bool>& release) : release_(release) {}
  run::ItemOutcome ProcessItem(int rowIndex, run::RunState& run) override {
    const std::string& id = run.rows[static_cast<size_t>(rowIndex)].id;
    if (id[0] == 'w')
      while (!release_ && run.gate.Pass()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!run.gate.Pass() || id[0] == 'f') return {};
    run::ItemOutcome outcome;
    if (id[0] == 's') {
      outcome.storageFailure = text::FileError{"/full/" + id + ".tbi", ENOSPC};
      return outcome;
    }
    outcome.row = "|*|" + id + "|*|\r\n";
    return outcome;
  }

 private:
  const std::atomic<bool>& release_;
};

// A run over gated items writing to `desktop`, its journals beside it. A resumed run's settings
// become the live ones, as the real generator's do.
class FakeRun final : public desktop::RunWiring {
 public:
  FakeRun(run::RunShell& shell, const text::LocalClock& clock, const std::string& desktop,
          const std::atomic<bool>& release, std::function<void(const std::string&)> resumedSettings = {})
      : journalFolder_(desktop + "-runs"),
        resumedSettings_(std::move(resumedSettings)),
        controller_(
            shell, clock, [&release](int) { return std::make_unique<GatedProcessor>(release); },
            [](std::vector<std::string>&, bool, const run::LogMessage&) {},
            run::RunSettings{desktop, journalFolder_, 5, {}, {}, {}}, [] { return package::PackageLayout::Version5; },
            files_) {}
  run::RunController& Controller() override { return controller_; }
  bool NeedsKeys() const override { return needsKeys; }
  std::string JournalFolder() const override { return journalFolder_; }
  run::StartResult Resume(const collect::ItemList& list, run::PackageClaim claim) override {
    const std::string settings = claim.journal ? claim.journal->header.settingsSnapshot : std::string();
    run::StartResult started = controller_.StartClaimed(list, std::move(claim), run::StartMode::Resume);
    if (resumedSettings_ && started.outcome == run::StartOutcome::Started) resumedSettings_(settings);
    return started;
  }

  // Whether the run needs the application keys, as the real one does.
  bool needsKeys = false;

 private:
  std::string journalFolder_;
  std::function<void(const std::string&)> resumedSettings_;
  text::DiskFileStore files_;
  run::RunController controller_;
};

}  // namespace vendral::testing
