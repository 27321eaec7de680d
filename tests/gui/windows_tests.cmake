# windows_tests: QtTest program for the secondary windows (splash, exit question, completion window,
# tray icon, login window and shared browser profile, help pages). It compiles the windows' sources
# itself, so it builds with or without the gui library's own CMake file.
find_package(Qt6 REQUIRED COMPONENTS Widgets WebEngineWidgets Network Test)
include(${PROJECT_SOURCE_DIR}/src/gui/windows.cmake)

add_executable(windows_tests
  ${VENDRAL_GUI_WINDOW_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/windows_tests_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secondary_windows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_controller_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_pages_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login_window_test.cpp
)
set_target_properties(windows_tests PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(windows_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(windows_tests PRIVATE QT_NO_CAST_FROM_ASCII)
target_link_libraries(windows_tests PRIVATE
  Qt6::Widgets Qt6::WebEngineWidgets Qt6::Network Qt6::Test vendral_app vendral_marketsim vendral_options)
add_test(NAME windows_tests COMMAND windows_tests)
set_tests_properties(windows_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1"
  TIMEOUT 300)
