#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "marketsim/marketsim.h"

namespace vendral::bench {

// CPU seconds this process has used so far, user and system.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the simulator in a child process, so that this process's CPU time and memory are what is
// measured alone. Returns the child's pid once the simulator has written its files into `folder`
// (`options.outDir` is set to it), or -1. `ready` may write more files before the parent goes on.
// Stop the child with SIGTERM and waitpid.
inline pid_t StartChildSimulator(const std::filesystem::path& folder, marketsim::SimOptions options,
                                 const std::function<void(marketsim::MarketSim&)>& ready = {}) {
  const pid_t child = fork();
  if (child != 0) {
    for (int i = 0; child > 0 && i < 600; ++i) {
      if (std::filesystem::exists(folder / "ready")) return child;
      usleep(50 * 1000);
    }
    return -1;
  }
  options.outDir = folder.string();
  marketsim::MarketSim sim(options);
  if (!sim.Start()) {
    std::cerr << "simulator: " << sim.Error() << "\n";
    _exit(1);
  }
  if (ready) ready(sim);
  std::ofstream(folder / "ready") << "ready";
  pause();  // until the parent's SIGTERM
  _exit(0);
}

}  // namespace vendral::bench
