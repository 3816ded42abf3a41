// What a VCF record becomes in the wide marker table: which records are kept, the
// marker identifier, and the two-letter genotype of every chosen sample.
#pragma once

#include <string>
#include <vector>

typedef struct bcf_hdr_t bcf_hdr_t;
typedef struct bcf1_t bcf1_t;

namespace tavix {

// Genotype text of a missing call: not a pair of nucleotide letters, so ldloci reads it
// as missing.
constexpr const char* kMissingGenotype = "--";

enum class RecordKind {
  kSnv,           // REF and one ALT, each a single base A, C, G or T
  kMonomorphic,   // a single-base REF and no ALT (".")
  kMultiAllelic,  // more than one ALT
  kOther,         // indels, symbolic and other alleles that are not single bases
};

// Sorts a record whose alleles are unpacked.
RecordKind classifyRecord(const bcf1_t* rec);

// Upper-case REF and ALT letters of a kept record (ALT is 0 for a monomorphic one).
void recordLetters(const bcf1_t* rec, char& ref, char& alt);

// Appends the ID column, or CHROM:POS:REF:ALT when it is ".".
void appendMarkerId(std::string& out, const bcf1_t* rec, const char* chr);

// Appends "\t" and the genotype of each sample in `columns` (indices into the VCF's
// samples), read from GT: two allele letters, the homozygote of a haploid call's allele,
// kMissingGenotype when any allele is missing or the record has no GT. False with
// `problem` set when a call names an allele the record lacks or has more than two.
bool appendGenotypes(std::string& out, const bcf_hdr_t* hdr, bcf1_t* rec,
                     const std::vector<int>& columns, char ref, char alt, std::string& problem);

}  // namespace tavix
