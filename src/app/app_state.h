#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/credentials.h"
#include "app/options_file.h"
#include "collect/collect_mode.h"
#include "collect/listing_state.h"
#include "run/run_settings.h"

namespace vendral::app {

// The settings page as the run reads it: the controls live, the three mirrors as of the last load
// or save. The UI thread writes, workers take snapshots at any time.
class LiveSettings {
 public:
  using Snapshot = run::SettingsSnapshot;

  Snapshot Get() const {
    std::lock_guard lock(mutex_);
    return settings_;
  }
  // A control changed on the page; the mirrors stay as they are until the page is saved.
  void SetPage(const GenerationSettings& page) {
    std::lock_guard lock(mutex_);
    settings_.page = page;
  }
  // Loads the page and the mirrors from the options file (defaults when it is missing).
  void Load(const std::string& optionsPath) {
    Snapshot loaded;
    loaded.page = LoadSettingsFile(optionsPath, loaded.mirrors);
    std::lock_guard lock(mutex_);
    settings_ = std::move(loaded);
  }
  // Loads the page and the mirrors from a run journal's snapshot (SettingsText).
  void LoadText(const std::string& iniText) {
    Snapshot loaded = ReadSettingsText(iniText);
    std::lock_guard lock(mutex_);
    settings_ = std::move(loaded);
  }
  // "保存配置": writes the page in one replacement of the file and updates the mirrors as far as
  // the save got.
  SaveResult Save(const OptionsWriter& write) {
    Snapshot saving = Get();
    const SaveResult outcome = SaveSettings(saving.page, saving.mirrors, write);
    std::lock_guard lock(mutex_);
    settings_.mirrors = std::move(saving.mirrors);
    return outcome;
  }
  // Puts back what Get returned earlier (a resumed run that did not start).
  void Restore(Snapshot snapshot) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(snapshot);
  }
  // Overrides the package layout (the CLI's --format) in the page and its mirror.
  void ForceLayout(package::PackageLayout layout) {
    std::lock_guard lock(mutex_);
    settings_.page.layout = layout;
    settings_.mirrors.layout = layout;
  }

 private:
  mutable std::mutex mutex_;  // guards settings_
  Snapshot settings_;         // the one value the page, the mirrors and a journal's snapshot come from
};

// Program-wide state, made once before the first window (or by the CLI) and passed to whoever needs it.
struct AppState {
  collect::CollectMode collectMode = collect::CollectMode::SingleItem;
  collect::ListingState listing;
  LiveSettings settings;
  std::vector<Credential> credentials;  // read-only once a run starts
};

}  // namespace vendral::app
