/*
 * Runs one named command: it prints a framed banner, looks argv[1] up among the commands and hands
 * argc and argv to runCommand, all inside failureBoundary, so a thrown Error becomes the returned
 * status.
 */
#include "app/switchboard.h"

#include <string>

#include "app/commands.h"
#include "app/version.h"
#include "util/console.h"
#include "util/error.h"
#include "util/failure.h"

namespace tavix {

namespace {

void printBanner() {
  const std::string name = kVersionText;
  const std::string left(22, '*'), right(24, '*');
  // Left and right runs of 22 and 24 stars frame the name padded by one space on each side, so
  // every banner line is 22 + name length + 2 + 24 wide.
  const std::string full(left.size() + name.size() + 2 + right.size(), '*');
  consoleText(full + "\n" + left + std::string(name.size() + 2, ' ') + right + "\n" + left + " " +
              name + " " + right + "\n" + left + std::string(name.size() + 2, ' ') + right + "\n" +
              full + "\n\n");
}

}  // namespace

int switchBoard(int argc, char** argv) {
  return failureBoundary([&] {
    printBanner();
    const std::string word = argv[1];
    const Command* command = findCommand(word);
    if (!command) throw Error("Unknown command " + word + ".");
    return runCommand(*command, argc, argv);
  });
}

}  // namespace tavix
