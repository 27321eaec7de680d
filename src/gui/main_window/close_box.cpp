#include "gui/main_window/close_box.h"

#include <QCloseEvent>
#include <QWidget>

namespace vendral::gui {

void HandleCloseBox(QWidget& window, QCloseEvent& event, bool exitConfirmed,
                    const std::function<bool()>& trayAvailable) {
  if (exitConfirmed) {
    event.accept();
    return;
  }
  event.ignore();
  if (trayAvailable && trayAvailable()) {
    window.hide();
  } else {
    window.showMinimized();
  }
}

}  // namespace vendral::gui
