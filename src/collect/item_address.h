#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "collect/item_list.h"
#include "net/net_context.h"

namespace vendral::collect {

// The item id of an item page: the first of the four marker pairs whose text, trimmed, is not
// empty, kept untrimmed; empty when none gives one.
std::string FindItemId(const std::string& page);

// The page title between "<title>" and "</title>", else "<title >" and "</title>", taken whole.
std::string FindItemTitle(const std::string& page);

// "  地址输入不正确，未识别到宝贝！" (GBK), the message of a single item that gave no row.
const std::string& ItemAddressFailureMessage();

// What a single-item address gave: the row to append, or the failure message for the log.
struct AddAddressResult {
  std::optional<ItemRow> row;
  std::string failureMessage;  // GBK, without LogTime and line end; empty when a row was found
  bool ignored = false;        // the address was blank: nothing to do, nothing to log
};

// Reads an item page (zero bytes already blanks) fetched for `address` as typed.
AddAddressResult RecognizeItemPage(const std::string& page, const std::string& address);

// The single-item mode of "添加到列表": one plain GET of `address` exactly as typed, then the id
// and title. Blocks the calling thread for the request (up to its 60-second limit).
AddAddressResult AddAddress(const net::NetContext& context, const std::string& address);

// Runs single-item additions off the caller's thread, each on a thread of its own so that every
// click is handled to its end independently. The callback is called on that thread; the front end
// marshals it to its UI thread. Destruction cancels and joins every thread still running; a request
// still waiting for its page holds it up to the request's time-out, as the request itself cannot be
// stopped from outside.
class AddAddressRunner {
 public:
  using Callback = std::function<void(AddAddressResult)>;

  explicit AddAddressRunner(net::NetContext context);
  ~AddAddressRunner();
  AddAddressRunner(const AddAddressRunner&) = delete;
  AddAddressRunner& operator=(const AddAddressRunner&) = delete;

  // Starts one addition; `done` is called once unless the runner is cancelled before the answer.
  void Start(const std::string& address, Callback done);
  // Drops the answers of every addition still waiting for its page; their callbacks are not
  // called (one already being delivered completes).
  void Cancel();
  // Waits until every addition started so far has ended. Not to be called from a callback.
  void Wait();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  void JoinEnded();

  net::NetContext context_;
  std::mutex mutex_;  // guards workers_ and generation_
  std::vector<Worker> workers_;
  unsigned generation_ = 0;  // bumped by Cancel; an answer of an older generation is dropped
};

}  // namespace vendral::collect
