/*
 * Builds the single command list once, on first use, in usage order, and looks a word up in it by
 * linear search. The first entry whose word matches exactly wins.
 */
#include "app/commands.h"

namespace tavix {

const std::vector<Command>& allCommands() {
  static const std::vector<Command> commands = {
      longToWideCommand(), vcfToWideCommand(),   bedToExpCommand(), ldLociCommand(),
      lmarFormatCommand(), residualizeCommand(), cisEQTLCommand(),  htransEQTLCommand(),
      transEQTLCommand(),  ldCorrCommand(),      mtCorrCommand(),   amtCorrCommand(),
      eGenesCommand(),     mergeCommand(),       plotCommand(),
  };
  return commands;
}

// The comparison is exact, so "CISEQTL" matches nothing and the caller gets nullptr.
const Command* findCommand(const std::string& word) {
  for (const Command& c : allCommands())
    if (word == c.word) return &c;
  return nullptr;
}

}  // namespace tavix
