// Command options: each option binds a word to one setting with its own conversion
// rule. A command's option table is the single source of its option scan, its help
// text and the defaults it shows (the settings' own initial values).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

struct Option {
  const char* name;         // "-window"
  const char* placeholder;  // FILE, N, X or C in the help
  const char* help;         // one line, without the default
  // Stores the converted text in the bound setting; false rejects the text.
  std::function<bool(const char* text)> set;
  // Text of the bound setting's value, shown as its default when not empty.
  std::function<std::string()> show;
  bool mustBeSet = false;  // an empty value stops the command
};

// Text as it is.
Option textOption(const char* name, std::string& value, const char* help);
// Text as it is, checked by the engine; placeholder names what it may hold.
Option wordOption(const char* name, const char* placeholder, std::string& value, const char* help);
// std::atoi.
Option intOption(const char* name, int& value, const char* help);
// std::atof narrowed to float.
Option floatOption(const char* name, float& value, const char* help);
// std::atof.
Option doubleOption(const char* name, double& value, const char* help);
// The stream-identical conversion of the tables (strtof), kept in double precision.
Option streamOption(const char* name, double& value, const char* help);
// First character of the text.
Option letterOption(const char* name, char& value, const char* help);

// The same option, marked as one whose value may not be empty.
Option required(Option o);

// Every word from argv[first] to argv[argc-2] is tried as an option word, also words
// just taken as values; the last word is only ever a value. A later repeat wins.
// Returns false when a converter rejected its value.
bool scanOptions(int argc, char** argv, int first, const std::vector<Option>& options);

// The first must-be-set option whose value is empty; nullptr when there is none.
const Option* firstMissing(const std::vector<Option>& options);

// What a run's results depend on, read off its option table: the files of the FILE
// options (by name; their contents are what counts) and "name=value" lines of the
// others, leaving out the options named in `ignore` and FILE options left empty.
struct RunDescription {
  std::vector<std::string> inputs;
  std::string settings;
};
RunDescription describeRun(const std::vector<Option>& options,
                           std::span<const char* const> ignore);

// One help line per option: "  -name PLACEHOLDER" padded to 18 columns, the help, then
// " (required)" or " (default VALUE)".
std::string optionHelp(const std::vector<Option>& options);
