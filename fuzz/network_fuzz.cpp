// Interaction network table (.gra): every partner relation comes in both directions.
#include <algorithm>
#include <string>

#include "fuzz/fuzzutil.h"
#include "mapping/network.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  fuzzWriteFile("in.gra", fuzzText(data, size));
  InteractionNetwork net;
  if (!readNetwork("in.gra", net)) return 0;
  // Probe the identifiers of the text's lines (the header's too, which names none).
  const std::string text(fuzzText(data, size));
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find_first_of("\t\n", from);
    if (end == std::string::npos) end = text.size();
    const std::string id = text.substr(from, end - from);
    for (const std::string& p : net.partners(id)) {
      const auto& back = net.partners(p);
      if (std::find(back.begin(), back.end(), id) == back.end()) fuzzFail("one-way partner");
    }
    from = end + 1;
  }
  return 0;
}
