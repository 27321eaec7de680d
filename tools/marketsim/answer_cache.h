#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vendral::marketsim {

// Generated answers by key, least recently used dropped first once the total passes the byte
// budget. Answers are deterministic, so a dropped one is simply made again. Thread-safe; the
// builder runs outside the lock, so two threads may build the same answer once each.
class AnswerCache {
 public:
  explicit AnswerCache(size_t budgetBytes) : budget_(budgetBytes) {}

  std::shared_ptr<const std::string> Get(const std::string& key, const std::function<std::string()>& build) {
    {
      std::lock_guard lock(mutex_);
      if (auto found = entries_.find(key); found != entries_.end()) {
        order_.splice(order_.begin(), order_, found->second.position);
        return found->second.value;
      }
    }
    auto value = std::make_shared<const std::string>(build());
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(key); found != entries_.end()) return found->second.value;
    order_.push_front(key);
    entries_.emplace(key, Entry{value, order_.begin()});
    bytes_ += value->size();
    while (bytes_ > budget_ && order_.size() > 1) {
      const auto& oldest = order_.back();
      const auto entry = entries_.find(oldest);
      bytes_ -= entry->second.value->size();
      entries_.erase(entry);
      order_.pop_back();
    }
    return value;
  }

 private:
  struct Entry {
    std::shared_ptr<const std::string> value;
    std::list<std::string>::iterator position;
  };
  const size_t budget_;
  std::mutex mutex_;  // guards entries_, order_ and bytes_
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> order_;
  size_t bytes_ = 0;
};

}  // namespace vendral::marketsim
