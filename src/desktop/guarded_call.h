#pragma once

#include <memory>
#include <utility>

namespace vendral::desktop {

// Hands out callbacks that do nothing once their owner has gone: an answer or a posted report may
// come after the window's objects were torn down. Used on the UI thread only.
class CallGuard {
 public:
  template <typename Call>
  auto operator()(Call call) const {
    return [alive = std::weak_ptr<char>(alive_), call = std::move(call)](auto&&... arguments) mutable {
      if (alive.lock()) call(std::forward<decltype(arguments)>(arguments)...);
    };
  }

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace vendral::desktop
