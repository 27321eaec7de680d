#include "win32/window_font.h"

#include <cstdlib>

namespace vendral::win32 {

MessageFont::MessageFont(UINT dpi) : dpi_(dpi == 0 ? 96 : dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi_)) {
    logFont_ = metrics.lfMessageFont;
  } else {
    // Only a system without the call (older than Windows 10 1607) comes here: the font it names
    // for dialogs, at 9 points.
    logFont_.lfHeight = -::MulDiv(9, static_cast<int>(dpi_), 72);
    logFont_.lfWeight = FW_NORMAL;
    logFont_.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(logFont_.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
  }
  font_ = ::CreateFontIndirectW(&logFont_);
}

MessageFont::~MessageFont() {
  if (font_ != nullptr) ::DeleteObject(font_);
}

TemplateFont MessageFont::ForTemplate() const {
  TemplateFont font;
  font.face = logFont_.lfFaceName;
  const int pixels = std::abs(logFont_.lfHeight);
  font.points = pixels == 0 ? 9 : ::MulDiv(pixels, 72, static_cast<int>(dpi_));
  font.weight = logFont_.lfWeight == 0 ? FW_NORMAL : static_cast<int>(logFont_.lfWeight);
  font.italic = logFont_.lfItalic != 0;
  font.charset = logFont_.lfCharSet;
  return font;
}

DialogUnits UnitsOf(HFONT font) {
  DialogUnits units;
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICW metrics{};
  SIZE size{};
  static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (::GetTextMetricsW(dc, &metrics) && ::GetTextExtentPoint32W(dc, kAlphabet, 52, &size)) {
    // The dialog manager's own rounding of the average width.
    units.width = (size.cx / 26 + 1) / 2;
    units.height = metrics.tmHeight;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return units;
}

int PixelsAcross(int dialogUnits, const DialogUnits& units) {
  return ::MulDiv(dialogUnits, units.width, 4);
}

int PixelsDown(int dialogUnits, const DialogUnits& units) {
  return ::MulDiv(dialogUnits, units.height, 8);
}

RECT ToPixels(const DialogRect& place, const DialogUnits& units) {
  const int left = PixelsAcross(place.x, units);
  const int top = PixelsDown(place.y, units);
  return {left, top, left + PixelsAcross(place.width, units), top + PixelsDown(place.height, units)};
}

UINT DpiOf(HWND window) {
  const UINT dpi = window != nullptr ? ::GetDpiForWindow(window) : ::GetDpiForSystem();
  return dpi == 0 ? 96 : dpi;
}

void KeepDialogFromRescaling(HWND dialog) {
  using SetBehaviour = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
  static const auto set = reinterpret_cast<SetBehaviour>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior")));
  if (set != nullptr) set(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

}  // namespace vendral::win32
