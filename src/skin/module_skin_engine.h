#pragma once

#include <memory>

#include "skin/module_loader.h"
#include "skin/skin_engine.h"

namespace vendral::skin {

// A skin engine inside a mapped module: each call looks its export up by name at the moment of
// the call (nothing is cached) and calls it with the Windows calling convention. An export that
// is missing or lies outside the module's executable code skips the call.
class ModuleSkinEngine final : public SkinEngine {
 public:
  // Null when the module's code cannot run on this processor. `module` must outlive the engine.
  static std::unique_ptr<ModuleSkinEngine> Create(const MappedModule& module);

  bool AttachRes(std::span<const std::uint8_t> skin, const char* password, int hue, int saturation,
                 int brightness) override;
  bool SetTitleMenuBar(WindowId window, bool show, int height, int x, int y) override;
  bool AdjustHSV(int hue, int saturation, int brightness) override;
  bool DetachEx(WindowId window) override;

 private:
  explicit ModuleSkinEngine(const MappedModule& module) : module_(module) {}
  void* Export(std::string_view name) const;

  const MappedModule& module_;
};

}  // namespace vendral::skin
