// Colours and mark sizes of the plots, as one style sheet inside every SVG: marks carry
// a kind (pts, p0, gene, ink, ...) and a look (a0, l3, z, ...) as their classes.
#pragma once

#include <string>

namespace tavix {

// Looks: alternating chromosome colours a0/a1 (ink i0/i1), LD locus colours l0..l7 and
// lg for loci beyond them, r² bins r0..r5 (r5: no genotypes), grey ink ig, p = 0 marks z.
constexpr int kLocusColourCount = 8;
constexpr const char* kOtherLocusLook = "lg";

// The look of locus colour k.
inline std::string locusLook(size_t k) { return "l" + std::to_string(k % kLocusColourCount); }

// The look of r² bin k (see regionld.h).
inline std::string r2Look(int k) { return "r" + std::to_string(k); }

// The <style> element every plot carries.
const std::string& plotStyleSheet();

}  // namespace tavix
