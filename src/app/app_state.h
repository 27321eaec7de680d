#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/credentials.h"
#include "app/options_file.h"
#include "collect/collect_mode.h"
#include "collect/listing_state.h"
#include "package/package_settings.h"

namespace vendral::app {

// The settings page as the run reads it: the controls live, the three mirrors as of the last load
// or save. The UI thread writes, workers take snapshots at any time.
class LiveSettings {
 public:
  using Snapshot = package::SettingsSnapshot;

  Snapshot Get() const {
    std::lock_guard lock(mutex_);
    return {page_, mirrors_};
  }
  // A control changed on the page; the mirrors stay as they are until the page is saved.
  void SetPage(const GenerationSettings& page) {
    std::lock_guard lock(mutex_);
    page_ = page;
  }
  // Loads the page and the mirrors from the options file (defaults when it is missing).
  void Load(const std::string& optionsPath) {
    SettingsMirrors mirrors;
    GenerationSettings page = LoadSettingsFile(optionsPath, mirrors);
    std::lock_guard lock(mutex_);
    page_ = page;
    mirrors_ = mirrors;
  }
  // Loads the page and the mirrors from a run journal's snapshot (SettingsText).
  void LoadText(const std::string& iniText) {
    Snapshot settings = ReadSettingsText(iniText);
    std::lock_guard lock(mutex_);
    page_ = std::move(settings.page);
    mirrors_ = std::move(settings.mirrors);
  }
  // "保存配置": writes the page and updates the mirrors as far as the save got.
  SaveOutcome Save(const OptionsWriter& write) {
    GenerationSettings page;
    SettingsMirrors mirrors;
    {
      std::lock_guard lock(mutex_);
      page = page_;
      mirrors = mirrors_;
    }
    SaveOutcome outcome = SaveSettings(page, mirrors, write);
    std::lock_guard lock(mutex_);
    mirrors_ = mirrors;
    return outcome;
  }
  // Overrides the package layout (the CLI's --format) in the page and its mirror.
  void ForceLayout(package::PackageLayout layout) {
    std::lock_guard lock(mutex_);
    page_.layout = layout;
    mirrors_.layout = layout;
  }

 private:
  mutable std::mutex mutex_;  // guards page_ and mirrors_
  GenerationSettings page_;
  SettingsMirrors mirrors_;
};

// Program-wide state, made once before the first window (or by the CLI) and passed to whoever needs it.
struct AppState {
  collect::CollectMode collectMode = collect::CollectMode::SingleItem;
  collect::ListingState listing;
  LiveSettings settings;
  std::vector<Credential> credentials;  // read-only once a run starts
};

}  // namespace vendral::app
