#include "app/command.h"

#include <cstring>

#include "util/console.h"
#include "util/error.h"

namespace tavix {

namespace {

// Only -h and --help ask for a command's options: any other lone third word, "help"
// included, is too few.
bool asksForHelp(int argc, char** argv) {
  return argc == 3 && (std::strcmp(argv[2], "-h") == 0 || std::strcmp(argv[2], "--help") == 0);
}

}  // namespace

int runCommand(const Command& command, int argc, char** argv) {
  if (asksForHelp(argc, argv)) {
    consoleText(commandHelp(command));
    consoleStream().flush();
    return kExitOk;
  }
  if (argc <= 3)
    throw Error(std::string("Insufficient parameters to execute ") + command.task + ".");
  Invocation run = command.start();
  scanOptions(argc, argv, 2, run.options);
  if (firstMissing(run.options)) throw Error(command.missing);
  return run.run();
}

std::string commandOptionHelp(const Command& command) {
  return optionHelp(command.start().options);
}

std::string commandHelp(const Command& command) {
  return std::string("Usage: Tavix ") + command.word + " [-option value ...]\n" + command.summary +
         "\n\n" + commandOptionHelp(command);
}

}  // namespace tavix
