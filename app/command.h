// A command of the program: its word, its help and its option table bound to fresh
// settings, handed to its engine after the option scan.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"

namespace tavix {

// One run of a command: options bound to a settings object that run() hands on.
struct Invocation {
  std::vector<Option> options;
  std::function<int()> run;
};

struct Command {
  const char* word;
  const char* summary;  // one line for the usage text
  const char* task;     // "ERROR: Insufficient parameters to execute TASK."
  const char* missing;  // the error when a must-be-set option is empty
  // Settings at their defaults, bound to the option table and the engine.
  std::function<Invocation()> start;
};

// start() of a command whose option table is table(settings) and whose engine is
// engine(settings).
template <typename Settings>
std::function<Invocation()> bindCommand(std::vector<Option> (*table)(Settings&),
                                        int (*engine)(const Settings&)) {
  return [table, engine] {
    auto settings = std::make_shared<Settings>();
    return Invocation{table(*settings), [settings, engine] { return engine(*settings); }};
  };
}

// Help, the word count, the option scan, the must-be-set check, then the engine;
// returns the exit status. Runs inside switchBoard's boundary: a failure is an Error.
int runCommand(const Command& command, int argc, char** argv);

// "Usage: Tavix WORD [-option value ...]", the summary and the option lines.
std::string commandHelp(const Command& command);

// Option lines of a command with its defaults.
std::string commandOptionHelp(const Command& command);

}  // namespace tavix
