/*
 * Drives the application-key page: it keeps the key set in use, the paste-box text and the fields
 * the view shows, and each change ends in Show, which rebuilds those fields and hands them to the
 * view. Pasted or imported entries are checked, merged into a copy of the key set and written by
 * Save, which replaces keys_ only after the file write succeeds. Trying an address runs the
 * blocking ask on a worker thread and posts the answer back through the post gate to
 * AddressAnswered. Callbacks from the view and the worker are wrapped by guard_, and the
 * destructor cancels and joins the worker.
 */
#include "desktop/key_page.h"

#include <algorithm>
#include <set>

#include "app/credentials.h"
#include "app/key_file.h"
#include "desktop/key_texts.h"
#include "net/cancel_token.h"

namespace vendral::desktop {
namespace {

// Strips spaces, tabs, CR and LF from both ends, and an all-blank piece gives an empty view; e.g.
// "  ab \n" has first 2 and last non-blank 3, so the length is 3-2+1=2 and the result is "ab".
std::string_view Trim(std::string_view piece) {
  const auto first = piece.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return piece.substr(first, piece.find_last_not_of(" \t\r\n") - first + 1);
}

// The lines of `text` that hold an entry that could not be used, for the seller to mend; lines
// whose every entry was taken (their secrets included) leave the box.
std::string LinesLeft(const std::string& text, const std::vector<app::KeyEntry>& entries) {
  // Line numbers of every entry with a problem, matched against the 1-based count below; a line
  // holding one bad and one good entry is kept whole, good secret included.
  std::set<int> kept;
  for (const app::KeyEntry& entry : entries)
    if (entry.problem != app::KeyProblem::None) kept.insert(entry.line);
  std::string left;
  int number = 0;
  size_t start = 0;
  // The test is start <= size so that text ending in '\n' still yields a final empty line, and
  // empty text yields one empty line; such a line is kept only if an entry names its number.
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (kept.contains(++number)) {
      left += line;
      if (!left.ends_with('\n')) left += '\n';
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return left;
}

}  // namespace

KeyPage::KeyPage(Parts parts) : parts_(std::move(parts)) {}

KeyPage::~KeyPage() {
  // Cancel before join: the worker's ask blocks on the network, and the join would otherwise wait
  // for it.
  if (cancel_) cancel_->Cancel();
  if (asking_.joinable()) asking_.join();
}

void KeyPage::Loaded(const app::KeyLoad& load, Store store) {
  store_ = std::move(store);
  keys_ = load.keys;
  // No note when no source is known or the keys came from the keys file itself; otherwise the note
  // names the other source and says that edits go to the keys file.
  fields_.sourceNote = store_.source.empty() || store_.source == store_.keyFile
                           ? std::string()
                           : "本次启动的密钥来自 " + app::ShownAddress(store_.source) +
                                 "。在这里添加或删除密钥后，它们保存到上面的密钥文件并立即使用。";
  Show();
}

bool KeyPage::Ready() const {
  return keys_.pairs.size() >= app::kMinimumCredentials;
}

void KeyPage::Show() {
  const size_t usable = keys_.pairs.size();
  fields_.ready = Ready();
  fields_.status = "可用密钥：" + std::to_string(usable) + " 对";
  if (!fields_.ready) fields_.status += "（至少需要" + std::to_string(app::kMinimumCredentials) + "对才能生成数据包）";
  fields_.keys.clear();
  for (const app::Credential& pair : keys_.pairs) fields_.keys.push_back(app::MaskKey(pair.appKey));
  fields_.address = keys_.address.empty() ? std::string() : app::ShownAddress(keys_.address);
  fields_.file =
      "密钥文件：" + store_.keyFile +
      (app::kKeyFileSealedForUser ? "（已用Windows数据保护加密，只有你的Windows账户能打开）" : "（只有你自己能读写）");
  // The paste is rechecked on every Show, so canAdd is true exactly when at least one entry in the
  // box is usable, even right after a save has changed pasted_.
  const std::vector<app::KeyEntry> entries = app::CheckKeyText(pasted_);
  fields_.canAdd = std::any_of(entries.begin(), entries.end(),
                               [](const app::KeyEntry& entry) { return entry.problem == app::KeyProblem::None; });
  fields_.pasteText = pasted_;
  parts_.view.ShowKeyPage(fields_);
}

void KeyPage::SetChecks(const std::vector<app::KeyEntry>& entries) {
  // checks and checksUsable are filled in parallel, one slot per entry in order, so the view can
  // pair each text with its flag.
  std::vector<std::string>& checks = fields_.checks;
  checks.clear();
  fields_.checksUsable.clear();
  for (const app::KeyEntry& entry : entries) {
    std::string check = KeyEntryPlace(entry) + "：";
    fields_.checksUsable.push_back(entry.problem == app::KeyProblem::None);
    if (entry.problem != app::KeyProblem::None) {
      checks.push_back(check + KeyProblemText(entry));
      continue;
    }
    check += "可用 " + app::MaskKey(entry.pair.appKey);
    // A usable entry is matched to the saved pairs by appKey: the same secret marks it as already
    // saved, a different secret as replacing the saved one.
    const auto saved = std::find_if(keys_.pairs.begin(), keys_.pairs.end(),
                                    [&](const app::Credential& pair) { return pair.appKey == entry.pair.appKey; });
    if (saved != keys_.pairs.end())
      check += saved->appSecret == entry.pair.appSecret ? "（已保存）" : "（将替换已保存的同名密钥）";
    checks.push_back(std::move(check));
  }
}

void KeyPage::PasteChanged(const std::string& text) {
  // Unchanged text returns at once, so repeated notifications neither recheck nor redraw.
  if (text == pasted_) return;
  pasted_ = text;
  SetChecks(app::CheckKeyText(pasted_));
  Show();
}

void KeyPage::AddPasted() {
  const std::vector<app::KeyEntry> entries = app::CheckKeyText(pasted_);
  // The leftover lines come from the same check as the pairs and are computed before anything is
  // saved; AddPairs applies them only after the save succeeds.
  AddPairs(entries, LinesLeft(pasted_, entries));
}

void KeyPage::AddPairs(const std::vector<app::KeyEntry>& entries, std::optional<std::string> leftText) {
  std::vector<app::Credential> pairs;
  for (const app::KeyEntry& entry : entries)
    if (entry.problem == app::KeyProblem::None) pairs.push_back(entry.pair);
  // Nothing usable: with no entries at all the message states the expected format, otherwise it
  // points to the checks; nothing is saved.
  if (pairs.empty()) {
    ShowResult(
        entries.empty() ? "没有要添加的密钥：每行一对，格式为“AppKey:AppSecret”" : "没有可用的密钥，请按旁边的提示修改",
        true);
    return;
  }
  // The lambda copies pairs, entries and leftText because it may run later, from the question's
  // answer, after this call's arguments are gone; it merges into a copy so keys_ changes only
  // through Save.
  const auto add = [this, pairs, entries, leftText] {
    app::KeySet next = keys_;
    const app::KeyMerge merge = app::MergePairs(next, pairs);
    std::string done;
    // E.g. 2 added and 1 replaced gives "added 2 pairs, replaced 1, saved"; only replacements
    // start the text with "replaced"; neither gives the all-already-saved text.
    if (merge.added > 0) done = "已添加" + std::to_string(merge.added) + "对密钥";
    if (merge.replaced > 0)
      done += (done.empty() ? "已替换" : "，替换") + std::to_string(merge.replaced) + (done.empty() ? "对密钥" : "对");
    done = done.empty() ? "这些密钥都已保存过" : done + "，已保存";
    // On a failed write Save has already shown the error, and the paste box and checks stay as
    // they were.
    if (!Save(std::move(next), done)) return;
    // The secrets that were taken leave the screen; what could not be used stays to be mended. A
    // file's entries stay listed, now as saved.
    if (leftText) pasted_ = *leftText;
    // For a paste the remaining text is rechecked; for a file the original entries are rechecked
    // against the new keys_, so the usable ones now read as saved.
    SetChecks(leftText ? app::CheckKeyText(pasted_) : entries);
    Show();
  };
  // With no address in use the merge is saved straight away; with one, the seller confirms first,
  // because the question states the address will stop being used.
  if (keys_.address.empty()) {
    add();
    return;
  }
  parts_.view.AskTwoWay(
      {"提示",
       "现在的密钥来自地址 " + app::ShownAddress(keys_.address) + "。添加这些密钥后，不再使用这个地址。继续吗？",
       "添加", "取消"},
      guard_([add](bool accepted) {
        if (accepted) add();
      }));
}

void KeyPage::ImportFile() {
  parts_.view.ChooseFileToOpen("密钥文件", "txt", guard_([this](const std::string& path) {
                                 // An empty path returns with nothing changed.
                                 if (path.empty()) return;
                                 const app::KeyLoad load = app::ReadKeyFileToImport(path);
                                 if (!load.keys.address.empty()) {
                                   // A file that names an address: the address is tried as if typed.
                                   AddressChanged(load.keys.address);
                                   UseAddress();
                                   return;
                                 }
                                 // Checks are shown before the empty test, so a file holding only
                                 // bad entries still lists why each failed.
                                 SetChecks(load.entries);
                                 if (load.keys.pairs.empty()) {
                                   ShowResult(KeySourceFailureText(load), true);
                                   return;
                                 }
                                 // nullopt leaves the paste box untouched and keeps the file's
                                 // entries as the shown checks.
                                 AddPairs(load.entries, std::nullopt);
                               }));
}

void KeyPage::AddressChanged(const std::string& text) {
  // Only stored; nothing is checked or shown until UseAddress.
  fields_.addressText = text;
}

void KeyPage::UseAddress() {
  // One ask at a time: while an answer is pending the call does nothing.
  if (fields_.asking) return;
  const std::string address(Trim(fields_.addressText));
  if (!app::IsKeyAddress(address)) {
    ShowResult("密钥地址应以 http:// 或 https:// 开头", true);
    return;
  }
  if (!store_.askAddress) {
    ShowResult("现在无法访问网络，地址没有试用", true);
    return;
  }
  if (asking_.joinable()) asking_.join();  // the last one has answered: its thread is ending
  fields_.asking = true;
  ShowResult("正在试用 " + app::ShownAddress(address) + " ……", false);
  // A fresh token for each ask; the destructor cancels the one held here, the latest.
  cancel_ = std::make_shared<net::CancelToken>();
  // The worker holds copies of the ask function, address, token and post gate rather than the
  // page; only the guarded answered callback reaches the page, and it runs on the UI thread
  // through Post.
  asking_ = std::thread([ask = store_.askAddress, address, cancel = cancel_, post = parts_.post,
                         answered = guard_([this](const app::KeyLoad& load) { AddressAnswered(load); })] {
    app::KeyLoad load = ask(address, cancel);
    post->Post([answered, load = std::move(load)]() mutable { answered(load); });
  });
}

void KeyPage::AddressAnswered(const app::KeyLoad& load) {
  // Cleared first, so a failed ask also frees the button.
  fields_.asking = false;
  // No pairs: the entries' checks and the failure reason are shown, and keys_ stays as it was.
  if (load.keys.pairs.empty()) {
    SetChecks(load.entries);
    ShowResult(KeySourceFailureText(load), true);
    return;
  }
  const std::string done = "已改用密钥地址 " + app::ShownAddress(load.keys.address) + "：可用" +
                           std::to_string(load.keys.pairs.size()) + "对，已保存";
  // Saved at once when no saved pairs would be lost (none saved, or the keys already came from an
  // address); otherwise the seller confirms that the saved pairs give way.
  if (keys_.pairs.empty() || !keys_.address.empty()) {
    Save(load.keys, done);
    return;
  }
  parts_.view.AskTwoWay(
      {"提示",
       "地址 " + app::ShownAddress(load.keys.address) + " 可用，给出" + std::to_string(load.keys.pairs.size()) +
           "对密钥。改用这个地址后，已保存的" + std::to_string(keys_.pairs.size()) + "对密钥将被删除。继续吗？",
       "改用地址", "取消"},
      guard_([this, keys = load.keys, done](bool accepted) {
        if (accepted)
          Save(keys, done);
        else
          ShowResult("仍使用已保存的密钥", false);
      }));
}

void KeyPage::Remove(int index) {
  // With an address in use, index is ignored and the question concerns dropping the address;
  // saving an empty KeySet clears it.
  if (!keys_.address.empty()) {
    parts_.view.AskTwoWay({"提示", "不再使用密钥地址 " + app::ShownAddress(keys_.address) + "？", "删除", "取消"},
                          guard_([this](bool accepted) {
                            if (accepted) Save({}, "已删除密钥地址");
                          }));
    return;
  }
  // An index outside the shown list does nothing.
  if (index < 0 || index >= static_cast<int>(keys_.pairs.size())) return;
  // The key is copied now, so the answer removes that key even if keys_ changed while the question
  // was open; if RemoveKey finds nothing, nothing is saved.
  const std::string key = keys_.pairs[static_cast<size_t>(index)].appKey;
  parts_.view.AskTwoWay({"提示", "删除密钥 " + app::MaskKey(key) + "？删除后生成数据包不再使用它。", "删除", "取消"},
                        guard_([this, key](bool accepted) {
                          if (!accepted) return;
                          app::KeySet next = keys_;
                          if (app::RemoveKey(next, key)) Save(std::move(next), "已删除密钥 " + app::MaskKey(key));
                        }));
}

bool KeyPage::Save(app::KeySet next, const std::string& done) {
  // SaveKeySet reports failure as a non-empty text; keys_ is replaced only after the write, so the
  // page never shows keys the file lacks.
  const std::string error = app::SaveKeySet(store_.keyFile, next);
  if (!error.empty()) {
    ShowResult("密钥没有保存：" + error, true);
    return false;
  }
  keys_ = std::move(next);
  // What the page shows is the file's from now on, whatever the start read.
  store_.source = store_.keyFile;
  fields_.sourceNote.clear();
  ShowResult(done, false);
  // The owner hears of every successful save, whichever path caused it.
  if (parts_.saved) parts_.saved();
  return true;
}

void KeyPage::ShowResult(const std::string& text, bool error) {
  fields_.result = text;
  fields_.resultIsError = error;
  Show();
}

}  // namespace vendral::desktop
