// Wide marker table as ldloci reads it. The first byte picks coding, measure,
// cutoff and distance limit; the rest is the table.
#include "fuzz/fuzzutil.h"
#include "ld/ldloci.h"
#include "util/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  if (size == 0) return 0;
  const unsigned pick = data[0];
  fuzzWriteFile("in.mar", fuzzText(data + 1, size - 1));
  const double cutoffs[] = {0, 0.5, 0.8, 1};
  const int limits[] = {1000000000, 100, 0, 1};
  LDLociSettings s;
  s.inputFile = "in.mar";
  s.outputFile = "out.lmar";
  s.cutoff = cutoffs[pick & 3];
  s.type = (pick & 4) ? 'A' : 'G';
  s.measure = (pick & 8) ? 'D' : 'R';
  s.bplim = limits[(pick >> 4) & 3];
  // Commands run inside the runner's boundary, as here.
  failureBoundary([&] { return locateLDLoci(s); });
  fuzzClearFolder();
  return 0;
}
