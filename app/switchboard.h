// The command runner: the one failure boundary of every command.
#pragma once

namespace tavix {

// Prints the banner and runs the command named by argv[1] inside the failure boundary
// (util/failure.h); returns the exit status, 1 after any failure.
int switchBoard(int argc, char** argv);

}  // namespace tavix
