#include "gui/run/run_phase_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "gui/collect/address_box.h"
#include "gui/collect/collect_page.h"

namespace vendral::gui {

void ShowRunPhase(CollectPage& page, package::RunPhase phase) {
  const bool idle = phase == package::RunPhase::Idle;
  const bool steerable = phase == package::RunPhase::Running || phase == package::RunPhase::Paused;
  for (QWidget* control :
       std::initializer_list<QWidget*>{page.addButton, page.importButton, page.pathButton, page.listView,
                                       page.deleteButton, page.clearButton, page.startButton})
    control->setEnabled(idle);
  page.pauseButton->setEnabled(steerable);
  page.stopButton->setEnabled(steerable);
  page.exportButton->setEnabled(true);
  const QString caption = phase == package::RunPhase::Paused ? QStringLiteral("继续") : QStringLiteral("暂停");
  page.pauseButton->setText(caption);
  page.pauseButton->setAccessibleName(caption);
}

}  // namespace vendral::gui
