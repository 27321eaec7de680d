/*
 * Builds the window's real run: GeneratorWiring returns a factory that, given the window's
 * RunShell, makes a PackageGeneratorWiring holding an app::PackageGenerator, and every RunWiring
 * call is passed on to that generator.
 */
#include "desktop/run_wiring.h"

namespace vendral::desktop {
namespace {

class PackageGeneratorWiring final : public RunWiring {
 public:
  PackageGeneratorWiring(app::AppState& state, const net::EndpointSettings& endpoints, app::GeneratorSetup setup,
                         run::RunShell& shell, const text::LocalClock& clock)
      : generator_(state, endpoints, std::move(setup), shell, clock) {}
  run::RunController& Controller() override { return generator_.Controller(); }
  bool NeedsKeys() const override { return true; }
  std::string JournalFolder() const override { return generator_.JournalFolder(); }
  run::StartResult Resume(const collect::ItemList& list, run::PackageClaim claim) override {
    return generator_.Resume(list, std::move(claim));
  }

 private:
  app::PackageGenerator generator_;
};

}  // namespace

RunWiringFactory GeneratorWiring(app::AppState& state, const net::EndpointSettings& endpoints,
                                 app::GeneratorSetup setup, const text::LocalClock& clock) {
  // The state and clock are captured by reference and must outlive every wiring made. Endpoints
  // and setup are held by the factory, and each call copies setup into its new generator.
  return [&state, endpoints, setup = std::move(setup), &clock](run::RunShell& shell) -> std::unique_ptr<RunWiring> {
    return std::make_unique<PackageGeneratorWiring>(state, endpoints, setup, shell, clock);
  };
}

}  // namespace vendral::desktop
