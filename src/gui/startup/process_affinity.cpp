#include "gui/startup/process_affinity.h"

#include <sched.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vendral::gui {

bool RestrictToFirstProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return false;
  // "First" is the lowest processor this process may run on; processor 0 may not be one of them.
  int first = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) first = cpu;
  if (first < 0) return false;
  cpu_set_t only;
  CPU_ZERO(&only);
  CPU_SET(first, &only);
  // Linux keeps the mask per thread: set it on every thread that exists now; later threads inherit
  // it from the thread that starts them.
  bool all = true;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const pid_t thread = static_cast<pid_t>(std::strtol(task.path().filename().c_str(), nullptr, 10));
    if (thread > 0 && sched_setaffinity(thread, sizeof(only), &only) != 0) all = false;
  }
  if (error) all = sched_setaffinity(0, sizeof(only), &only) == 0;
  return all;
}

}  // namespace vendral::gui
