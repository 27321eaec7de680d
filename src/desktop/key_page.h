#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/key_store.h"
#include "desktop/desktop_view.h"
#include "desktop/guarded_call.h"
#include "desktop/post_gate.h"

namespace vendral::net {
class CancelToken;
}  // namespace vendral::net

namespace vendral::desktop {

// Asks a key address for its pairs. Blocks on the network, so the page calls it off the UI thread;
// a cancelled token ends it at once.
using KeyAddressAsk =
    std::function<app::KeyLoad(const std::string& address, const std::shared_ptr<net::CancelToken>& cancel)>;

// The "应用密钥" page of "配置": the keys in use (masked), pairs pasted or imported from a file and
// checked entry by entry as they are read, a key address tried at once, a pair removed. Every change
// is saved at once to the keys file in one replacement (owner-only on Linux, sealed for the user on
// Windows). A window binds its controls to these calls and shows KeyPageFields.
class KeyPage {
 public:
  struct Parts {
    DesktopView& view;
    std::shared_ptr<PostGate> post;  // the way back from the thread that tries an address
    std::function<void()> saved;     // the saved keys changed
  };
  // Where the keys are kept and how addresses are asked, known once start-up has read the keys.
  struct Store {
    std::string keyFile;  // DATA/credentials.txt, which the page writes
    std::string source;   // where the keys in use came from (the file, --credentials, an address)
    KeyAddressAsk askAddress{};
  };

  explicit KeyPage(Parts parts);
  // Stops an address being tried and waits for its thread.
  ~KeyPage();
  KeyPage(const KeyPage&) = delete;
  KeyPage& operator=(const KeyPage&) = delete;

  // The keys start-up read from `store.source`; the page shows them.
  void Loaded(const app::KeyLoad& load, Store store);

  const std::vector<app::Credential>& Pairs() const { return keys_.pairs; }
  bool Ready() const;
  const KeyPageFields& Fields() const { return fields_; }

  // The paste box changed: its entries are checked as they stand.
  void PasteChanged(const std::string& text);
  // "添加": the pasted text's usable pairs join the keys (a key already there takes the new
  // secret) and are saved; the lines that could not be used stay in the box.
  void AddPasted();
  // "从文件导入…": a keys file chosen by the seller, checked and added as a paste is.
  void ImportFile();
  // The address box changed.
  void AddressChanged(const std::string& text);
  // "使用此地址": the address is asked at once, off the UI thread; when it gives pairs, it becomes the
  // keys' source (asked again at every start) in place of pairs kept in the file.
  void UseAddress();
  // "删除": the key at `index` of the shown list (or, with an address in use, the address), after a
  // question.
  void Remove(int index);

 private:
  void Show();
  // Takes the usable pairs of `entries` (of the paste box, or of a file when `leftText` is none);
  // what could not be used is said in the checks.
  void AddPairs(const std::vector<app::KeyEntry>& entries, std::optional<std::string> leftText);
  void AddressAnswered(const app::KeyLoad& load);
  // Writes `next` to the keys file; on success it is the keys in use and `done` is said.
  bool Save(app::KeySet next, const std::string& done);
  void ShowResult(const std::string& text, bool error);
  // Shows the entries' checks on the page.
  void SetChecks(const std::vector<app::KeyEntry>& entries);

  Parts parts_;
  Store store_;
  app::KeySet keys_;  // what the keys file holds (or, before a save, what start-up read)
  std::string pasted_;
  KeyPageFields fields_;
  std::shared_ptr<net::CancelToken> cancel_;
  std::thread asking_;
  CallGuard guard_;
};

}  // namespace vendral::desktop
