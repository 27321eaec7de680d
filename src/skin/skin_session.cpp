/*
 * Runs the program's skin calls against an engine mapped from a module file when one was loaded,
 * and otherwise against the built-in engine. Start maps the file and keeps the module only if an
 * engine can be made from it, recording a description in moduleProblem_ on failure. All later
 * calls go through Engine().
 */
#include "skin/skin_session.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "skin/module_skin_engine.h"
#include "skin/skin_data.h"

namespace vendral::skin {
namespace {

// Reads at most kMaxImageSize + 1 bytes, so that an oversized file is refused by the loader
// without being read whole.
std::optional<std::vector<std::uint8_t>> ReadModuleFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  char buffer[64 * 1024];
  // The loop ends at end of file or once more than kMaxImageSize bytes are held. Reaching end of
  // file sets failbit, so only bad() marks a read error.
  while (in && bytes.size() <= kMaxImageSize) {
    in.read(buffer, sizeof buffer);
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

SkinSession::SkinSession(ModuleMemory& memory, ModuleResolver& resolver) : memory_(memory), resolver_(resolver) {}

SkinSession::~SkinSession() {
  // The engine refers to the module, so it is destroyed first.
  moduleEngine_.reset();
  module_.reset();
}

void SkinSession::Start(const std::filesystem::path& engineModuleFile) {
  moduleEngine_.reset();
  module_.reset();
  moduleProblem_.clear();
  if (engineModuleFile.empty()) return;

  try {
    const auto bytes = ReadModuleFile(engineModuleFile);
    if (!bytes) {
      moduleProblem_ = "cannot read " + engineModuleFile.string();
      return;
    }
    MapResult mapped = MapModule(*bytes, memory_, resolver_);
    if (!mapped.module) {
      moduleProblem_ = std::string(Describe(mapped.error));
      return;
    }
    moduleEngine_ = ModuleSkinEngine::Create(*mapped.module);
    if (!moduleEngine_) {
      moduleProblem_ = std::string(Describe(MapError::kEntryPointNotRunnable));
      return;
    }
    module_ = std::move(mapped.module);
  } catch (const std::exception& error) {
    // module_ is assigned only as the last step, so after an exception only the engine needs
    // clearing, and the built-in engine is used again.
    moduleEngine_.reset();
    moduleProblem_ = error.what();
  }
}

void SkinSession::AttachMainWindow(WindowId mainWindow) {
  SkinEngine& engine = Engine();
  // The bundled skin is passed with no password and zero tint. Each call's result is ignored, so a
  // missing export only skips that step.
  engine.AttachRes(SkinData(), nullptr, 0, 0, 0);
  engine.SetTitleMenuBar(mainWindow, true, kTitleBarHeight, kMenuBarX, kMenuBarY);
  engine.AdjustHSV(kStartupTint.hue, kStartupTint.saturation, kStartupTint.brightness);
}

void SkinSession::ExemptHeader(WindowId header) {
  Engine().DetachEx(header);
}

void SkinSession::Retint(SkinTint tint) {
  Engine().AdjustHSV(tint.hue, tint.saturation, tint.brightness);
}

SkinEngine& SkinSession::Engine() {
  if (moduleEngine_) return *moduleEngine_;
  return builtIn_;
}

BuiltInSkinEngine* SkinSession::BuiltIn() {
  return moduleEngine_ ? nullptr : &builtIn_;
}

}  // namespace vendral::skin
