/*
 * Builds the expected text of both trans result tables with nested loops that test each kept
 * gene-marker pair with kruskalwallis and format it through appendFields and appendDouble.
 * transRowsPlain tests every gene against every marker except those on the gene's chromosome
 * inside [start - window, end + window]. htransRowsPlain instead walks, for each window gene, the
 * run of markers that starts at its window and stays on its chromosome, and reports each passing
 * marker against every network partner found in the transcriptome. Both apply the same inclusive
 * call-rate, minor-frequency and HW chi-square bounds through passes.
 */
#include "mapping/transloop_plain.h"

#include <initializer_list>

#include "stats/kwfun.h"
#include "util/fmtnum.h"

namespace tavix {

namespace {

// Appends "\n" and the fields joined by tabs (the last field is added by the caller).
void appendFields(std::string& rows, std::initializer_list<std::string> fields) {
  // Each row opens with its newline, so the caller can append the rows directly after a header
  // line that has no newline of its own.
  rows += '\n';
  for (const std::string& f : fields) {
    rows += f;
    // Every field gets a trailing tab, which makes the caller's appended p-value the last field
    // with no tab after it.
    rows += '\t';
  }
}

// All three bounds are inclusive: a call rate exactly at crmin or a chi-square exactly at
// hwchi2max still passes.
bool passes(const Marker2& m, float crmin, float mafmin, float hwchi2max) {
  return m.returnCallRate() >= crmin && m.returnMinorProb() >= mafmin &&
         m.returnHWChi2() <= hwchi2max;
}

}  // namespace

std::string transRowsPlain(const std::vector<Gene>& genes, const std::vector<Marker2>& markers,
                           int window, float crmin, float mafmin, float hwchi2max) {
  std::string rows;
  for (const Gene& g : genes) {
    // Widening to long long keeps start - window and end + window from overflowing int, for
    // example with a window of INT_MAX.
    const long long lo = static_cast<long long>(g.returnGeneStart()) - window;
    const long long hi = static_cast<long long>(g.returnGeneEnd()) + window;
    for (const Marker2& m : markers) {
      const int pos = m.returnMarkerPosition();
      // Cis pairs are skipped before the filter is checked; since both tests only skip, their
      // order does not change which rows are written.
      if (m.returnMarkerChr() == g.returnGeneChr() && lo <= pos && pos <= hi) continue;
      if (!passes(m, crmin, mafmin, hwchi2max)) continue;
      appendFields(rows,
                   {g.returnGeneID(), g.returnGeneChr(), m.returnMarkerID(), m.returnMarkerChr(),
                    std::to_string(pos), std::to_string(m.returnMarkerLocus())});
      appendDouble(rows, kruskalwallis(g.returnGeneExp(), m.returnGenotypes()));
    }
  }
  return rows;
}

std::string htransRowsPlain(const Transcriptome& genes, const InteractionNetwork& network,
                            const std::vector<Marker2>& markers, int window, float crmin,
                            float mafmin, float hwchi2max) {
  std::string rows;
  const auto& map = genes.returnTranscriptomeMap();
  for (const auto& [id, w] : map) {
    const long long lo = static_cast<long long>(w.returnGeneStart()) - window;
    const long long hi = static_cast<long long>(w.returnGeneEnd()) + window;
    // Finds the first marker on the window gene's chromosome at or after lo; the testing loop
    // below begins at that marker.
    size_t start = 0;
    while (start < markers.size() && !(markers[start].returnMarkerChr() == w.returnGeneChr() &&
                                       markers[start].returnMarkerPosition() >= lo)) {
      ++start;
    }
    for (size_t i = start; i < markers.size(); ++i) {
      const Marker2& m = markers[i];
      // The scan ends at the first marker past hi or on another chromosome, so only the contiguous
      // run that begins at start is tested.
      if (m.returnMarkerPosition() > hi || m.returnMarkerChr() != w.returnGeneChr()) break;
      if (!passes(m, crmin, mafmin, hwchi2max)) continue;
      // The window gene's p-value depends only on the marker, so it is computed once and repeated
      // for each partner.
      const double pWindow = kruskalwallis(w.returnGeneExp(), m.returnGenotypes());
      for (const std::string& partner : network.partners(id)) {
        const auto it = map.find(partner);
        // Partners named in the network but absent from the transcriptome produce no row.
        if (it == map.end()) continue;
        const Gene& p = it->second;
        appendFields(rows, {p.returnGeneID(), p.returnGeneChr(), w.returnGeneID(),
                            w.returnGeneChr(), m.returnMarkerID(), m.returnMarkerChr(),
                            std::to_string(m.returnMarkerPosition()),
                            std::to_string(m.returnMarkerLocus())});
        appendDouble(rows, pWindow);
        // The row ends with the window gene's p-value, then a tab, then the partner's p-value,
        // matching the OPval and IPval header order.
        rows += "\t";
        appendDouble(rows, kruskalwallis(p.returnGeneExp(), m.returnGenotypes()));
      }
    }
  }
  return rows;
}

}  // namespace tavix
