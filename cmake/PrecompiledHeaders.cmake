# VENDRAL_PRECOMPILE_HEADERS=ON parses the Qt and standard headers that the desktop program's files
# share once per build instead of once per file: most of a window file's compile time goes into
# them. scripts/demo.sh turns it on for the first run's build; the test builds leave it off, so
# that every file still proves it includes what it uses.
option(VENDRAL_PRECOMPILE_HEADERS "Precompile the Qt and standard headers the desktop program's files share" OFF)
if(VENDRAL_PRECOMPILE_HEADERS AND TARGET vendral_gui)
  target_precompile_headers(vendral_gui PRIVATE
    <functional> <memory> <optional> <string> <vector>
    <QObject> <QString> <QUrl> <QWidget> <QLabel> <QLineEdit> <QPushButton> <QPainter> <QTableView>
    <QTimer> <QWebEngineView>)
endif()
