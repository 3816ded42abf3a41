// The whole program's usage text.
#pragma once

#include <string>

namespace tavix {

// Usage of every command with its options and defaults.
void printUsage();

// True for the words that ask for help.
bool isHelpWord(const std::string& word);

}  // namespace tavix
