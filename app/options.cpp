#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "util/routinefun.h"

namespace {

// Shortest text that reads back as the same value.
template <typename T>
std::string shortest(T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

Option textOption(const char* name, std::string& value, const char* help) {
  return {name, "FILE", help, [&value](const char* t) { value = t; return true; },
          [&value] { return value; }};
}

Option wordOption(const char* name, const char* placeholder, std::string& value, const char* help) {
  return {name, placeholder, help, [&value](const char* t) { value = t; return true; },
          [&value] { return value; }};
}

Option intOption(const char* name, int& value, const char* help) {
  return {name, "N", help, [&value](const char* t) { value = std::atoi(t); return true; },
          [&value] { return shortest(value); }};
}

Option floatOption(const char* name, float& value, const char* help) {
  return {name, "X", help,
          [&value](const char* t) { value = static_cast<float>(std::atof(t)); return true; },
          [&value] { return shortest(value); }};
}

Option doubleOption(const char* name, double& value, const char* help) {
  return {name, "X", help, [&value](const char* t) { value = std::atof(t); return true; },
          [&value] { return shortest(value); }};
}

Option streamOption(const char* name, double& value, const char* help) {
  return {name, "X", help, [&value](const char* t) { value = strtof(std::string(t)); return true; },
          [&value] { return shortest(value); }};
}

Option letterOption(const char* name, char& value, const char* help) {
  return {name, "C", help, [&value](const char* t) { value = t[0]; return true; },
          [&value] { return value ? std::string(1, value) : std::string(); }};
}

Option required(Option o) {
  o.mustBeSet = true;
  return o;
}

bool scanOptions(int argc, char** argv, int first, const std::vector<Option>& options) {
  bool ok = true;
  for (int k = first; k <= argc - 2; ++k)
    for (const Option& o : options)
      if (std::strcmp(argv[k], o.name) == 0) ok = o.set(argv[k + 1]) && ok;
  return ok;
}

const Option* firstMissing(const std::vector<Option>& options) {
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
    if (std::strcmp(o.placeholder, "FILE") == 0) {
      // An optional input left out is no file.
      const std::string file = o.show();
      if (!file.empty()) d.inputs.push_back(file);
    } else {
      d.settings += std::string(o.name) + "=" + o.show() + "\n";
    }
  }
  return d;
}

std::string optionHelp(const std::vector<Option>& options) {
  constexpr size_t kHelpColumn = 18;
  std::string text;
  for (const Option& o : options) {
    std::string line = std::string("  ") + o.name + " " + o.placeholder;
    line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 1, ' ');
    line += o.help;
    const std::string value = o.show();
    if (o.mustBeSet && value.empty()) {
      line += " (required)";
    } else if (!value.empty()) {
      line += " (default " + value + ")";
    }
    text += line + "\n";
  }
  return text;
}
