// Result tables as mtcorr and amtcorr read them. The first byte picks the command,
// the method and the cutoff; the rest is the table.
#include "correction/amtcorr.h"
#include "correction/mtcorr.h"
#include "fuzz/fuzzutil.h"
#include "util/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  if (size == 0) return 0;
  const unsigned pick = data[0];
  fuzzWriteFile("in.res", fuzzText(data + 1, size - 1));
  const char methods[] = {'B', 'F', 'X', '\0'};
  const char method = methods[pick & 3];
  const double cutoffs[] = {0.05, 0, 1, 0.5};
  // Commands run inside the runner's boundary, as here.
  failureBoundary([&] {
    return (pick & 4) ? aMTCorr("in.res", "out.cres", method, cutoffs[(pick >> 3) & 3])
                      : mTCorr("in.res", "out.cres", method);
  });
  fuzzClearFolder();
  return 0;
}
