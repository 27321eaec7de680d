#pragma once

#include <string>
#include <vector>

#include "item/item_fetcher.h"

namespace vendral::fuzz {

// Answers every request of an item worker from the fuzzer's input, one piece per request.
class FakeFetcher : public item::ItemFetcher {
 public:
  explicit FakeFetcher(std::vector<std::string> answers) : answers_(std::move(answers)) {}
  std::string FetchItemData(const std::string&, const std::string&, const std::string&) override { return Next(); }
  std::string Get(const std::string&) override { return Next(); }
  std::string GetWithHeaders(const std::string&, const std::string&) override { return Next(); }
  std::string GetThroughRequestObject(const std::string&) override { return Next(); }

 private:
  std::string Next() { return answers_.empty() ? std::string() : answers_[next_++ % answers_.size()]; }
  std::vector<std::string> answers_;
  size_t next_ = 0;
};

}  // namespace vendral::fuzz
