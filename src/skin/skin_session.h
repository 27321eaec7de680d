#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "skin/built_in_skin_engine.h"
#include "skin/module_loader.h"
#include "skin/skin_engine.h"
#include "skin/skin_tint.h"

namespace vendral::skin {

// The start-up tint and title-bar settings the main window is skinned with.
inline constexpr SkinTint kStartupTint{180, -14, 10};
inline constexpr int kTitleBarHeight = 22;
inline constexpr int kMenuBarX = 0;
inline constexpr int kMenuBarY = 15;

// The program's one skin engine for the whole run, and the start-up calls made to it.
// Used on the user-interface thread only.
class SkinSession {
 public:
  // `memory` and `resolver` serve a configured engine module and must outlive the session.
  SkinSession(ModuleMemory& memory, ModuleResolver& resolver);
  ~SkinSession();
  SkinSession(const SkinSession&) = delete;
  SkinSession& operator=(const SkinSession&) = delete;

  // Before the main window exists. With an engine module file given (non-empty path) that maps
  // and can run here, its exports answer every later call; otherwise the built-in engine does,
  // and ModuleProblem() says why the module was not used.
  void Start(const std::filesystem::path& engineModuleFile);

  // Once the main window exists: the bundled skin, the title bar, the start-up tint.
  void AttachMainWindow(WindowId mainWindow);
  // Later in start-up: leaves the header area to draw itself.
  void ExemptHeader(WindowId header);
  // After a tint slider moved.
  void Retint(SkinTint tint);

  SkinEngine& Engine();
  // The built-in engine when it is the one answering (its palette is what the window shows);
  // null when a module engine answers.
  BuiltInSkinEngine* BuiltIn();
  const std::string& ModuleProblem() const { return moduleProblem_; }
  // The mapped engine module; null when the built-in engine answers.
  const MappedModule* Module() const { return module_.get(); }

 private:
  ModuleMemory& memory_;
  ModuleResolver& resolver_;
  // Declared before the engines so that they are destroyed before the module they call into.
  MappedModulePtr module_;
  std::unique_ptr<SkinEngine> moduleEngine_;
  BuiltInSkinEngine builtIn_;
  std::string moduleProblem_;
};

}  // namespace vendral::skin
