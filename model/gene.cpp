/*
 * Builds genes and keeps their coordinates under one rule: an inverted range (start > end) is
 * stored as 0 to 0, and the chromosome is kept either way. Transcriptome indexes its map by
 * identifier and creates a default gene when an identifier is new.
 */
#include "model/gene.h"

#include <utility>

namespace tavix {

Gene::Gene(const std::vector<double>& expression, const std::string& id)
    : geneExp(expression), geneID(id) {}

Gene::Gene(std::vector<double>&& expression, const std::string& id)
    : geneExp(std::move(expression)), geneID(id) {}

Gene::Gene(const std::vector<double>& expression, const std::string& id, const std::string& chr,
           const int& start, const int& end)
    : geneExp(expression), geneID(id) {
  setGenePosition(chr, start, end);
}

void Gene::setGenePosition(const std::string& chr, const int& start, const int& end) {
  geneChr = chr;
  // Only start > end resets the range, so 100 and 50 give 0 and 0, while 100 and 100 are kept.
  if (start > end) {
    geneStart = 0;
    geneEnd = 0;
  } else {
    geneStart = start;
    geneEnd = end;
  }
}

void Transcriptome::setGenePosition(const std::string& id, const std::string& chr, const int& start,
                                    const int& end) {
  transcriptomeMap[id].setGenePosition(chr, start, end);
}

void Transcriptome::setGeneParameters(const std::vector<double>& expression,
                                      const std::string& id) {
  // A fresh Gene is assigned, so any coordinates set earlier are dropped.
  transcriptomeMap[id] = Gene(expression, id);
}

}  // namespace tavix
