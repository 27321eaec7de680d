#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "item/category_props.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"
#include "package/banned_terms.h"
#include "run/item_worker.h"
#include "run/run_control.h"
#include "run/run_journal.h"
#include "run/run_shell.h"
#include "text/file_store.h"
#include "text/local_time.h"

namespace vendral::app {

// What a generation run is built from; the front ends fill it from their options.
struct GeneratorSetup {
  std::string dataFolder;               // holds options/ and the banned terms; the category cache and runs/
                                        // (the run journals) are in its LocalDataFolder
  std::string desktopFolder;            // file-name bytes; the default package folder goes there
  net::NetContext net;                  // the process's cookie store and trust anchor
  text::FileStore* files = nullptr;     // where a run writes; null: the local disk
  std::string programName = "vendral";  // named to a second run refused on the same package
};

// The folder of the run journals of a data folder (in its LocalDataFolder).
std::string JournalFolder(const std::string& dataFolder);

// One generation run's wiring, the same for the window and the command line: the item workers over
// the real request facilities, reading the live settings and the credential list of `state`, the
// category cache of the data folder, the clean-up passes, and the controller that runs them.
class PackageGenerator {
 public:
  PackageGenerator(AppState& state, const net::EndpointSettings& endpoints, GeneratorSetup setup, run::RunShell& shell,
                   const text::LocalClock& clock);
  PackageGenerator(const PackageGenerator&) = delete;
  PackageGenerator& operator=(const PackageGenerator&) = delete;

  run::RunController& Controller() { return controller_; }
  const std::string& JournalFolder() const { return journalFolder_; }

  // Where the journal of the package a chosen path names lies (the path as the run writes it, see
  // package::PackageIdentity); empty when the path names no package.
  std::string JournalPathOf(const std::string& chosenPath) const;
  // The interrupted run of the package a chosen path names, if its journal can be read.
  std::optional<run::JournalContents> InterruptedRun(const std::string& chosenPath) const;
  // Continues the interrupted run whose journal `claim` read under its locks: its settings become
  // the live ones, `amend` changes them where the front end was told to (a flag given again), then
  // the run starts on `list`. A start that is refused puts the live settings back as they were.
  run::StartResult Resume(const collect::ItemList& list, run::PackageClaim claim,
                          const std::function<void(LiveSettings&)>& amend = {});

 private:
  AppState& state_;
  net::EndpointSettings endpoints_;
  GeneratorSetup setup_;
  std::string journalFolder_;
  text::DiskFileStore disk_;
  item::CategoryPropsCache propsCache_;
  package::BannedTermsSource bannedTerms_;  // DATA/banned_words.txt, read again as the seller edits it
  run::ItemWorkerEnvironment environment_;
  run::RunController controller_;
};

// A request context sharing `cookies`, trusting the endpoints' extra certificate.
net::NetContext MakeNetContext(const net::EndpointSettings& endpoints, std::shared_ptr<net::CookieStore> cookies);

}  // namespace vendral::app
