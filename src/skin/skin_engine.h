#pragma once

#include <cstdint>
#include <span>

namespace vendral::skin {

// An opaque window identity chosen by the window layer (a native handle or a widget's address).
using WindowId = std::uintptr_t;

// The four calls the program makes into a skin engine. Each returns false when the engine
// offers no such call, which only skips that call; the engine's own results are not reported.
class SkinEngine {
 public:
  virtual ~SkinEngine() = default;

  // Loads a skin from its bytes and applies it with an initial tint.
  virtual bool AttachRes(std::span<const std::uint8_t> skin, const char* password, int hue, int saturation,
                         int brightness) = 0;
  // Title bar of `window`: shown or not, its height, and where its menu bar sits.
  virtual bool SetTitleMenuBar(WindowId window, bool show, int height, int x, int y) = 0;
  // Retints the attached skin; each call replaces the previous tint.
  virtual bool AdjustHSV(int hue, int saturation, int brightness) = 0;
  // Leaves `window` unskinned so that it can draw itself.
  virtual bool DetachEx(WindowId window) = 0;
};

}  // namespace vendral::skin
