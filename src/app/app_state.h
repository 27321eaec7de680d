#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "app/credentials.h"
#include "app/options_file.h"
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
  void SetPage(const SettingsPage& page) {
    std::lock_guard lock(mutex_);
    page_ = page;
  }
  // Loads the page and the mirrors from the options file (defaults when it is missing).
  void Load(const std::string& optionsPath) {
    SettingsMirrors mirrors;
    SettingsPage page = LoadSettingsFile(optionsPath, mirrors);
    std::lock_guard lock(mutex_);
    page_ = page;
    mirrors_ = mirrors;
  }
  // "保存配置": writes the page and updates the mirrors as far as the save got.
  SaveOutcome Save(const OptionsWriter& write) {
    SettingsPage page;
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
  // Overrides the package version (the CLI's --format) in the page and its mirror.
  void ForceVersion(int version) {
    std::lock_guard lock(mutex_);
    page_.version4 = version == 4;
    mirrors_.packageVersion = version == 4 ? 4 : 5;
  }

 private:
  mutable std::mutex mutex_;  // guards page_ and mirrors_
  SettingsPage page_;
  SettingsMirrors mirrors_;
};

// Program-wide state, made once before the first window (or by the CLI) and passed to whoever needs it.
struct AppState {
  std::string collectMode;  // GBK "单品", "列表" or "店铺"; empty until start-up sets it
  collect::ListingState listing;
  LiveSettings settings;
  std::vector<Credential> credentials;  // read-only once a run starts
};

}  // namespace vendral::app
