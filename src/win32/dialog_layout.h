#pragma once

#include <windows.h>

#include <vector>

#include "win32/dialog_template.h"
#include "win32/window_font.h"

namespace vendral::win32 {

// Where a template place lands in pixels of `units` when the dialog's client area is `client`
// rather than the template's `designed` size: moved and stretched by `anchor`.
RECT AnchoredRect(const DialogRect& place, unsigned anchor, SIZE designed, SIZE client, const DialogUnits& units);

// The controls of a dialog made from a template, placed from it: each control's template place in
// the pixels of the font's dialog units, moved and stretched by its anchors as far as the dialog's
// client area differs from the template's size, and moved up by what the dialog has scrolled. The
// same placing serves a resize and a change of DPI (new units), so both give what the template says.
class DialogLayout {
 public:
  // The controls of `dialog`, just made from `form` (the dialog manager makes them in template
  // order, which is the order of its children then).
  void Attach(HWND dialog, const DialogForm& form);
  void SetUnits(const DialogUnits& units) { units_ = units; }
  const DialogUnits& Units() const { return units_; }
  // The template's size in pixels of the current units.
  SIZE TemplateSize() const;
  // Places every control for a client area of `client` scrolled down by `scrolled` pixels.
  void Apply(SIZE client, int scrolled = 0) const;
  // Gives every control `font`.
  void SetFont(HFONT font) const;
  // Where `place` lands in the client area `client` (a part of the dialog that is not a control).
  RECT Area(const DialogRect& place, unsigned anchor, SIZE client) const {
    return AnchoredRect(place, anchor, TemplateSize(), client, units_);
  }
  // The control at `index` of the template (null when the template had fewer).
  HWND Control(size_t index) const { return index < items_.size() ? items_[index].control : nullptr; }

 private:
  struct Placed {
    HWND control;
    DialogRect place;
    unsigned anchor;
  };
  HWND dialog_ = nullptr;
  std::vector<Placed> items_;
  int width_ = 0;   // dialog units
  int height_ = 0;  // dialog units
  DialogUnits units_;
};

}  // namespace vendral::win32
