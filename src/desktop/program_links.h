#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/key_store.h"
#include "desktop/collect_commands.h"
#include "desktop/key_page.h"
#include "desktop/run_wiring.h"
#include "net/endpoint_settings.h"
#include "text/local_time.h"

namespace vendral::net {
class CookieStore;
}  // namespace vendral::net

namespace vendral::desktop {

// The program's ties to the marketplace, known once start-up has read them: the endpoints in use
// and the program's cookie jar, which runs, listings, single items and the login window's profile
// share. Made on the UI thread; what it makes may run anywhere.
class ProgramLinks {
 public:
  // Reads the endpoints: the file named on the command line (`given`, may be empty), else the data
  // folder's, else the built-in ones. None, and `error` (UTF-8) set, when a named file cannot be read.
  static std::optional<ProgramLinks> Load(const std::string& given, const std::string& dataFolder, std::string& error);

  // The application keys from `source` (a file, or the configuration service's address, asked on a
  // jar of its own); blocks on the network, so it belongs off the UI thread.
  app::KeyLoad LoadKeys(const std::string& source) const;
  // How the key page asks an address (the endpoints' extra trust anchor included).
  KeyAddressAsk KeyAddressAsker() const;

  // The real run: the item workers over the network on the program's jar, writing to `desktopFolder`
  // when no package path is chosen.
  RunWiringFactory MakeRun(app::AppState& state, const std::string& dataFolder, const std::string& desktopFolder,
                           const text::LocalClock& clock) const;
  // The real "添加到列表" and spreadsheet view on the program's jar.
  std::unique_ptr<CollectCommands> MakeCollectCommands(app::AppState& state, const std::string& dataFolder,
                                                       const text::LocalClock& clock) const;

  const std::shared_ptr<net::CookieStore>& Jar() const { return jar_; }
  const std::string& LoginPageAddress() const { return endpoints_.loginPageAddress; }
  // The extra trust anchor's file (empty: the system's only).
  const std::string& CaFile() const { return endpoints_.caFile; }

 private:
  explicit ProgramLinks(net::EndpointSettings endpoints);

  net::EndpointSettings endpoints_;
  std::shared_ptr<net::CookieStore> jar_;
};

}  // namespace vendral::desktop
