// Help texts: the whole program's usage and each command's options.
#pragma once

#include <string>

constexpr const char* kVersionText = "Tavix v.1.1";

// Usage of every command with its options and defaults.
void printUsage();

// Options of one command; false when the word names no command.
bool printCommandUsage(const std::string& command);

// True for the words that ask for help.
bool isHelpWord(const std::string& word);
