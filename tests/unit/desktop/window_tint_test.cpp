// The window's tint in the system's high-contrast mode, and where the skin's engine module may come
// from on each system.
#include "desktop/window_tint.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "skin/engine_module_folder.h"

namespace vendral::desktoptest {
namespace {

TEST(WindowTint, HighContrastKeepsTheSystemColours) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "window-tint-no-module";
  desktop::WindowTint tint(folder.string());
  tint.AttachMainWindow(skin::WindowId{1});
  ASSERT_TRUE(tint.Colours().has_value());  // our own engine's colours
  tint.SetHighContrast(true);
  EXPECT_FALSE(tint.Colours().has_value());
  // A slider moved meanwhile waits: its tint shows once the mode is left.
  EXPECT_FALSE(tint.SliderReleased(skin::TintSlider::kBrightness, 40).has_value());
  tint.SetHighContrast(false);
  const std::optional<skin::SkinColours> after = tint.Colours();
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(tint.Tint().brightness, 40 - 101);
}

// The engine module is native code mapped by the program's own loader: on Windows only the program's
// folder may hold it, not the data folder that anything running as the seller writes.
TEST(WindowTint, EngineModuleFolder) {
  const std::string data = (std::filesystem::temp_directory_path() / "vendral-data").string();
#ifdef _WIN32
  const std::filesystem::path folder = skin::EngineModuleFolder(data);
  EXPECT_NE(folder, std::filesystem::path(data));
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_TRUE(std::filesystem::exists(folder / "desktop_tests.exe")) << folder;
#else
  EXPECT_EQ(skin::EngineModuleFolder(data), std::filesystem::path(data));
#endif
}

}  // namespace
}  // namespace vendral::desktoptest
