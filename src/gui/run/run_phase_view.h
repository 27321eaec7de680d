#pragma once

#include "package/run_shell.h"

namespace vendral::gui {

class CollectPage;

// Enables the collection page's controls for the run's phase and captions the pause button
// ("暂停" while the workers run, "继续" while they are paused). While the run finishes nothing can
// pause or stop it any more, so both buttons are off then.
void ShowRunPhase(CollectPage& page, package::RunPhase phase);

}  // namespace vendral::gui
