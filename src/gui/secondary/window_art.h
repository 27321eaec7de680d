#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

namespace vendral::gui {

// The program's own drawings, painted with QPainter so that no picture file is needed.

// An open parcel with an arrow into it: the program's sign (splash, tray fallback icon).
void PaintParcel(QPainter& painter, const QRectF& box);
// A round sign with an exclamation mark, for the exit question.
void PaintExitSign(QPainter& painter, const QRectF& box);
// The parcel as an icon in the usual sizes, for a window that has no icon of its own.
QIcon ParcelIcon();

}  // namespace vendral::gui
