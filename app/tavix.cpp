// Entry point of Tavix: help and version words, then the command runner.
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/switchboard.h"
#include "app/usage.h"
#include "app/version.h"
#include "util/console.h"
#include "util/error.h"
#include "util/failure.h"
#include "util/signalwatch.h"

int main(int argc, char** argv) {
  using namespace tavix;
  watchTerminationSignals();
  // The words answered without a command, under a boundary of their own.
  bool isCommand = false;
  const int status = failureBoundary([&] {
    if (argc < 2) throw Error("No parameters found.");
    const std::string word = argv[1];
    if (isHelpWord(word)) {
      printUsage();
    } else if (word == "--version") {
      consoleLine(kVersionText);
    } else {
      isCommand = true;
    }
    return kExitOk;
  });
  return isCommand ? switchBoard(argc, argv) : status;
}
