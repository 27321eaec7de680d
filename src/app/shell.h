#pragma once

#include "package/run_shell.h"

namespace vendral::app {

using package::Answer;
using package::CompletionData;
using package::RunOutcome;
using package::RunPhase;
using package::RunProgress;

// The only way the core reaches a front end: the window (queued onto its UI thread), the CLI
// (its main thread's streams) and the tests' recording fake implement it. It gathers what each
// subsystem below needs from the front end.
class Shell : public package::RunShell {};

}  // namespace vendral::app
