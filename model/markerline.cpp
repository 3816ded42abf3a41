/*
 * Splits a located-marker line into its four leading fields and the genotype text, and turns that
 * text into one short per tab-separated field. splitMarkerLine checks the leading fields and
 * leaves the codes unparsed, so a caller can reject a row before calling parseCodes.
 */
#include "model/markerline.h"

#include <cstddef>

#include "util/fastnum.h"
#include "util/fields.h"
#include "util/strictnum.h"

namespace tavix {

bool isBlankLine(std::string_view line) { return dropCR(line).empty(); }

MarkerLineStatus splitMarkerLine(std::string_view line, MarkerLine& out) {
  std::string_view position, locus;
  // Reset first, so a kShort or kNoIdentifier return leaves badColumn 0.
  out.badColumn = 0;
  if (!cutField(line, out.id) || !cutField(line, out.chr) || !cutField(line, position) ||
      !cutField(line, locus))
    return MarkerLineStatus::kShort;
  if (out.id.empty()) return MarkerLineStatus::kNoIdentifier;
  // Position is checked before locus, so when both are bad, as in "1x" and "y", the result is
  // column 3 with the text "1x".
  out.badColumn = !wholeInt(position, out.position) ? 3 : !wholeInt(locus, out.locus) ? 4 : 0;
  if (out.badColumn) {
    out.badText = out.badColumn == 3 ? position : locus;
    return MarkerLineStatus::kBadNumber;
  }
  // What remains after the four cuts is the genotype text, still holding any trailing carriage
  // return; parseCodes drops it.
  out.codes = line;
  return MarkerLineStatus::kOk;
}

// Plain codes of up to four digits are read inline; anything else goes through the
// stream-identical conversion.
void parseCodes(std::string_view rest, std::vector<short>& codes) {
  codes.clear();
  rest = dropCR(rest);
  const char* p = rest.data();
  const char* const end = p + rest.size();
  for (;;) {
    const char* const field = p;
    unsigned value = 0, nonDigit = 0;
    for (; p < end && *p != '\t'; ++p) {
      // A byte below '0' wraps to a large unsigned value, so d > 9 flags every non-digit, a minus
      // sign included; value is then unused.
      const unsigned d = static_cast<unsigned>(*p - '0');
      nonDigit |= d > 9;
      value = value * 10 + d;
    }
    const size_t len = static_cast<size_t>(p - field);
    if (len == 0) {
      codes.push_back(0);
    } else if (!nonDigit && len <= 4) {
      codes.push_back(static_cast<short>(value));
    } else {
      codes.push_back(fastToShort(std::string_view(field, len)));
    }
    // A trailing tab yields one more empty field, read as 0: "0\t1\t" gives {0, 1, 0}.
    if (p == end) return;
    ++p;
  }
}

}  // namespace tavix
