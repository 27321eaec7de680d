#pragma once

#include <functional>
#include <memory>

#include "app/app_state.h"
#include "app/package_generator.h"
#include "run/run_control.h"
#include "run/run_shell.h"

namespace vendral::desktop {

// Whatever owns the window's RunController. The window makes it once its Shell exists and drops it
// before the Shell, which stops and joins a run still going.
class RunWiring {
 public:
  virtual ~RunWiring() = default;
  virtual run::RunController& Controller() = 0;
  // Whether the run asks the open platform and so cannot go without the application keys.
  virtual bool NeedsKeys() const { return false; }
  // Where the interrupted runs' journals are; empty: the window offers none.
  virtual std::string JournalFolder() const { return {}; }
  // Continues the interrupted run whose journal `claim` read, on `list`, with the settings that
  // journal kept; the live settings stay as they were when the start is refused.
  virtual run::StartResult Resume(const collect::ItemList& list, run::PackageClaim claim) {
    return Controller().StartClaimed(list, std::move(claim), run::StartMode::Resume);
  }
};

using RunWiringFactory = std::function<std::unique_ptr<RunWiring>(run::RunShell& shell)>;

// The real run: the item workers over the network, as the command line runs them.
RunWiringFactory GeneratorWiring(app::AppState& state, const net::EndpointSettings& endpoints,
                                 app::GeneratorSetup setup, const text::LocalClock& clock);

}  // namespace vendral::desktop
