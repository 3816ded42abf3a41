// Located marker table (.lmar), read into markers with their statistics.
#include <vector>

#include "fuzz/fuzzutil.h"
#include "model/mapinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  fuzzWriteFile("in.lmar", fuzzText(data, size));
  std::vector<Marker2> markers;
  readLocatedMarkers("in.lmar", markers);
  return 0;
}
