#include "plot/genetable.h"

#include "plot/resulttable.h"
#include "util/console.h"
#include "util/inputerror.h"
#include "util/linereader.h"

bool readGeneTable(const std::string& path, std::unordered_map<std::string, GeneLocation>& genes,
                   std::string_view only) {
  LineReader in(path);
  std::string_view line;
  if (const std::string error = readHeaderLine(in, line); !error.empty()) {
    consoleLine(error);
    return false;
  }
  while (in.next(line)) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view f[5];
    int n = 0;
    for (;;) {
      const size_t tab = line.find('\t');
      if (n < 5) f[n] = line.substr(0, tab);
      ++n;
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    if (f[0].empty() || (!only.empty() && f[0] != only)) continue;
    GeneLocation g{std::string(f[1])};
    if (n != 4 || !parsePositionNumber(f[2], g.start) || !parsePositionNumber(f[3], g.end) ||
        g.start > g.end) {
      genes.erase(std::string(f[0]));  // a later unusable line leaves the gene without coordinates
      continue;
    }
    genes[std::string(f[0])] = std::move(g);
  }
  if (in.failed()) {
    consoleLine(readInputError(path, in.failureReason()));
    return false;
  }
  return true;
}
