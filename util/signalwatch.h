// Termination signals (SIGTERM, SIGINT, SIGHUP: a scheduler's time limit, Ctrl-C, a
// closed terminal) end a command cleanly: the files it made are removed
// (util/ownedfiles.h), one "ERROR: ..." line names the signal, and the exit status is
// 128 + the signal's number.
#pragma once

namespace tavix {

// Starts the thread that does the above and hands the signals to it. Call first thing
// in main. When the thread cannot be started the signals keep their default action; a
// signal ignored when the program starts (nohup) stays ignored.
void watchTerminationSignals();

// The console line for a signal: "ERROR: Stopped by signal SIGTERM (15)."
const char* signalStopLine(int sig);

}  // namespace tavix
