#pragma once

#include <string>

#include "app/app_state.h"
#include "desktop/desktop_view.h"

namespace vendral::desktop {

// The settings page: its controls are the live settings (every change is handed to LiveSettings at
// once, so a run reads the page as it stands); the options file is read at start-up and written
// only by "保存配置", which says how the save ended.
class SettingsPage {
 public:
  SettingsPage(app::LiveSettings& settings, DesktopView& view, std::string optionsPath);

  // Reads the options file (defaults when it is missing) and shows it.
  void Load();
  // Shows the live settings (a resumed run's, which replaced them).
  void ShowLive();
  // A control changed: the page as it stands becomes the live settings.
  void Changed(const SettingsFields& fields);
  // "保存配置".
  void Save(const SettingsFields& fields);

  static SettingsFields FieldsOf(const run::GenerationSettings& page);
  // The page's settings from the controls; what has no control (the strict choice) comes from `base`.
  static run::GenerationSettings SettingsOf(const SettingsFields& fields, run::GenerationSettings base);
  // What "保存配置" says for each ending.
  static std::string SaveOutcomeText(const app::SaveResult& result, const run::GenerationSettings& page);

 private:
  app::LiveSettings& settings_;
  DesktopView& view_;
  std::string optionsPath_;
};

}  // namespace vendral::desktop
