#include "app/app_state.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vendral::app {
namespace {

// The page's controls are live, the mirrors change only on load and save.
TEST(LiveSettings, MirrorsFollowLoadAndSaveOnly) {
  const auto folder = std::filesystem::temp_directory_path() / ("vendral-live-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  LiveSettings settings;
  settings.Load((folder / "options" / "options.ini").string());
  EXPECT_EQ(settings.Get().mirrors.packageVersion, 5);

  SettingsPage page = settings.Get().page;
  page.version4 = true;
  page.removeSalesProperties = true;
  settings.SetPage(page);
  EXPECT_TRUE(settings.Get().page.removeSalesProperties);
  EXPECT_EQ(settings.Get().mirrors.packageVersion, 5);

  EXPECT_TRUE(settings.Save(IniFileWriter((folder / "options" / "options.ini").string())).saved);
  EXPECT_EQ(settings.Get().mirrors.packageVersion, 4);
  LiveSettings reloaded;
  reloaded.Load((folder / "options" / "options.ini").string());
  EXPECT_TRUE(reloaded.Get().page.version4);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vendral::app
