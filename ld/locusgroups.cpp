/*
 * Fills the gene-then-locus collection of supports. Each addLeQTL call creates both map levels on
 * first use, appends one support in call order, and overwrites the gene's chromosome.
 */
#include "ld/locusgroups.h"

namespace tavix {

LeQTLSupport::LeQTLSupport() : leQTLPos(0), leQTLPval(0) {}

LeQTLSupport::LeQTLSupport(const std::string& id, const std::string& chr, const int& pos,
                           const double& pval)
    : leQTLID(id), leQTLChr(chr), leQTLPos(pos), leQTLPval(pval) {}

void LeQTL::addLeQTL(const std::string& gene, const std::string& geneChr, const std::string& marker,
                     const std::string& markerChr, const int& pos, const int& locus,
                     const double& pval) {
  leQTLMap[gene][locus].emplace_back(marker, markerChr, pos, pval);
  geneChrMap[gene] = geneChr;
}

}  // namespace tavix
