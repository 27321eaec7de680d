#pragma once

#include <chrono>
#include <thread>

namespace vendral::testing {

// Waits until `condition` holds, checking it every millisecond; false when `limit` passed first.
// For conditions another thread makes true: a test asserts on the result instead of hanging.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vendral::testing
