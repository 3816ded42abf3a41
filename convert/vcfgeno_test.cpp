/*
 * Checks the record helpers against real htslib records. Record parses one data line under a fixed
 * header with samples A, B and C. line() builds that line with chromosome 1, POS 100 and a GT
 * column, so cases differ only in alleles, calls and ID. The tests cover record kinds, genotype
 * texts for each call shape, refused calls and marker identifiers.
 */
#include "convert/vcfgeno.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <htslib/kstring.h>
#include <htslib/vcf.h>

namespace tavix {

namespace {

// One parsed VCF data line under a header with samples A, B and C.
class Record {
 public:
  // Declares contig 1 and the GT format so the line is parsed against a complete header; unpacking
  // to BCF_UN_STR leaves the record as VcfReader::next leaves it for callers.
  explicit Record(const std::string& line) {
    hdr_ = bcf_hdr_init("w");
    bcf_hdr_append(hdr_, "##contig=<ID=1>");
    bcf_hdr_append(hdr_, "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">");
    for (const char* s : {"A", "B", "C"}) bcf_hdr_add_sample(hdr_, s);
    EXPECT_EQ(bcf_hdr_sync(hdr_), 0);
    rec_ = bcf_init();
    kstring_t k = {0, 0, nullptr};
    kputs(line.c_str(), &k);
    EXPECT_EQ(vcf_parse(&k, hdr_, rec_), 0) << line;
    free(k.s);
    bcf_unpack(rec_, BCF_UN_STR);
  }
  ~Record() {
    bcf_destroy(rec_);
    bcf_hdr_destroy(hdr_);
  }
  bcf1_t* rec() { return rec_; }
  bcf_hdr_t* hdr() { return hdr_; }

 private:
  bcf_hdr_t* hdr_;
  bcf1_t* rec_;
};

// POS is 100, so a fallback identifier reads 1:100:REF:ALT; QUAL, FILTER and INFO are all ".".
std::string line(const std::string& ref, const std::string& alt, const std::string& calls,
                 const std::string& id = "rs1") {
  return "1\t100\t" + id + "\t" + ref + "\t" + alt + "\t.\t.\t.\tGT\t" + calls;
}

}  // namespace

TEST(VcfGeno, RecordKinds) {
  const struct {
    const char* ref;
    const char* alt;
    RecordKind kind;
  } cases[] = {
      {"A", "G", RecordKind::kSnv},         {"c", "t", RecordKind::kSnv},
      {"T", ".", RecordKind::kMonomorphic}, {"A", "G,T", RecordKind::kMultiAllelic},
      {"AT", "A", RecordKind::kOther},      {"A", "AT", RecordKind::kOther},
      {"A", "<DEL>", RecordKind::kOther},   {"A", "*", RecordKind::kOther},
      {"N", "A", RecordKind::kOther},       {"A", "N", RecordKind::kOther},
      {"AT", ".", RecordKind::kOther},      {"AT", "G,C", RecordKind::kMultiAllelic},
  };
  for (const auto& c : cases) {
    Record r(line(c.ref, c.alt, "0\t0\t0"));
    EXPECT_EQ(classifyRecord(r.rec()), c.kind) << c.ref << " " << c.alt;
  }
}

// The rows cover allele order kept ("1/0" gives GA), phase ignored, any missing allele giving
// "--", haploid calls doubled, lower-case alleles upper-cased and a monomorphic record spelled
// from REF alone.
TEST(VcfGeno, GenotypeTexts) {
  const struct {
    const char* ref;
    const char* alt;
    const char* calls;
    const char* want;  // after the marker columns
  } cases[] = {
      {"A", "G", "0/0\t0/1\t1/1", "\tAA\tAG\tGG"}, {"A", "G", "1/0\t1|0\t0|1", "\tGA\tGA\tAG"},
      {"A", "G", "./.\t0/.\t.|1", "\t--\t--\t--"}, {"A", "G", "0\t1\t.", "\tAA\tGG\t--"},
      {"c", "t", "0/1\t1\t0", "\tCT\tTT\tCC"},     {"T", ".", "0/0\t0\t./.", "\tTT\tTT\t--"},
      {"A", "G", ".\t0/1\t0/0", "\t--\tAG\tAA"},
  };
  for (const auto& c : cases) {
    Record r(line(c.ref, c.alt, c.calls));
    char ref, alt;
    recordLetters(r.rec(), ref, alt);
    std::string out, problem;
    EXPECT_TRUE(appendGenotypes(out, r.hdr(), r.rec(), {0, 1, 2}, ref, alt, problem)) << c.calls;
    EXPECT_EQ(out, c.want) << c.calls;
  }
  // Chosen columns, in the chosen order.
  Record r(line("A", "G", "0/0\t0/1\t1/1"));
  std::string out, problem;
  // Columns {2, 0} pick samples C then A, so the output follows the list rather than the file.
  EXPECT_TRUE(appendGenotypes(out, r.hdr(), r.rec(), {2, 0}, 'A', 'G', problem));
  EXPECT_EQ(out, "\tGG\tAA");
}

TEST(VcfGeno, CallsTheRecordCannotHold) {
  // Allele 2 does not exist in an A/G record, and a triploid call has three values; each must fail
  // with matching problem text.
  const std::pair<const char*, const char*> cases[] = {
      {"0/2\t0/0\t0/0", "allele"},
      {"0/0\t0/1\t0/1/1", "more than two"},
  };
  for (const auto& [calls, what] : cases) {
    Record r(line("A", "G", calls));
    std::string out, problem;
    EXPECT_FALSE(appendGenotypes(out, r.hdr(), r.rec(), {0, 1, 2}, 'A', 'G', problem)) << calls;
    EXPECT_NE(problem.find(what), std::string::npos) << problem;
  }
  Record mono(line("T", ".", "0/1\t0/0\t0/0"));
  std::string out, problem;
  // A monomorphic record has one allele, so even a call of 1 names an allele it lacks.
  EXPECT_FALSE(appendGenotypes(out, mono.hdr(), mono.rec(), {0}, 'T', 0, problem));
}

TEST(VcfGeno, MarkerIdentifiers) {
  // A multi-ID field such as "rs1;rs2" is copied whole, and "." falls back to the composed name.
  const std::pair<std::string, std::string> cases[] = {
      {line("A", "G", "0\t0\t0"), "rs1"},
      {line("A", "G", "0\t0\t0", "."), "1:100:A:G"},
      {line("T", ".", "0\t0\t0", "."), "1:100:T:."},
      {line("A", "G", "0\t0\t0", "rs1;rs2"), "rs1;rs2"},
  };
  for (const auto& [text, want] : cases) {
    Record r(text);
    std::string out;
    appendMarkerId(out, r.rec(), "1");
    EXPECT_EQ(out, want);
  }
}

}  // namespace tavix
