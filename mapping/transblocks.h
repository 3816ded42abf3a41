// transeqtl with bounded memory: the markers are read in blocks, each block tested
// against the run's genes into a working file, and the rows then joined gene by gene,
// so that the table equals the one of the run that holds every marker at once.
#pragma once

#include "mapping/generows.h"
#include "mapping/mapsettings.h"
#include "mapping/pvaluerule.h"
#include "model/gene.h"
#include "util/outfile.h"

namespace tavix {

// Reads the located marker table twice (first its filters and positions, for the
// sample-count check and the chunk plan; then the genotypes, s.markerBlock markers at a
// time) and writes the header and rows of the genes of this run to out. Sets range to
// those genes; keeps the rows `rule` keeps and adds the tests to counts. False after a
// printed error; the working files (RESULT.mblockN.tmp) never outlive the call.
bool transInBlocks(const MappingSettings& s, const PvalueRule& rule, const std::vector<Gene>& genes,
                   OutFile& out, GeneRange& range, MapCounts& counts);

// The whole command in blocks: the checks and loading steps of the engine shell around
// transInBlocks, then the chunk's side file. Returns the exit status.
int transeqtlInBlocks(const MappingSettings& s);

}  // namespace tavix
