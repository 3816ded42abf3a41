// Option scan of every command over arbitrary words. The first byte picks the command;
// the rest, cut at line feeds, are the words after it. The engine is never run.
#include <string>
#include <vector>

#include "app/commands.h"
#include "fuzz/fuzzutil.h"
#include "util/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  if (size == 0) return 0;
  const std::vector<Command>& commands = allCommands();
  const Command& command = commands[data[0] % commands.size()];
  std::vector<std::string> words = {"Tavix", command.word};
  const std::string_view rest = fuzzText(data + 1, size - 1);
  size_t from = 0;
  while (from <= rest.size()) {
    size_t end = rest.find('\n', from);
    if (end == std::string_view::npos) end = rest.size();
    words.emplace_back(rest.substr(from, end - from));
    from = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  const Invocation run = command.start();
  try {
    scanOptions(static_cast<int>(argv.size()), argv.data(), 2, run.options);
  } catch (const Error& e) {
    if (std::string_view(e.what()).empty()) fuzzFail("an error without a message");
  }
  firstMissing(run.options);
  optionHelp(run.options);
  return 0;
}
