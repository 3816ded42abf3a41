/*
 * Builds the style sheet text that every plot embeds, once: fixed rules for the mark kinds and
 * looks, then one class per locus colour and one per r² bin, appended in index order. The lambda
 * that initialises the function-local static runs on the first call only, and C++ makes that
 * initialisation thread-safe. Every later call returns the same string by reference.
 */
#include "plot/palette.h"

namespace tavix {

const std::string& plotStyleSheet() {
  static const std::string css = [] {
    // The array has kLocusColourCount slots and the loop below writes one l class per slot;
    // locusLook(k) wraps k modulo that count, so any locus index lands on one of these classes.
    const char* locus[kLocusColourCount] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd",
                                            "#8c564b", "#e377c2", "#17becf", "#bcbd22"};
    std::string s =
        "<style>\n"
        "path{fill:none;vector-effect:non-scaling-stroke}\n"
        ".pts{stroke-width:5px;stroke-linecap:round}\n"
        ".big{stroke-width:6px}\n"
        ".p0{stroke-width:6px;stroke-linecap:square;stroke:#d62728}\n"
        ".gene{stroke-width:8px;stroke:#333333}\n"
        ".ink{stroke-width:1px;vector-effect:none}\n"
        ".band{fill:#e3e3e3;stroke:none}\n"
        ".diagonal,.sig{stroke:#c0392b;stroke-width:1px}\n"
        ".sig{stroke-dasharray:6 4}\n"
        ".a0{stroke:#1f4e9c}.a1{stroke:#5b9bd5}.i0{stroke:#8fa9d6}.i1{stroke:#b9d3ee}"
        ".ig{stroke:#bbbbbb}.zt{fill:#d62728}\n";
    for (int k = 0; k < kLocusColourCount; ++k)
      s += ".l" + std::to_string(k) + "{stroke:" + locus[k] + "}";
    // r² from strong to none, the usual red to blue, and grey without genotypes.
    const char* r2[] = {"#d7191c", "#fdae61", "#1a9641", "#74add1", "#2c3e99", "#b3b3b3"};
    s += "\n.lg{stroke:#c4c4c4}";
    // The 6 matches the r2 array length, giving classes r0..r5 that r2Look(k) names.
    for (int k = 0; k < 6; ++k) s += ".r" + std::to_string(k) + "{stroke:" + r2[k] + "}";
    s += "\n.lead{stroke:#7b3294;stroke-width:10px;stroke-linecap:square}"
         ".key{stroke-width:8px;stroke-linecap:round}.key.lead{stroke-linecap:square}";
    return s + "\n</style>\n";
  }();
  return css;
}

}  // namespace tavix
