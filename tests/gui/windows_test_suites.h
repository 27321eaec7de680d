#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace vendral::gui::testing {

std::unique_ptr<QObject> MakeSecondaryWindowsTest();
std::unique_ptr<QObject> MakeTrayControllerTest();
std::unique_ptr<QObject> MakeHelpPagesTest();
std::unique_ptr<QObject> MakeLoginWindowTest();

inline std::vector<std::function<std::unique_ptr<QObject>()>> WindowsTestSuites() {
  return {MakeSecondaryWindowsTest, MakeTrayControllerTest, MakeHelpPagesTest, MakeLoginWindowTest};
}

}  // namespace vendral::gui::testing
