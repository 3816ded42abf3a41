// Long genotype table as longtowide converts it. The first byte picks one or two
// header lines and whether the part after the first NUL byte serves as the sample
// list or the marker list; the rest is the table.
#include <string_view>

#include "convert/longtowide.h"
#include "fuzz/fuzzutil.h"
#include "util/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  if (size == 0) return 0;
  const unsigned pick = data[0];
  std::string_view table = fuzzText(data + 1, size - 1), list;
  const size_t nul = table.find('\0');
  if (nul != std::string_view::npos) {
    list = table.substr(nul + 1);
    table = table.substr(0, nul);
  }
  fuzzWriteFile("in.txt", table);
  const bool haveList = nul != std::string_view::npos;
  if (haveList) fuzzWriteFile("list.txt", list);
  const char* samples = haveList && !(pick & 4) ? "list.txt" : "";
  const char* markers = haveList && (pick & 4) ? "list.txt" : "";
  // Commands run inside the runner's boundary, as here.
  failureBoundary([&] {
    return convertLongToWide("in.txt", "out.mar", 1 + (pick & 1), 5, 6, samples, markers, 4, 1, 2,
                             3);
  });
  fuzzClearFolder();
  return 0;
}
