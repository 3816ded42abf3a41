// The commands of the program, in the order of the usage text. A new command is one
// factory declared here and one entry in allCommands().
#pragma once

#include <string>
#include <vector>

#include "app/command.h"

namespace tavix {

Command longToWideCommand();
Command vcfToWideCommand();
Command bedToExpCommand();
Command ldLociCommand();
Command lmarFormatCommand();
Command residualizeCommand();
Command cisEQTLCommand();
Command htransEQTLCommand();
Command transEQTLCommand();
Command ldCorrCommand();
Command mtCorrCommand();
Command amtCorrCommand();
Command eGenesCommand();
Command mergeCommand();
Command plotCommand();

// Every command, in usage order.
const std::vector<Command>& allCommands();

// The command named word; nullptr when there is none.
const Command* findCommand(const std::string& word);

}  // namespace tavix
