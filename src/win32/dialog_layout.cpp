/*
 * Turns template places in dialog units into pixel rectangles and keeps each control of a created
 * dialog paired with its template entry, so the whole set can be re-placed or given a font at
 * once. Attach pairs children with items by position. Apply then moves them all in one deferred
 * batch for a given client size and scroll offset.
 */
#include "win32/dialog_layout.h"

#include <algorithm>

namespace vendral::win32 {

// Example: a control anchored right only, in a client 40 pixels wider than designed, has both its
// left and right edges moved 40 pixels; anchored left and right, only its right edge moves, so it
// gets 40 pixels wider.
RECT AnchoredRect(const DialogRect& place, unsigned anchor, SIZE designed, SIZE client, const DialogUnits& units) {
  RECT rect = ToPixels(place, units);
  const int grownX = client.cx - designed.cx;
  const int grownY = client.cy - designed.cy;
  // An edge that follows the dialog's right or bottom edge moves with it; one that does not stays.
  if ((anchor & kAnchorRight) != 0) {
    rect.right += grownX;
    if ((anchor & kAnchorLeft) == 0) rect.left += grownX;
  }
  if ((anchor & kAnchorBottom) != 0) {
    rect.bottom += grownY;
    if ((anchor & kAnchorTop) == 0) rect.top += grownY;
  }
  // A client smaller than the template can push right before left or bottom above top; the clamp
  // keeps width and height at zero rather than negative.
  rect.right = std::max(rect.left, rect.right);
  rect.bottom = std::max(rect.top, rect.bottom);
  return rect;
}

void DialogLayout::Attach(HWND dialog, const DialogForm& form) {
  dialog_ = dialog;
  width_ = form.width;
  height_ = form.height;
  items_.clear();
  // Children are walked alongside the items; once the children run out, the remaining items get a
  // null control, which Apply and SetFont skip.
  HWND child = ::GetWindow(dialog, GW_CHILD);
  for (const DialogItem& item : form.items) {
    items_.push_back({child, item.place, item.anchor});
    if (child != nullptr) child = ::GetWindow(child, GW_HWNDNEXT);
  }
}

SIZE DialogLayout::TemplateSize() const {
  return {PixelsAcross(width_, units_), PixelsDown(height_, units_)};
}

void DialogLayout::Apply(SIZE client, int scrolled) const {
  const SIZE designed = TemplateSize();
  // All moves go in one batch so the controls repaint once; when BeginDeferWindowPos or a
  // DeferWindowPos call returns null, the remaining controls are moved one at a time with
  // SetWindowPos.
  HDWP moves = ::BeginDeferWindowPos(static_cast<int>(items_.size()));
  for (const Placed& item : items_) {
    if (item.control == nullptr) continue;
    const RECT place = AnchoredRect(item.place, item.anchor, designed, client, units_);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (moves != nullptr)
      moves = ::DeferWindowPos(moves, item.control, nullptr, place.left, place.top - scrolled, width, height, flags);
    else
      ::SetWindowPos(item.control, nullptr, place.left, place.top - scrolled, width, height, flags);
  }
  if (moves != nullptr) ::EndDeferWindowPos(moves);
}

void DialogLayout::SetFont(HFONT font) const {
  for (const Placed& item : items_)
    if (item.control != nullptr) ::SendMessageW(item.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace vendral::win32
