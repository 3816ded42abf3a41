// Entry point of Tavix: help and version words, then the command dispatcher.
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/switchboard.h"
#include "app/usage.h"
#include "app/version.h"
#include "util/console.h"
#include "util/failure.h"
#include "util/signalwatch.h"

// Signal watching starts before any work, ahead of the failure boundary.
int main(int argc, char** argv) {
  watchTerminationSignals();
  return failureBoundary([&] {
    // With no word after the program name, the run stops with an error status.
    if (argc < 2) {
      consoleLine("ERROR: No parameters found.");
      return kExitError;
    }
    const std::string word = argv[1];
    if (isHelpWord(word)) {
      printUsage();
      return kExitOk;
    }
    if (word == "--version") {
      consoleLine(kVersionText);
      return kExitOk;
    }
    // Any other first word, including an unknown one, goes to switchBoard with all the arguments.
    return switchBoard(argc, argv);
  });
}
