# The secondary windows of the desktop program and the pages bundled with it. The gui target and the
# windows' own test program both compile this list (AUTOMOC and AUTORCC on).
list(APPEND VENDRAL_GUI_WINDOW_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/window_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/url_opener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splash_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exit_confirm_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/completion_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_pages.qrc
)
