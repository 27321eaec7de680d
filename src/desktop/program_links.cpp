#include "desktop/program_links.h"

#include "app/package_generator.h"
#include "app/program_sources.h"
#include "desktop/listing_collect.h"
#include "net/cookie_store.h"

namespace vendral::desktop {

ProgramLinks::ProgramLinks(net::EndpointSettings endpoints)
    : endpoints_(std::move(endpoints)), jar_(std::make_shared<net::CookieStore>()) {}

std::optional<ProgramLinks> ProgramLinks::Load(const std::string& given, const std::string& dataFolder,
                                               std::string& error) {
  app::EndpointsResult endpoints = app::LoadProgramEndpoints(given, dataFolder);
  if (!endpoints.settings) {
    error = endpoints.error;
    return std::nullopt;
  }
  return ProgramLinks(std::move(*endpoints.settings));
}

app::KeyLoad ProgramLinks::LoadKeys(const std::string& source) const {
  return app::LoadKeys(source, app::MakeNetContext(endpoints_, std::make_shared<net::CookieStore>()));
}

KeyAddressAsk ProgramLinks::KeyAddressAsker() const {
  return [endpoints = endpoints_](const std::string& address, const std::shared_ptr<net::CancelToken>& cancel) {
    net::NetContext context = app::MakeNetContext(endpoints, std::make_shared<net::CookieStore>());
    context.cancel = cancel;
    return app::AskKeyAddress(address, context);
  };
}

RunWiringFactory ProgramLinks::MakeRun(app::AppState& state, const std::string& dataFolder,
                                       const std::string& desktopFolder, const text::LocalClock& clock) const {
  return GeneratorWiring(state, endpoints_,
                         app::GeneratorSetup{dataFolder, desktopFolder, app::MakeNetContext(endpoints_, jar_)}, clock);
}

std::unique_ptr<CollectCommands> ProgramLinks::MakeCollectCommands(app::AppState& state, const std::string& dataFolder,
                                                                   const text::LocalClock& clock) const {
  return std::make_unique<ListingCollect>(ListingCollect::Setup{
      .state = state,
      .net = app::MakeNetContext(endpoints_, jar_),
      .endpoints = endpoints_,
      .dataFolder = dataFolder,
      .clock = clock,
  });
}

}  // namespace vendral::desktop
