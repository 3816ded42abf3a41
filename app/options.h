// Command options: each option binds a word to one setting with its own conversion
// rule. A command's option table is the single source of its option scan, its help
// text and the defaults it shows (the settings' own initial values).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/setting.h"

namespace tavix {

struct Option {
  const char* name;         // "-window"
  const char* placeholder;  // FILE, N, X or C in the help
  const char* help;         // one line, without the default
  // Stores the converted text in the bound setting; false rejects the text.
  std::function<bool(const char* text)> set;
  // Text of the bound setting's value, shown as its default when not empty.
  std::function<std::string()> show;
  bool mustBeSet = false;  // an empty value stops the command
  // What a rejected value should have been, for the message; by the placeholder when null.
  const char* wants = nullptr;
};

// Text as it is.
Option textOption(const char* name, std::string& value, const char* help);
// Text kept as it is when check accepts it; `wants` says what check accepts.
Option checkedOption(const char* name, const char* placeholder, std::string& value,
                     bool (*check)(const std::string&), const char* wants, const char* help);
// A whole number by the strict rule (util/strictnum.h); anything else is rejected.
Option intOption(const char* name, int& value, const char* help);
// A number by the strict rule, read as a double and narrowed to float; a value beyond
// the float range is rejected.
Option floatOption(const char* name, float& value, const char* help);
// A number by the strict rule, in double precision.
Option doubleOption(const char* name, double& value, const char* help);
// The same as doubleOption; the name keeps the option's history (once the stream rule).
Option streamOption(const char* name, double& value, const char* help);
// First character of the text.
Option letterOption(const char* name, char& value, const char* help);

// The checked kinds: each rejects a text outside its range with "Option NAME takes
// WANTS, not 'TEXT'." while the options are scanned, so engines get values only.
// A p-value above 0 and at most 1, the whole text a number; an empty text puts the
// setting back to its default.
Option probabilityOption(const char* name, Setting<double>& value, const char* help);
// A number by the strict rule above 0 and below 1.
Option rateOption(const char* name, Setting<double>& value, const char* wants, const char* help);
// A whole number (digits only) from min to max. With emptyIsDefault, an empty text puts
// the setting back to its default.
Option countOption(const char* name, Setting<long long>& value, long long min, long long max,
                   bool emptyIsDefault, const char* wants, const char* help);
// A whole number from 0 to 2^64 - 1, the whole text digits.
Option seedOption(const char* name, Setting<uint64_t>& value, const char* help);
// One of the words, each standing for a value.
template <typename T>
Option choiceOption(const char* name, Setting<T>& value,
                    std::span<const std::pair<const char*, T>> words, const char* wants,
                    const char* help);

// The same option, marked as one whose value may not be empty.
Option required(Option o);

// Every word from argv[first] to argv[argc-2] is tried as an option word, also words
// just taken as values; the last word is only ever a value. A later repeat wins.
// Stops at the first word in error with an Error (util/error.h): a value its converter
// rejects, or a word that starts with '-', is no option and is not the value of the
// word before it (so that a misspelt option never leaves its default silently in
// force). argv[first - 1] names the command in that message.
void scanOptions(int argc, char** argv, int first, const std::vector<Option>& options);

// The first must-be-set option whose value is empty; nullptr when there is none.
const Option* firstMissing(const std::vector<Option>& options);

// What a run's results depend on, read off its option table: the files of the FILE
// options (by name; their contents are what counts) and "name=value" lines of the
// others, leaving out the options named in `ignore` and FILE options left empty.
struct RunDescription {
  std::vector<std::string> inputs;
  std::string settings;
};
RunDescription describeRun(const std::vector<Option>& options, std::span<const char* const> ignore);

// One help line per option: "  -name PLACEHOLDER" padded to 18 columns, the help, then
// " (required)" or " (default VALUE)".
std::string optionHelp(const std::vector<Option>& options);

template <typename T>
Option choiceOption(const char* name, Setting<T>& value,
                    std::span<const std::pair<const char*, T>> words, const char* wants,
                    const char* help) {
  Option o{name, "WORD", help,
           [&value, words](const char* t) {
             for (const auto& [word, v] : words)
               if (std::string_view(t) == word) {
                 value = {v, t};
                 return true;
               }
             return false;
           },
           [&value] { return value.text; }};
  o.wants = wants;
  return o;
}

}  // namespace tavix
