// Result table (.res) as ldcorr reads and amalgamates it.
#include "fuzz/fuzzutil.h"
#include "ld/ldcorr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzSetUp();
  fuzzWriteFile("in.res", fuzzText(data, size));
  leqtlProcess("in.res", "out.lres");
  fuzzClearFolder();
  return 0;
}
