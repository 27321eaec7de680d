#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vendral::guitest {

// Test classes register a maker under their name; the test program runs the one named on its
// command line (or all of them).
using TestMaker = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, TestMaker>& Registry();

struct Registration {
  Registration(const char* name, TestMaker maker) { Registry()[name] = std::move(maker); }
};

}  // namespace vendral::guitest

#define VENDRAL_GUI_TEST(Class) \
  static const ::vendral::guitest::Registration registration##Class(#Class, [] { return std::make_unique<Class>(); })
