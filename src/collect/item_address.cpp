/*
 * Recognizes single-item pages and runs their fetches off the caller's thread. AddAddress makes
 * one blocking request, and RecognizeItemPage pulls the id and the title from the page.
 * AddAddressRunner gives each addition its own thread. It uses a generation number, bumped by
 * Cancel, to drop answers that arrive after a cancel.
 */
#include "collect/item_address.h"

#include <utility>

#include "net/timed_request.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/text_between.h"

namespace vendral::collect {

using namespace text::literals;

std::string FindItemId(const std::string& page) {
  static const std::pair<const char*, const char*> kTries[] = {
      {"itemId:\"", "\","},
      {"itemId:'", "',"},
      {"item_id\" value=\"", "\"/>"},
      {"J_itemId\" value='", "'/>"},
  };
  // Tried in order; the first non-blank match wins even when a later pair would also match.
  for (const auto& [start, end] : kTries) {
    std::string id = text::TextBetween(page, start, end);
    // A try that finds only blanks falls through, but a usable id is kept exactly as found.
    if (!text::TrimBlanks(id).empty()) return id;
  }
  return {};
}

std::string FindItemTitle(const std::string& page) {
  std::string title = text::TextBetween(page, "<title>", "</title>");
  if (title.empty()) title = text::TextBetween(page, "<title >", "</title>");
  return title;
}

const std::string& ItemAddressFailureMessage() {
  return "  地址输入不正确，未识别到宝贝！"_gbk;
}

AddAddressResult RecognizeItemPage(const std::string& page, const std::string& address) {
  AddAddressResult result;
  const std::string id = FindItemId(page);
  // The title is only looked for once an id is found; a row needs both.
  const std::string title = id.empty() ? std::string() : FindItemTitle(page);
  if (id.empty() || text::TrimBlanks(title).empty()) {
    result.failureMessage = ItemAddressFailureMessage();
    return result;
  }
  // The title becomes the name, the price stays empty and the address is recorded as typed.
  result.row = ItemRow{title, {}, address, id};
  return result;
}

AddAddressResult AddAddress(const net::NetContext& context, const std::string& address) {
  // A blank address yields neither a row nor a message, only `ignored`.
  if (text::TrimBlanks(address).empty()) return AddAddressResult{{}, {}, true};
  std::string requested = address;
  const std::string page = text::ReplaceZeroBytes(net::TimedRequest(context, requested));
  return RecognizeItemPage(page, address);
}

AddAddressRunner::AddAddressRunner(net::NetContext context) : context_(std::move(context)) {}

AddAddressRunner::~AddAddressRunner() {
  Cancel();
  Wait();
}

void AddAddressRunner::Start(const std::string& address, Callback done) {
  // Called before taking the lock, since JoinEnded takes the same non-recursive mutex itself.
  JoinEnded();
  std::lock_guard lock(mutex_);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  const unsigned generation = generation_;
  // The worker cannot pass its generation check until this Start releases the mutex, and by then
  // its Worker is in the list.
  std::thread thread([this, address, generation, ended, done = std::move(done)] {
    AddAddressResult result = AddAddress(context_, address);
    bool current = false;
    {
      std::lock_guard check(mutex_);
      // Checked under the lock, but done runs after the lock is released, so a Cancel during
      // delivery does not stop it.
      current = generation == generation_;
    }
    if (current) done(std::move(result));
    // Set only after done returns, so JoinEnded never joins a thread still inside its callback.
    ended->store(true);
  });
  workers_.push_back(Worker{std::move(thread), std::move(ended)});
}

void AddAddressRunner::Cancel() {
  std::lock_guard lock(mutex_);
  ++generation_;
}

// Threads of finished additions are joined when the next one starts, so a long session does not
// collect them.
void AddAddressRunner::JoinEnded() {
  std::vector<Worker> ended;
  {
    std::lock_guard lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->ended->load()) {
        ended.push_back(std::move(*it));
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& worker : ended) worker.thread.join();
}

void AddAddressRunner::Wait() {
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock and joined unlocked, because each worker needs the mutex for its
    // generation check.
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.thread.join();
}

}  // namespace vendral::collect
