// Result table (.res) as ldcorr reads and amalgamates it.
#include "fuzz/fuzzutil.h"
#include "ld/ldcorr.h"
#include "util/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  fuzzWriteFile("in.res", fuzzText(data, size));
  // Commands run inside the runner's boundary, as here.
  failureBoundary([&] { return leqtlProcess("in.res", "out.lres"); });
  fuzzClearFolder();
  return 0;
}
