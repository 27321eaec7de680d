#pragma once

#include <QIcon>

namespace vendral::gui {

// The program's icon (window, task bar, tray): the single-item tag on the header's blue, drawn at
// the usual icon sizes.
QIcon ProgramIcon();

}  // namespace vendral::gui
