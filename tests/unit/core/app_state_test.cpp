/*
 * Checks that LiveSettings holds the page's settings and their mirrors apart. Changes made through
 * SetPage show at once in Get().page, while Get().mirrors only takes them when Save reports Saved,
 * and a fresh Load reads back what was saved.
 */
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
  // Loading from the new scratch folder gives Version5 as the mirrored layout.
  EXPECT_EQ(settings.Get().mirrors.layout, package::PackageLayout::Version5);

  GenerationSettings page = settings.Get().page;
  page.layout = package::PackageLayout::Version4;
  page.removeSalesProperties = true;
  settings.SetPage(page);
  EXPECT_TRUE(settings.Get().page.removeSalesProperties);
  EXPECT_EQ(settings.Get().mirrors.layout, package::PackageLayout::Version5);

  // Save gets a writer for the same path Load read; only after it reports Saved do the mirrors
  // take Version4 from the page.
  EXPECT_EQ(settings.Save(IniFileWriter((folder / "options" / "options.ini").string())).outcome, SaveOutcome::Saved);
  EXPECT_EQ(settings.Get().mirrors.layout, package::PackageLayout::Version4);
  LiveSettings reloaded;
  reloaded.Load((folder / "options" / "options.ini").string());
  EXPECT_EQ(reloaded.Get().page.layout, package::PackageLayout::Version4);
}

}  // namespace
}  // namespace vendral::app
