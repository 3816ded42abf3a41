/*
 * Reads the gene-coordinate table into a map from gene identifier to the raw rest of its line,
 * then sets parsed coordinates on genes from that map. The first line is skipped as a header and
 * blank lines are ignored. Start and end are checked as whole numbers while reading, so
 * attachCoordinates parses the same text again without reporting anything.
 */
#include "model/coordinateinput.h"

#include <string_view>

#include "model/genecoords.h"
#include "model/markerline.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/strictnum.h"

namespace tavix {

bool readCoordinateTable(const std::string& path, std::map<std::string, std::string>& coords,
                         SkippedRows* skipped, RepeatedNames* repeated) {
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  if (in.next(line)) {  // header
    while (in.next(line)) {
      if (isBlankLine(line)) continue;
      std::string_view id, rest = line;
      // A line without a tab is a gene without coordinates.
      if (!cutField(rest, id)) {
        id = dropCR(line);
        rest = {};
      }
      if (id.empty()) {
        if (skipped) ++skipped->noIdentifier;
        continue;
      }
      std::string_view chr, start, end;
      int value;
      // Only a rest that splits into chromosome, start and end is checked; any other rest is
      // stored as it stands and later gives no coordinates. A start or end that is not a whole
      // number ends the whole read.
      if (cutGeneCoordinates(dropCR(rest), chr, start, end) &&
          (!readWholeField(in, 3, start, value) || !readWholeField(in, 4, end, value)))
        return false;
      // try_emplace followed by assignment lets a repeated identifier overwrite the earlier text,
      // while fresh tells whether the identifier was seen before.
      const auto [at, fresh] = coords.try_emplace(std::string(id));
      at->second = std::string(rest);
      if (repeated && !fresh) repeated->repeat(id);
    }
  }
  return !reportReadFailure(in);
}

void attachCoordinates(std::vector<Gene>& genes, const std::map<std::string, std::string>& coords) {
  for (Gene& g : genes) {
    const auto it = coords.find(g.geneIDRef());
    if (it == coords.end()) continue;
    // The fields were checked when the table was read.
    std::string_view chr, startText, endText;
    int start, end;
    if (cutGeneCoordinates(dropCR(it->second), chr, startText, endText) &&
        wholeInt(startText, start) && wholeInt(endText, end))
      g.setGenePosition(std::string(chr), start, end);
  }
}

}  // namespace tavix
