// Expression table (.exp).
#include <vector>

#include "fuzz/fuzzutil.h"
#include "model/mapinput.h"

// The read's outcome is discarded: an input passes when the reader returns at all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  fuzzWriteFile("in.exp", fuzzText(data, size));
  std::vector<Gene> genes;
  readExpressionTable("in.exp", genes);
  return 0;
}
