#include "app/package_generator.h"

#include "package/net_item_fetcher.h"
#include "package/row_cleanup.h"

namespace vendral::app {

PackageGenerator::PackageGenerator(AppState& state, const net::EndpointSettings& endpoints, GeneratorSetup setup,
                                   package::RunShell& shell, const text::LocalClock& clock)
    : state_(state),
      endpoints_(endpoints),
      setup_(std::move(setup)),
      propsCache_(setup_.dataFolder + "/options"),
      environment_{shell, clock, endpoints_, state_.credentials, [this] { return state_.settings.Get(); }, propsCache_},
      controller_(
          shell, clock,
          [this](int workerIndex) {
            return std::make_unique<package::ItemWorker>(workerIndex, environment_,
                                                         package::MakeNetItemFetcher(setup_.net, endpoints_));
          },
          [this](std::vector<std::string>& rows, bool normalEnd, const package::LogMessage& log) {
            package::CleanPackageRows(rows, normalEnd, state_.settings.Get().page, log);
          },
          package::RunSettings{setup_.desktopFolder, 5,
                               [this] { return state_.settings.Get().page.incompleteAsFailed; }},
          [this] { return state_.settings.Get().mirrors.layout; }) {}

net::NetContext MakeNetContext(const net::EndpointSettings& endpoints, std::shared_ptr<net::CookieStore> cookies) {
  net::NetContext context;
  context.cookies = std::move(cookies);
  context.caFile = endpoints.caFile;
  return context;
}

}  // namespace vendral::app
