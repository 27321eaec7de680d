#include "app/app_state.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace vendral::app {
namespace {

// The page's controls are live, the mirrors change only on load and save.
TEST(LiveSettings, MirrorsFollowLoadAndSaveOnly) {
  const vendral::testing::ScratchFolder scratch;
  const auto& folder = scratch.Path();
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
}

}  // namespace
}  // namespace vendral::app
