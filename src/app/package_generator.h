#pragma once

#include <memory>
#include <string>

#include "app/app_state.h"
#include "package/run_shell.h"
#include "net/endpoint_settings.h"
#include "net/net_context.h"
#include "package/category_props.h"
#include "package/item_worker.h"
#include "package/run_control.h"
#include "text/local_time.h"

namespace vendral::app {

// What a generation run is built from; the front ends fill it from their options.
struct GeneratorSetup {
  std::string dataFolder;     // holds options/ and the category cache
  std::string desktopFolder;  // file-name bytes; the default package folder goes there
  net::NetContext net;        // the process's cookie store and trust anchor
};

// One generation run's wiring, the same for the window and the command line: the item workers over
// the real request facilities, reading the live settings and the credential list of `state`, the
// category cache of the data folder, the clean-up passes, and the controller that runs them.
class PackageGenerator {
 public:
  PackageGenerator(AppState& state, const net::EndpointSettings& endpoints, GeneratorSetup setup, package::RunShell& shell,
                   const text::LocalClock& clock);
  PackageGenerator(const PackageGenerator&) = delete;
  PackageGenerator& operator=(const PackageGenerator&) = delete;

  package::RunController& Controller() { return controller_; }

 private:
  AppState& state_;
  net::EndpointSettings endpoints_;
  GeneratorSetup setup_;
  package::CategoryPropsCache propsCache_;
  package::ItemWorkerEnvironment environment_;
  package::RunController controller_;
};

// A request context sharing `cookies`, trusting the endpoints' extra certificate.
net::NetContext MakeNetContext(const net::EndpointSettings& endpoints, std::shared_ptr<net::CookieStore> cookies);

}  // namespace vendral::app
