#include "skin/skin_session.h"

#include <gtest/gtest.h>

#include <fstream>

#include "skin/built_in_skin_engine.h"
#include "skin/module_memory_posix.h"
#include "skin/skin_data.h"
#include "skin/skin_file.h"
#include "support/scratch_folder.h"

namespace vendral::skin {
namespace {

SkinPalette BundledPalette() {
  return *ParseSkinFile(SkinData()).palette;
}

TEST(BuiltInSkinEngineTest, EachTintReplacesTheLastOnTheAttachedSkin) {
  BuiltInSkinEngine engine;
  int changes = 0;
  engine.SetChangeListener([&] { ++changes; });
  EXPECT_FALSE(engine.Palette());
  engine.AdjustHSV(30, 0, 0);  // nothing attached yet: no palette to show
  EXPECT_FALSE(engine.Palette());

  engine.AttachRes(SkinData(), nullptr, 0, 0, 0);
  EXPECT_EQ(engine.Palette(), BundledPalette());
  engine.AdjustHSV(180, -14, 10);
  engine.AdjustHSV(0, 50, 0);
  EXPECT_EQ(engine.Tint(), (SkinTint{0, 50, 0}));
  EXPECT_EQ(engine.Palette(), TintPalette(BundledPalette(), {0, 50, 0}));
  engine.AdjustHSV(-999, 999, 0);
  EXPECT_EQ(engine.Tint(), (SkinTint{-180, 100, 0}));
  EXPECT_EQ(changes, 5);
}

TEST(BuiltInSkinEngineTest, DamagedSkinKeepsTheAttachedOne) {
  BuiltInSkinEngine engine;
  engine.AttachRes(SkinData(), nullptr, 0, 0, 0);
  const std::uint8_t damaged[] = {'.', 'S', 'H', 'E', 0};
  engine.AttachRes(damaged, "password", 0, 0, 0);
  EXPECT_EQ(engine.Palette(), BundledPalette());
  EXPECT_EQ(engine.LastError(), "line 1: not a skin file");
}

TEST(BuiltInSkinEngineTest, DetachedWindowsAreRecordedOnce) {
  BuiltInSkinEngine engine;
  engine.DetachEx(7);
  engine.DetachEx(9);
  engine.DetachEx(7);
  EXPECT_EQ(engine.ExemptWindows(), (std::vector<WindowId>{7, 9}));
  EXPECT_TRUE(engine.IsExempt(9));
  EXPECT_FALSE(engine.IsExempt(8));
}

class SkinSessionTest : public ::testing::Test {
 protected:
  PosixModuleMemory memory;
  NoLibraryResolver resolver;
  SkinSession session{memory, resolver};
};

TEST_F(SkinSessionTest, StartUpWithoutModuleSkinsTheWindowThroughTheBuiltInEngine) {
  session.Start({});
  session.AttachMainWindow(0x100);
  BuiltInSkinEngine* engine = session.BuiltIn();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->TitleBar(), (TitleMenuBar{0x100, true, 22, 0, 15}));
  EXPECT_EQ(engine->Tint(), kStartupTint);
  EXPECT_EQ(engine->Palette(), TintPalette(BundledPalette(), {180, -14, 10}));
  EXPECT_TRUE(engine->ExemptWindows().empty());

  session.ExemptHeader(0x200);
  EXPECT_TRUE(engine->IsExempt(0x200));
  session.Retint({0, 0, 10});
  EXPECT_EQ(engine->Palette(), TintPalette(BundledPalette(), {0, 0, 10}));
  EXPECT_TRUE(session.ModuleProblem().empty());
}

TEST_F(SkinSessionTest, ModuleThatCannotBeUsedLeavesTheBuiltInEngine) {
  testing::ScratchFolder folder;
  const auto notAnImage = folder.Path() / "engine.dll";
  std::ofstream(notAnImage) << "MZ but nothing more";
  struct Case {
    std::filesystem::path file;
    std::string problem;
  };
  const Case cases[] = {
      {folder.Path() / "missing.dll", "cannot read " + (folder.Path() / "missing.dll").string()},
      {notAnImage, "not a PE image"},
  };
  for (const Case& c : cases) {
    session.Start(c.file);
    EXPECT_EQ(session.ModuleProblem(), c.problem);
    ASSERT_NE(session.BuiltIn(), nullptr);
    session.AttachMainWindow(1);
    EXPECT_TRUE(session.BuiltIn()->Palette());
  }
}

}  // namespace
}  // namespace vendral::skin
