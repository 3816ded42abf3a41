#include "model/coordinateinput.h"

#include <string_view>

#include "model/markerline.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/routinefun.h"
#include "util/strictnum.h"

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
      std::string_view chr, start, end = dropCR(rest);
      int value;
      if (cutField(end, chr) && cutField(end, start) && end.find('\t') == std::string_view::npos &&
          (!readWholeField(in, 3, start, value) || !readWholeField(in, 4, end, value)))
        return false;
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
    const std::vector<std::string> f = parsestr(it == coords.end() ? "" : it->second, '\t');
    // The fields were checked when the table was read.
    int start, end;
    if (f.size() == 3 && wholeInt(f[1], start) && wholeInt(f[2], end))
      g.setGenePosition(f[0], start, end);
  }
}
