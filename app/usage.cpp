/*
 * Builds the whole usage text in one string: a header, each command's word and summary, then each
 * command's option help. It prints the text once through consoleLine. isHelpWord gives the three
 * words that ask for it.
 */
#include "app/usage.h"

#include "app/commands.h"
#include "app/version.h"
#include "util/console.h"

namespace tavix {

bool isHelpWord(const std::string& word) {
  return word == "help" || word == "-h" || word == "--help";
}

void printUsage() {
  std::string text = std::string(kVersionText) +
                     ": expression-QTL analysis with the Kruskal-Wallis test\n\n"
                     "Usage: Tavix COMMAND [-option value ...]\n"
                     "       Tavix COMMAND --help      options of one command\n"
                     "       Tavix --version\n\nCommands:\n";
  // Both loops walk allCommands in the same order, so summaries and option blocks list the
  // commands alike.
  for (const Command& c : allCommands())
    text += std::string("  ") + c.word + "\n      " + c.summary + "\n";
  text += "\nOptions:\n";
  for (const Command& c : allCommands())
    text += std::string("\n") + c.word + "\n" + commandOptionHelp(c);
  text += "\nExit status: 0 on success, 1 on any reported error.";
  consoleLine(text);
}

}  // namespace tavix
