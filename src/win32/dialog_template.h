#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vendral::win32 {

// Which edges of its page a control keeps its distance to when the page changes size. Left and top
// alone keep its place and size; right or bottom alone move it with that edge; both of a pair
// stretch it.
enum Anchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
  kAnchorTopLeft = kAnchorLeft | kAnchorTop,
  kAnchorTopRight = kAnchorRight | kAnchorTop,
  kAnchorBottomLeft = kAnchorLeft | kAnchorBottom,
  kAnchorBottomRight = kAnchorRight | kAnchorBottom,
  kAnchorWide = kAnchorLeft | kAnchorRight | kAnchorTop,           // stretches across, stays at the top
  kAnchorWideBottom = kAnchorLeft | kAnchorRight | kAnchorBottom,  // stretches across, follows the bottom
  kAnchorTall = kAnchorTop | kAnchorBottom | kAnchorRight,         // stretches down, follows the right
  kAnchorAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom,
};

// A place in dialog units: a quarter of the font's average character width across, an eighth of
// its height down.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// One control of a dialog template. WS_CHILD and WS_VISIBLE are added to `style`; `text` is UTF-8
// and becomes the control's window text, which is how test tools and screen readers find it.
struct DialogItem {
  const wchar_t* className = L"STATIC";
  std::string text;
  int id = 0;
  DWORD style = 0;
  DialogRect place;
  unsigned anchor = kAnchorTopLeft;
  DWORD exStyle = 0;
};

// A window or a page as a dialog template: its controls in tab order, its size in dialog units.
struct DialogForm {
  DWORD style = 0;
  DWORD exStyle = 0;
  int width = 0;
  int height = 0;
  std::wstring windowClass;  // empty: the dialog class
  std::string caption;
  std::vector<DialogItem> items;
};

// The font a template names: the dialog manager makes it at the window's DPI and measures the
// dialog units with it.
struct TemplateFont {
  std::wstring face;
  int points = 9;
  int weight = FW_NORMAL;
  bool italic = false;
  BYTE charset = DEFAULT_CHARSET;
};

// The template in memory (an extended dialog template, DLGTEMPLATEEX, with DS_SETFONT), aligned as
// CreateDialogIndirectParamW reads it.
std::vector<DWORD> BuildDialogTemplate(const DialogForm& form, const TemplateFont& font);

}  // namespace vendral::win32
