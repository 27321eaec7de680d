// vendral-marketsim: runs the simulated marketplace until SIGINT or SIGTERM.
#include <signal.h>

#include <iostream>

#include "marketsim/marketsim.h"
#include "marketsim/sim_flags.h"

int main(int argc, char** argv) {
  using namespace vendral::marketsim;
  const FlagsResult flags = ParseSimFlags(std::vector<std::string>(argv + 1, argv + argc));
  if (flags.version) {
    std::cout << "vendral-marketsim " << VENDRAL_VERSION << "\n";  // the project version, set by CMake
    return 0;
  }
  if (flags.help) {
    std::cout << SimUsage();
    return 0;
  }
  if (!flags.options) {
    std::cerr << "vendral-marketsim: " << flags.error << "\n" << SimUsage();
    return 2;
  }

  // Block the stop signals before any listener thread exists, so only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  MarketSim sim(*flags.options);
  if (!sim.Start()) {
    std::cerr << "vendral-marketsim: " << sim.Error() << "\n";
    return 1;
  }
  sim.WriteSummary(std::cout);
  std::cout << "ready" << std::endl;

  int received = 0;
  sigwait(&stopSignals, &received);
  sim.Stop();
  return 0;
}
