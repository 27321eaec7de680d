// Maps a real x86-64 DLL, built from a small C source with the MinGW-w64 cross compiler when it
// is installed, and drives it through the skin session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "data/skin/recording_engine.h"
#include "skin/module_loader.h"
#include "skin/skin_data.h"
#include "skin/skin_session.h"
#include "support/scratch_folder.h"
#include "unit/skin/loader_fakes.h"

namespace vendral::skin {
namespace {

// Looked up through the shell; if the compiler is missing, the fixture's tests are skipped rather
// than failed.
constexpr const char* kCompiler = "x86_64-w64-mingw32-gcc";

class RealDllTest : public ::testing::Test {
 protected:
  // The mapped image's code executes in this process, so builds that are not x86-64 skip. The DLL
  // is built without the C library and with DllMain as its entry point, so it needs no imports.
  // Its path is single-quoted for the shell.
  void SetUp() override {
#if !defined(__x86_64__)
    GTEST_SKIP() << "image code runs on x86-64 only";
#endif
    if (std::system((std::string("command -v ") + kCompiler + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << kCompiler << " is not installed (Debian package gcc-mingw-w64-x86-64)";
    }
    dll = folder.Path() / "engine.dll";
    // -Wl,--dynamicbase asks the linker for a relocatable image, which the relocation test depends
    // on.
    const std::string command = std::string(kCompiler) +
                                " -O2 -ffreestanding -fno-stack-protector -nostdlib -shared -e DllMain"
                                " -Wl,--dynamicbase -o '" +
                                dll.string() + "' '" VENDRAL_TEST_DATA_DIR "/skin/recording_engine.c'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Reads the whole DLL as bytes; a file that cannot be opened gives an empty vector.
  std::vector<std::uint8_t> Image() const {
    std::ifstream in(dll, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Calls the DLL's RecordedCalls export with the Microsoft x64 calling convention the image was
  // compiled for. The returned reference points into the mapped image, so it shows later calls
  // live and is valid only while the module stays mapped.
  static const Recorded& RecordedBy(const MappedModule& module) {
    using RecordedCalls = Recorded*(__attribute__((ms_abi))*)();
    void* address = FindExport(module, "RecordedCalls");
    EXPECT_NE(address, nullptr);
    return *reinterpret_cast<RecordedCalls>(address)();
  }

  // Declaration order matters: log is built before memory, which keeps a reference to it.
  testing::ScratchFolder folder;
  std::filesystem::path dll;
  testing::LoaderLog log;
  testing::RecordingMemory memory{log};
  NoLibraryResolver resolver;
};

TEST_F(RealDllTest, RelocatedImageRunsItsEntryPointOnce) {
  memory.refusePreferredBase = true;  // so its 64-bit relocation must be applied
  const std::vector<std::uint8_t> image = Image();
  MapResult result = MapModule(image, memory, resolver);
  ASSERT_TRUE(result.module) << Describe(result.error);
  // initialised shows the entry point ran, and attached being 1 shows it ran exactly once.
  EXPECT_TRUE(result.module->initialised);
  EXPECT_EQ(result.module->libraryCount(), 0u);
  const Recorded& recorded = RecordedBy(*result.module);  // read through the relocated pointer
  EXPECT_EQ(recorded.attached, 1);
  // A lower-case spelling of the name finds nothing.
  EXPECT_EQ(FindExport(*result.module, "skinh_adjusthsv"), nullptr);
}

TEST_F(RealDllTest, SessionCallsTheModulesExportsInStartUpOrder) {
  SkinSession session(memory, resolver);
  session.Start(dll);
  // The test expects BuiltIn() to be null after Start, and prints ModuleProblem() when it is not.
  ASSERT_EQ(session.BuiltIn(), nullptr) << session.ModuleProblem();

  // Attaching the main window already applies the start-up tint: one adjust call with 180, -14,
  // 10, and no detach yet.
  session.AttachMainWindow(0x1234);
  ASSERT_NE(session.Module(), nullptr);
  const Recorded& recorded = RecordedBy(*session.Module());
  EXPECT_EQ(recorded.adjustCalls, 1);
  EXPECT_EQ(recorded.hue, 180);
  EXPECT_EQ(recorded.saturation, -14);
  EXPECT_EQ(recorded.brightness, 10);
  EXPECT_EQ(recorded.detachCalls, 0);

  // recorded is a live view, so the checks below see the state after ExemptHeader and Retint. They
  // expect still one attach, a second adjust carrying 0, -14, 0, and one detach of window 0x5678.
  session.ExemptHeader(0x5678);
  session.Retint({0, -14, 0});
  EXPECT_EQ(recorded.attached, 1);
  EXPECT_EQ(recorded.attachResCalls, 1);
  // The pointer must equal SkinData().data() itself, so the module receives the skin bytes in
  // place.
  EXPECT_EQ(recorded.skin, SkinData().data());
  EXPECT_EQ(recorded.skinSize, static_cast<int>(SkinData().size()));
  EXPECT_EQ(recorded.password, nullptr);
  EXPECT_EQ(recorded.attachHue | recorded.attachSaturation | recorded.attachBrightness, 0);
  EXPECT_EQ(recorded.titleCalls, 1);
  EXPECT_EQ(recorded.titleWindow, reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(recorded.show, 1);
  EXPECT_EQ(recorded.height, 22);
  EXPECT_EQ(recorded.x, 0);
  EXPECT_EQ(recorded.y, 15);
  EXPECT_EQ(recorded.adjustCalls, 2);  // start-up tint, then the slider's
  EXPECT_EQ(recorded.hue, 0);
  EXPECT_EQ(recorded.saturation, -14);
  EXPECT_EQ(recorded.brightness, 0);
  EXPECT_EQ(recorded.detachCalls, 1);
  EXPECT_EQ(recorded.detachWindow, reinterpret_cast<void*>(0x5678));
}

}  // namespace
}  // namespace vendral::skin
