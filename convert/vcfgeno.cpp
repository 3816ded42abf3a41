/*
 * Turns one parsed VCF record into the cells of a wide-table row. classifyRecord decides from the
 * alleles whether a record is kept. recordLetters gives the upper-case letters its genotypes are
 * spelled with, and appendMarkerId writes the identifier. appendGenotypes unpacks FORMAT, picks
 * the integer width of GT and lets appendAll write two letters per chosen sample. Alleles must be
 * unpacked before any of these is called.
 */
#include "convert/vcfgeno.h"

#include <cstdint>
#include <cstring>

#include <htslib/vcf.h>

namespace tavix {

namespace {

// Upper-case letter of a one-character allele A, C, G or T in either case; 0 for a null, empty,
// longer or other allele, so "AT", "N" and "*" all give 0.
char baseLetter(const char* allele) {
  if (!allele || !allele[0] || allele[1]) return 0;
  switch (allele[0]) {
    case 'A':
    case 'a':
      return 'A';
    case 'C':
    case 'c':
      return 'C';
    case 'G':
    case 'g':
      return 'G';
    case 'T':
    case 't':
      return 'T';
    default:
      return 0;
  }
}

// Letter of one GT value: 0 missing, 1 past the last allele, else the letter.
template <typename T>
char alleleLetter(T v, char ref, char alt, int nAllele) {
  // htslib stores each allele as (index + 1) << 1 plus a phase bit, so a shifted value of 0 is a
  // missing allele: "0|1" holds 2 and 5, giving indices 0 and 1.
  if (v < 0 || (v >> 1) == 0) return 0;
  const int k = (v >> 1) - 1;
  if (k >= nAllele) return 1;
  return k == 0 ? ref : alt;
}

// Value i of a sample's GT vector. Wider values need not be aligned in the record
// (htslib stores GT as 16 bits once an allele index exceeds 127): copied, not cast.
template <typename T>
T gtValue(const uint8_t* p, int i) {
  T v;
  std::memcpy(&v, p + static_cast<size_t>(i) * sizeof(T), sizeof(T));
  return v;
}

template <typename T>
bool appendAll(std::string& out, const bcf_fmt_t* gt, const std::vector<int>& columns, char ref,
               char alt, int nAllele, T vectorEnd, T missing, std::string& problem) {
  const int n = gt->n;
  for (int col : columns) {
    const uint8_t* p = gt->p + static_cast<size_t>(col) * gt->size;
    out += '\t';
    const T v0 = n >= 1 ? gtValue<T>(p, 0) : vectorEnd;
    const T v1 = n >= 2 ? gtValue<T>(p, 1) : vectorEnd;
    // A haploid call pads its second value with vectorEnd and is written as the homozygote of its
    // one allele.
    const bool second = v1 != vectorEnd;
    if (n >= 3 && gtValue<T>(p, 2) != vectorEnd) {
      problem = "a call with more than two alleles";
      return false;
    }
    if (v0 == vectorEnd || v0 == missing || (second && v1 == missing)) {
      out += kMissingGenotype;
      continue;
    }
    const char a = alleleLetter(v0, ref, alt, nAllele);
    const char b = second ? alleleLetter(v1, ref, alt, nAllele) : a;
    // Tested before missing alleles, so a call such as "./2" on a biallelic record is refused
    // rather than written as missing.
    if (a == 1 || b == 1) {
      problem = "a call naming an allele the record does not have";
      return false;
    }
    if (a == 0 || b == 0) {
      out += kMissingGenotype;
      continue;
    }
    out += a;
    out += b;
  }
  return true;
}

}  // namespace

// The allele count is tested before REF, so REF "AT" with ALT "G,C" counts as multi-allelic, not
// other; ALT "." leaves a single allele, hence monomorphic.
RecordKind classifyRecord(const bcf1_t* rec) {
  // A damaged line (a NUL byte inside it, say) can parse to a record without alleles.
  if (rec->n_allele < 1) return RecordKind::kOther;
  if (rec->n_allele > 2) return RecordKind::kMultiAllelic;
  if (!baseLetter(rec->d.allele[0])) return RecordKind::kOther;
  if (rec->n_allele < 2) return RecordKind::kMonomorphic;
  return baseLetter(rec->d.allele[1]) ? RecordKind::kSnv : RecordKind::kOther;
}

void recordLetters(const bcf1_t* rec, char& ref, char& alt) {
  ref = rec->n_allele > 0 ? baseLetter(rec->d.allele[0]) : 0;
  alt = rec->n_allele > 1 ? baseLetter(rec->d.allele[1]) : 0;
}

void appendMarkerId(std::string& out, const bcf1_t* rec, const char* chr) {
  const char* id = rec->d.id;
  // An absent, empty or "." ID falls back to CHROM:POS:REF:ALT with the 1-based position and the
  // alleles as written, e.g. "1:100:A:G".
  if (id && !(id[0] == '.' && id[1] == 0) && id[0]) {
    out += id;
    return;
  }
  out += chr;
  out += ':';
  out += std::to_string(rec->pos + 1);
  out += ':';
  out += rec->n_allele > 0 ? rec->d.allele[0] : ".";
  out += ':';
  out += rec->n_allele > 1 ? rec->d.allele[1] : ".";
}

bool appendGenotypes(std::string& out, const bcf_hdr_t* hdr, bcf1_t* rec,
                     const std::vector<int>& columns, char ref, char alt, std::string& problem) {
  // The record arrives unpacked only up to its alleles; GT lives in FORMAT, which has to be
  // unpacked here before bcf_get_fmt can find it.
  bcf_unpack(rec, BCF_UN_FMT);
  const bcf_fmt_t* gt = bcf_get_fmt(hdr, rec, "GT");
  if (!gt || gt->n < 1) {
    for (size_t i = 0; i < columns.size(); ++i) {
      out += '\t';
      out += kMissingGenotype;
    }
    return true;
  }
  const int nAllele = rec->n_allele;
  // htslib stores GT at the narrowest integer width that fits, so the loop is instantiated per
  // width with that width's end and missing codes.
  switch (gt->type) {
    case BCF_BT_INT8:
      return appendAll<int8_t>(out, gt, columns, ref, alt, nAllele, bcf_int8_vector_end,
                               bcf_int8_missing, problem);
    case BCF_BT_INT16:
      return appendAll<int16_t>(out, gt, columns, ref, alt, nAllele, bcf_int16_vector_end,
                                bcf_int16_missing, problem);
    case BCF_BT_INT32:
      return appendAll<int32_t>(out, gt, columns, ref, alt, nAllele, bcf_int32_vector_end,
                                bcf_int32_missing, problem);
    default:
      problem = "a GT field that is not made of integers";
      return false;
  }
}

}  // namespace tavix
