#pragma once

#include <windows.h>

#include "win32/dialog_template.h"

namespace vendral::win32 {

// The system's message font for `dpi` (SystemParametersInfoForDpi): the font of every page, box and
// small window, as Windows programs take it, so that it follows the seller's choice of font and
// size. Owned: the font goes with the object.
class MessageFont {
 public:
  explicit MessageFont(UINT dpi);
  ~MessageFont();
  MessageFont(const MessageFont&) = delete;
  MessageFont& operator=(const MessageFont&) = delete;

  HFONT Handle() const { return font_; }
  UINT Dpi() const { return dpi_; }
  // The same font as a dialog template names it: its face and its size in points.
  TemplateFont ForTemplate() const;

 private:
  LOGFONTW logFont_{};
  UINT dpi_;
  HFONT font_ = nullptr;
};

// The dialog base units of `font`: its average character width and its height in pixels, measured
// as the dialog manager measures the font of a template.
struct DialogUnits {
  int width = 8;
  int height = 16;
};
DialogUnits UnitsOf(HFONT font);

// A place in dialog units as pixels in those units.
RECT ToPixels(const DialogRect& place, const DialogUnits& units);
int PixelsAcross(int dialogUnits, const DialogUnits& units);
int PixelsDown(int dialogUnits, const DialogUnits& units);

// The DPI of the window, or of the system before a window exists.
UINT DpiOf(HWND window);

// Windows (10 1703 and later) rescales a dialog's controls and fonts on its own when the DPI
// changes; the program's pages are laid out by the program from their templates, so they ask it not
// to (the call is absent before then, and under Wine).
void KeepDialogFromRescaling(HWND dialog);

}  // namespace vendral::win32
