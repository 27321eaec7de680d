#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vendral::gui {

// Draws the picture of header action `number` (1 to 6) into `area` with `ink`: a tag for one item,
// a list, a shop front, a gear, a question mark, a power sign. The header buttons and the mode
// banner share them, so each mode looks the same in both places.
void PaintModePicture(QPainter& painter, const QRectF& area, int number, const QColor& ink);

}  // namespace vendral::gui
