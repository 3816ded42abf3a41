// The trans analysis on the exact matrix path: blocks of genes against blocks of passing
// markers through one product each (stats/kwmatrix.h), pairs the path leaves aside tested
// by the ranked kernel; rows byte-identical to transAnalyze.
#pragma once

#include "mapping/generows.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/pvaluerule.h"
#include "mapping/transkernel.h"

// Writes the rows of every tested pair that opt.rule keeps to out, advancing bar (when
// given) once per gene; returns the counts.
MapCounts transAnalyzeMatrix(const MappingData& data, const StartMarkerIndex& chrs,
                             const PassingMarkers& passing, int window, const ScanOptions& opt,
                             OutFile& out, ProgressBar* bar);
