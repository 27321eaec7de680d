#pragma once

#include <functional>

class QCloseEvent;
class QWidget;

namespace vendral::gui {

// The main window's close box. After a confirmed exit the close goes through. Otherwise it is
// refused, since the program ends only through the exit confirmation, and the window is put away:
// hidden when a tray icon can bring it back (`trayAvailable`, may be empty: no tray), else
// minimised, as a hidden window without a tray could never be found again.
void HandleCloseBox(QWidget& window, QCloseEvent& event, bool exitConfirmed,
                    const std::function<bool()>& trayAvailable);

}  // namespace vendral::gui
