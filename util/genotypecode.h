// The genotype codes of a marker table's genotype texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavix {

// The code of one genotype text. Coding 'A' (A/B): AB and BA 1, AA 2, BB 3. Coding 'G'
// (nucleotides): two different letters of ATCG 1, AA 2, TT 3, CC 4, GG 5. Every other
// text, and every text under another coding, is 0.
short genotypeCode(std::string_view text, char coding);

// The codes of a list of texts; empty under a coding other than 'A' or 'G'.
std::vector<short> strtointvect(const std::vector<std::string>& texts, char coding);

}  // namespace tavix
