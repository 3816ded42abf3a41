#include "app/usage.h"

#include <iostream>

namespace {

struct CommandHelp {
  const char* word;
  const char* summary;
  const char* options;
};

const CommandHelp kCommands[] = {
    {"longtowide", "Convert a long genotype table (one line per sample and marker) into a wide marker table.",
     "  -in FILE        long genotype table (required)\n"
     "  -out FILE       wide marker table to write (default default.mar)\n"
     "  -header N       leading header lines to skip (default 1)\n"
     "  -a1 N           column of the first allele (default 5)\n"
     "  -a2 N           column of the second allele (default 6)\n"
     "  -samples FILE   optional list of sample identifiers to keep, in this order\n"
     "  -markers FILE   optional list of marker identifiers to keep\n"
     "  -sid N          column of the sample identifier (default 4)\n"
     "  -mid N          column of the marker identifier (default 1)\n"
     "  -mchr N         column of the marker chromosome (default 2)\n"
     "  -mpos N         column of the marker position (default 3)\n"},
    {"ldloci", "Group the markers of each chromosome into loci of high linkage disequilibrium.",
     "  -in FILE        wide marker table (required)\n"
     "  -out FILE       located marker table to write, .lmar (default default.lmar)\n"
     "  -cutoff X       least LD value for joining a locus, 0 to 1 (default 0)\n"
     "  -type C         genotype coding: G nucleotides, A A/B alleles (default G)\n"
     "  -measure C      LD measure: R r-squared, D D' (default R)\n"
     "  -bplim N        distance limit from a locus's first marker (default 1000000000)\n"},
    {"ciseqtl", "cis-eQTL mapping: each gene against the markers in its cis window.",
     "  -min FILE       located marker table, .lmar (required)\n"
     "  -ein FILE       expression table, .exp (required)\n"
     "  -gin FILE       gene-coordinate table, .gen (default human.gen)\n"
     "  -out FILE       result table to write, .res (default default.res)\n"
     "  -window N       cis window in base pairs on both sides of the gene (default 50000)\n"
     "  -crmin X        smallest marker call rate (default 0.95)\n"
     "  -mafmin X       smallest minor-allele frequency (default 0.05)\n"
     "  -hwchi2max X    largest Hardy-Weinberg chi-square (default 6.635)\n"},
    {"htranseqtl", "Hypothesis-driven trans-eQTL mapping: markers in a gene's cis window against its network partners.",
     "  -min FILE       located marker table, .lmar (required)\n"
     "  -ein FILE       expression table, .exp (required)\n"
     "  -gin FILE       gene-coordinate table, .gen (default human.gen)\n"
     "  -graph FILE     interaction network table, .gra (default human.gra)\n"
     "  -out FILE       result table to write, .res (default default.res)\n"
     "  -window N       cis window in base pairs (default 50000)\n"
     "  -crmin X        smallest marker call rate (default 0.95)\n"
     "  -mafmin X       smallest minor-allele frequency (default 0.05)\n"
     "  -hwchi2max X    largest Hardy-Weinberg chi-square (default 6.635)\n"},
    {"transeqtl", "trans-eQTL mapping: each gene against every marker outside its cis window.",
     "  -min FILE       located marker table, .lmar (required)\n"
     "  -ein FILE       expression table, .exp (required)\n"
     "  -gin FILE       gene-coordinate table, .gen (default human.gen)\n"
     "  -out FILE       result table to write, .res (default default.res)\n"
     "  -window N       cis window left out, in base pairs (default 50000)\n"
     "  -crmin X        smallest marker call rate (default 0.95)\n"
     "  -mafmin X       smallest minor-allele frequency (default 0.05)\n"
     "  -hwchi2max X    largest Hardy-Weinberg chi-square (default 6.635)\n"},
    {"ldcorr", "Amalgamate a result table into one row per gene and LD locus.",
     "  -in FILE        result table, .res (required)\n"
     "  -out FILE       amalgamated result table to write, .lres (default default.lres)\n"},
    {"mtcorr", "Correct the p-values of a result table for multiple testing.",
     "  -in FILE        result table, .res or .lres (required)\n"
     "  -out FILE       corrected result table to write, .cres (default default.cres)\n"
     "  -method C       B Bonferroni, F false discovery rate (default B)\n"},
    {"amtcorr", "Correct for multiple testing, keeping only rows up to a p-value cutoff.",
     "  -in FILE        result table, .res or .lres (required)\n"
     "  -out FILE       corrected result table to write, .cres (default default.cres)\n"
     "  -method C       B Bonferroni, F false discovery rate (default B)\n"
     "  -pcutoff X      keep rows with p-value at most X, 0 to 1 (default 0.05)\n"},
};

}  // namespace

bool isHelpWord(const std::string& word) {
  return word == "help" || word == "-h" || word == "--help";
}

void printUsage() {
  std::cout << kVersionText << ": expression-QTL analysis with the Kruskal-Wallis test\n\n"
            << "Usage: Tavix COMMAND [-option value ...]\n"
            << "       Tavix COMMAND --help      options of one command\n"
            << "       Tavix --version\n\nCommands:\n";
  for (const auto& c : kCommands) std::cout << "  " << c.word << "\n      " << c.summary << "\n";
  std::cout << "\nOptions:\n";
  for (const auto& c : kCommands) std::cout << "\n" << c.word << "\n" << c.options;
  std::cout << "\nExit status: 0 on success, 1 on any reported error." << std::endl;
}

bool printCommandUsage(const std::string& command) {
  for (const auto& c : kCommands) {
    if (command != c.word) continue;
    std::cout << "Usage: Tavix " << c.word << " [-option value ...]\n"
              << c.summary << "\n\n"
              << c.options << std::flush;
    return true;
  }
  return false;
}
