/*
 * Builds Option records whose set and show closures hold a reference to one settings field, and
 * drives the option scan, the must-be-set check, the run description and the help text from one
 * table. Because each factory captures its field by reference, a table must not outlive the
 * settings it was built over; bindCommand keeps the two together through a shared pointer.
 * scanOptions is the only caller of set, which converts the text and either stores it or returns
 * false with the field unchanged. firstMissing, describeRun and optionHelp only call show, which
 * turns the field's current value back into text.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "util/error.h"
#include "util/inputerror.h"
#include "util/strictnum.h"
#include "util/wholenumber.h"

namespace tavix {

namespace {

// Shortest text that reads back as the same value.
template <typename T>
std::string shortest(T v) {
  // 64 characters is room for the shortest form of every type this is used with (int, float,
  // double); to_chars writes no terminator, so the string ends at r.ptr.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

// The placeholder FILE also makes describeRun count the option as an input file, so every text
// option enters a fingerprint's inputs unless its placeholder is changed or its name is ignored.
Option textOption(const char* name, std::string& value, const char* help) {
  return {name, "FILE", help,
          [&value](const char* t) {
            value = t;
            return true;
          },
          [&value] { return value; }};
}

// check sees the raw text before anything is stored; on false the old value stays and the scan
// reports wants.
Option checkedOption(const char* name, const char* placeholder, std::string& value,
                     bool (*check)(const std::string&), const char* wants, const char* help) {
  Option o{name, placeholder, help,
           [&value, check](const char* t) {
             if (!check(t)) return false;
             value = t;
             return true;
           },
           [&value] { return value; }};
  o.wants = wants;
  return o;
}

// A rejected text leaves the setting as it was.
Option intOption(const char* name, int& value, const char* help) {
  return {name, "N", help,
          [&value](const char* t) {
            int v;
            if (!strictInt(t, v)) return false;
            value = v;
            return true;
          },
          [&value] { return shortest(value); }};
}

// strictFloat decides what is accepted; the field is written only after it succeeds.
Option floatOption(const char* name, float& value, const char* help) {
  return {name, "X", help,
          [&value](const char* t) {
            float v;
            if (!strictFloat(t, v)) return false;
            value = v;
            return true;
          },
          [&value] { return shortest(value); }};
}

Option doubleOption(const char* name, double& value, const char* help) {
  return {name, "X", help,
          [&value](const char* t) {
            double v;
            if (!strictDouble(t, v)) return false;
            value = v;
            return true;
          },
          [&value] { return shortest(value); }};
}

Option streamOption(const char* name, double& value, const char* help) {
  return doubleOption(name, value, help);
}

// Never rejects. An empty text stores its terminating '\0', which show() prints as nothing, so a
// required letter option given "" counts as missing.
Option letterOption(const char* name, char& value, const char* help) {
  return {name, "C", help,
          [&value](const char* t) {
            value = t[0];
            return true;
          },
          [&value] { return value ? std::string(1, value) : std::string(); }};
}

namespace {

// An option of a checked kind: read(text, value) converts and checks the text.
template <typename T, typename Read>
Option kindOption(const char* name, const char* placeholder, Setting<T>& value, bool emptyIsDefault,
                  const char* wants, const char* help, Read read) {
  // initial is copied when the table is built, so it holds the settings' default. An empty text
  // restores it: "-ntests 5 -ntests ''" ends at the default, because a later repeat wins.
  Option o{name, placeholder, help,
           [&value, initial = value, emptyIsDefault, read](const char* t) {
             const std::string_view text(t);
             if (text.empty() && emptyIsDefault) {
               value = initial;
               return true;
             }
             T v;
             if (!read(text, v)) return false;
             // The typed text is kept beside the value, so show() and the fingerprint carry
             // exactly what was given, for example "0.050" rather than "0.05".
             value = {v, std::string(text)};
             return true;
           },
           [&value] { return value.text; }};
  o.wants = wants;
  return o;
}

// The whole text as a number of type T by from_chars.
template <typename T>
bool wholeText(std::string_view text, T& v) {
  // from_chars takes no leading space or '+', and ptr == end turns away trailing characters, so "
  // 1" and "1x" both fail.
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

// The bounds here exclude 0 and include 1, so "0" is rejected and "1" is accepted; an empty text
// restores the default.
Option probabilityOption(const char* name, Setting<double>& value, const char* help) {
  return kindOption(
      name, "X", value, true, "a p-value above 0 and at most 1", help,
      [](std::string_view t, double& v) { return wholeText(t, v) && v > 0 && v <= 1; });
}

Option rateOption(const char* name, Setting<double>& value, const char* wants, const char* help) {
  return kindOption(name, "X", value, false, wants, help, [](std::string_view t, double& v) {
    return strictDouble(t, v) && v > 0 && v < 1;
  });
}

// Both bounds are inclusive; mapping's -threads therefore accepts 0 and kMaxThreads itself.
Option countOption(const char* name, Setting<long long>& value, long long min, long long max,
                   bool emptyIsDefault, const char* wants, const char* help) {
  return kindOption(name, "N", value, emptyIsDefault, wants, help,
                    [min, max](std::string_view t, long long& v) {
                      return readWholeNumber(std::string(t), v) && v >= min && v <= max;
                    });
}

// from_chars into an unsigned type takes no minus sign, so "-1" fails instead of wrapping round to
// 2^64 - 1.
Option seedOption(const char* name, Setting<uint64_t>& value, const char* help) {
  return kindOption(name, "N", value, false, "a whole number from 0 to 18446744073709551615", help,
                    [](std::string_view t, uint64_t& v) { return wholeText(t, v); });
}

// Only sets the mark; firstMissing and optionHelp are what read it.
Option required(Option o) {
  o.mustBeSet = true;
  return o;
}

namespace {

// Exact name comparison in table order, so the first option with a matching name is the one used.
const Option* findOption(const std::vector<Option>& options, const char* word) {
  for (const Option& o : options)
    if (std::strcmp(word, o.name) == 0) return &o;
  return nullptr;
}

// What a rejected value should have been, by the option's placeholder.
const char* valueKind(const Option& o) {
  // The placeholder N gives "a whole number", and any other placeholder without wants gives "a
  // number".
  if (o.wants) return o.wants;
  return std::strcmp(o.placeholder, "N") == 0 ? "a whole number" : "a number";
}

}  // namespace

void scanOptions(int argc, char** argv, int first, const std::vector<Option>& options) {
  for (int k = first; k < argc; ++k) {
    const Option* o = findOption(options, argv[k]);
    // isValue is true when the previous word is an option word, so in "-window -5" the "-5" passes
    // as a value although it starts with '-'.
    const bool isValue = k > first && findOption(options, argv[k - 1]);
    // Only a '-' word is checked; a plain word that is neither an option nor a value, such as a
    // stray "foo", is skipped without error.
    if (!o && argv[k][0] == '-' && !isValue)
      throw Error(std::string("Unknown option ") + argv[k] + " (see Tavix " + argv[first - 1] +
                  " --help).");
    // An option word in the last position has no value and is left unchanged; otherwise the next
    // word goes through set.
    if (o && k + 1 < argc && !o->set(argv[k + 1]))
      throw Error(optionValueMessage(o->name, valueKind(*o), argv[k + 1]));
  }
}

const Option* firstMissing(const std::vector<Option>& options) {
  // Judged by show(), so an option whose setting starts non-empty is never reported as missing.
  for (const Option& o : options)
    if (o.mustBeSet && o.show().empty()) return &o;
  return nullptr;
}

RunDescription describeRun(const std::vector<Option>& options,
                           std::span<const char* const> ignore) {
  RunDescription d;
  for (const Option& o : options) {
    bool ignored = false;
    for (const char* name : ignore) ignored = ignored || std::strcmp(name, o.name) == 0;
    if (ignored) continue;
    // The placeholder alone decides between input and setting, so changing an option's placeholder
    // changes what the fingerprint records.
    if (std::strcmp(o.placeholder, "FILE") == 0) {
      // An optional input left out is no file.
      const std::string file = o.show();
      if (!file.empty()) d.inputs.push_back(file);
    } else {
      // Lines follow table order, so reordering a table changes the settings text even when no
      // value changes.
      d.settings += std::string(o.name) + "=" + o.show() + "\n";
    }
  }
  return d;
}

std::string optionHelp(const std::vector<Option>& options) {
  // Shorter openings are padded to 18 columns and longer ones get a single space: "  -hwchi2max X"
  // has 14 characters and gets 4 spaces.
  constexpr size_t kHelpColumn = 18;
  std::string text;
  for (const Option& o : options) {
    std::string line = std::string("  ") + o.name + " " + o.placeholder;
    line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 1, ' ');
    line += o.help;
    const std::string value = o.show();
    // A required option that is empty is marked (required); an empty optional one shows no default
    // at all.
    if (o.mustBeSet && value.empty()) {
      line += " (required)";
    } else if (!value.empty()) {
      line += " (default " + value + ")";
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace tavix
