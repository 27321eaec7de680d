/*
 * Forwards the four skin calls to functions exported by a mapped module. Create refuses a module
 * whose code cannot run on this processor. Every call goes through Export, which gives an address
 * only when the module exports the name and that address lies in an executable section. Otherwise
 * the call returns false and calls nothing.
 */
#include "skin/module_skin_engine.h"

#include <limits>

#include "skin/windows_abi.h"

namespace vendral::skin {

std::unique_ptr<ModuleSkinEngine> ModuleSkinEngine::Create(const MappedModule& module) {
  if (!CanRunCode(module)) return nullptr;
  return std::unique_ptr<ModuleSkinEngine>(new ModuleSkinEngine(module));
}

void* ModuleSkinEngine::Export(std::string_view name) const {
  void* address = FindExport(module_, name);
  // An export that points outside executable code, such as into data, counts as missing, so it is
  // never called as a function.
  return address != nullptr && IsInExecutableSection(module_, address) ? address : nullptr;
}

#if VENDRAL_SKIN_CAN_CALL_IMAGE_CODE

bool ModuleSkinEngine::AttachRes(std::span<const std::uint8_t> skin, const char* password, int hue, int saturation,
                                 int brightness) {
  // The engine takes the length as a 32-bit integer.
  if (skin.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  void* address = Export("SkinH_AttachRes");
  if (address == nullptr) return false;
  // The size cast cannot truncate, because lengths above INT32_MAX were refused above. A null
  // password is passed on as a null pointer.
  reinterpret_cast<abi::AttachResFunction>(address)(skin.data(), static_cast<std::int32_t>(skin.size()), password, hue,
                                                    saturation, brightness);
  return true;
}

bool ModuleSkinEngine::SetTitleMenuBar(WindowId window, bool show, int height, int x, int y) {
  void* address = Export("SkinH_SetTitleMenuBar");
  if (address == nullptr) return false;
  // The bool becomes 1 or 0, and the window identity is passed as a pointer-sized handle.
  reinterpret_cast<abi::SetTitleMenuBarFunction>(address)(reinterpret_cast<void*>(window), show ? 1 : 0, height, x, y);
  return true;
}

bool ModuleSkinEngine::AdjustHSV(int hue, int saturation, int brightness) {
  void* address = Export("SkinH_AdjustHSV");
  if (address == nullptr) return false;
  reinterpret_cast<abi::AdjustHsvFunction>(address)(hue, saturation, brightness);
  return true;
}

bool ModuleSkinEngine::DetachEx(WindowId window) {
  void* address = Export("SkinH_DetachEx");
  if (address == nullptr) return false;
  reinterpret_cast<abi::DetachExFunction>(address)(reinterpret_cast<void*>(window));
  return true;
}

#else

// Create() never makes an engine where image code cannot run.
bool ModuleSkinEngine::AttachRes(std::span<const std::uint8_t>, const char*, int, int, int) {
  return false;
}
bool ModuleSkinEngine::SetTitleMenuBar(WindowId, bool, int, int, int) {
  return false;
}
bool ModuleSkinEngine::AdjustHSV(int, int, int) {
  return false;
}
bool ModuleSkinEngine::DetachEx(WindowId) {
  return false;
}

#endif

}  // namespace vendral::skin
