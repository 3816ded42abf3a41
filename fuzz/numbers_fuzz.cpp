// Number conversions: the fast stream-rule scans agree with the string-stream
// reference, the strict rule accepts only what the stream rule reads whole, and
// the whole-number rule reads only exactly whole values, and number writing agrees
// with ostream formatting. Built with float-cast-overflow.
#include <climits>
#include <cstring>
#include <string>

#include "fuzz/fuzzutil.h"
#include "util/fastnum.h"
#include "util/fmtnum.h"
#include "util/streamconv_plain.h"
#include "util/strictnum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  const std::string text(fuzzText(data, size));

  short s1, s2;
  int i1, i2;
  double d1, d2;
  if (scanShort(text, s1) != streamToShort(text, s2) || s1 != s2) fuzzFail("short");
  if (scanInt(text, i1) != streamToInt(text, i2) || i1 != i2) fuzzFail("int");
  const bool fastOk = scanDouble(text, d1), streamOk = streamToDouble(text, d2);
  if (fastOk != streamOk || std::memcmp(&d1, &d2, sizeof d1) != 0) fuzzFail("double");

  int si;
  long long sl;
  double sd;
  float sf;
  if (strictInt(text, si) && (!streamOk || static_cast<double>(si) != d2)) fuzzFail("strict int");
  if (strictInt64(text, sl) && !streamOk) fuzzFail("strict int64");
  if (strictInt(text, si) && (!strictInt64(text, sl) || sl != si)) fuzzFail("int kinds");
  if (strictDouble(text, sd) && (!streamOk || sd != d2)) fuzzFail("strict double");
  if (strictFloat(text, sf) && (!strictDouble(text, sd) || sf != static_cast<float>(sd)))
    fuzzFail("strict float");

  // The whole-number rule: an accepted text is a real number of that whole value; a
  // refused one that is whole text lies outside the type.
  int wi;
  long long wl;
  const bool wholeOk = wholeInt(text, wi), wholeText = isWholeText(text);
  if (wholeOk && (!strictDouble(text, sd) || sd != static_cast<double>(wi))) fuzzFail("whole int");
  if (wholeOk && (!wholeInt64(text, wl) || wl != wi)) fuzzFail("whole kinds");
  if (wholeOk && !wholeText) fuzzFail("whole text");
  if (strictInt(text, si) && (!wholeOk || wi != si)) fuzzFail("whole from plain");
  if (wholeInt64(text, wl) && !wholeOk && wl >= INT_MIN && wl <= INT_MAX) fuzzFail("whole range");

  // Eight bytes as a double: writing it as ostream does.
  if (size >= sizeof(double)) {
    double v;
    std::memcpy(&v, data, sizeof v);
    std::string fast;
    appendDouble(fast, v);
    if (fast != streamFormatDouble(v)) fuzzFail("formatting");
  }
  return 0;
}
