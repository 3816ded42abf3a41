/*
 * Tests vcftowide by building random wide tables together with VCF text that holds the same
 * genotypes, converting the VCF, and running locateLDLoci on both wide tables, whose outputs must
 * match byte for byte for plain and bgzip-compressed input. A second test feeds parseRegion
 * accepted and rejected region texts and checks the chromosome and bounds of the accepted ones.
 */
#include "convert/vcftowide.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "convert/vcfinput.h"
#include "ld/ldloci.h"
#include "util/capture_testutil.h"
#include "util/compress_testutil.h"

namespace tavix {

namespace {

// Reads the whole file as raw bytes, so line endings are compared unchanged.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every round reuses the same names, so each round overwrites the files of the one before.
std::string tmp(const std::string& name) { return testing::TempDir() + name; }

// A random wide marker table and the VCF that holds the same genotypes: REF and ALT
// letters, calls phased or not, homozygotes now and then haploid, missing calls,
// monomorphic markers without ALT.
void makeTables(std::mt19937& rng, std::string& wide, std::string& vcf) {
  const int samples = 12;
  const char* const pairs[] = {"AG", "CT", "AC", "GT", "TA", "GC"};
  wide = "MarkerID\tMarkerChr\tMarkerPos";
  vcf =
      "##fileformat=VCFv4.2\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int s = 0; s < samples; ++s) {
    wide += "\tS" + std::to_string(s);
    vcf += "\tS" + std::to_string(s);
  }
  vcf += "\n";
  int id = 0;
  for (const char* chr : {"1", "2", "X"}) {
    long long pos = 0;
    for (int m = 0; m < 40; ++m) {
      // Steps of 1 to 3000 keep positions strictly rising within a chromosome; pos restarts at 0
      // for each chromosome.
      pos += 1 + rng() % 3000;
      const char* p = pairs[rng() % 6];
      const bool mono = rng() % 10 == 0;
      const char ref = p[0], alt = p[1];
      // id is not reset per chromosome, so the names m1 to m120 stay unique across all three.
      const std::string name = "m" + std::to_string(++id);
      wide += "\n" + name + "\t" + chr + "\t" + std::to_string(pos);
      vcf += std::string(chr) + "\t" + std::to_string(pos) + "\t" + name + "\t" + ref + "\t" +
             (mono ? std::string(".") : std::string(1, alt)) + "\t.\t.\t.\tGT";
      for (int s = 0; s < samples; ++s) {
        const int kind = static_cast<int>(rng() % (mono ? 2 : 5));
        std::string cell, call;
        if (kind == 0) {
          // Three calls in four are diploid "0/0" and the rest haploid "0", yet the wide cell
          // holds the REF letter twice either way.
          cell = std::string(2, ref), call = rng() % 4 ? "0/0" : "0";
        } else if (kind == 1) {
          cell = "--", call = rng() % 2 ? "./." : ".";
        } else if (kind == 2) {
          cell = std::string(2, alt), call = rng() % 4 ? "1|1" : "1";
        } else if (kind == 3) {
          // A heterozygote's letters follow the allele order of its call: with pair "CT", "0/1"
          // and "0|1" give "CT" while "1|0" gives "TC".
          cell = std::string{ref, alt}, call = rng() % 2 ? "0/1" : "0|1";
        } else {
          cell = std::string{alt, ref}, call = "1|0";
        }
        wide += "\t" + cell;
        vcf += "\t" + call;
      }
      vcf += "\n";
    }
  }
}

}  // namespace

// VCF -> vcftowide -> ldloci gives the located marker table of the wide table the VCF
// was made from, plain and bgzip-compressed.
TEST(VcfToWide, RoundTripThroughLdloci) {
  // A fixed seed makes every round's tables the same on each run.
  std::mt19937 rng(2024);
  for (int round = 0; round < 4; ++round) {
    std::string wide, vcf;
    makeTables(rng, wide, vcf);
    // The source table is written once per round and serves both the plain and the compressed VCF.
    std::ofstream(tmp("rt_source.mar"), std::ios::binary) << wide;
    for (const bool compressed : {false, true}) {
      const std::string vcfPath = tmp(compressed ? "rt.vcf.gz" : "rt.vcf");
      std::ofstream(vcfPath, std::ios::binary) << (compressed ? bgzfBytes(vcf) : vcf);
      VcfToWideSettings s;
      s.input = vcfPath;
      s.output = tmp("rt_converted.mar");
      LDLociSettings fromSource, fromVcf;
      fromSource.inputFile = tmp("rt_source.mar");
      fromSource.outputFile = tmp("rt_source.lmar");
      fromVcf.inputFile = s.output;
      fromVcf.outputFile = tmp("rt_converted.lmar");
      // Both ldloci runs get the same cutoff and bp limit, so their outputs can differ only where
      // the two wide tables differ.
      for (LDLociSettings* l : {&fromSource, &fromVcf}) {
        l->cutoff = 0.3;
        l->bplim = 5000;
      }
      captureCout([&] {
        EXPECT_EQ(vcfToWide(s), 0);
        EXPECT_EQ(locateLDLoci(fromSource), 0);
        EXPECT_EQ(locateLDLoci(fromVcf), 0);
      });
      const std::string want = readFile(fromSource.outputFile);
      // The size floor stops two empty or almost empty outputs from passing as equal.
      EXPECT_GT(want.size(), 1000u);
      EXPECT_EQ(readFile(fromVcf.outputFile), want) << round << " " << compressed;
    }
  }
}

TEST(VcfToWide, RegionTexts) {
  const struct {
    const char* text;
    bool ok;
    const char* chr;
    long long from, to;
  } cases[] = {
      {"1:100-200", true, "1", 100, 200},
      {"chrX:5-5", true, "chrX", 5, 5},
      {"HLA-A*01:01:1-10", true, "HLA-A*01:01", 1, 10},
      {"1:200-100", false, "", 0, 0},
      {"1:0-10", false, "", 0, 0},
      {"1:10", false, "", 0, 0},
      {"1", false, "", 0, 0},
      {":1-2", false, "", 0, 0},
      {"1:a-2", false, "", 0, 0},
      {"1:1,000-2,000", false, "", 0, 0},
      {"1:-5-10", false, "", 0, 0},
  };
  // The expected values split each text at its last colon, so "HLA-A*01:01" stays whole; the
  // rejected texts have reversed bounds, a zero start, no range, no chromosome, letters, thousands
  // separators or a negative start.
  for (const auto& c : cases) {
    Region r;
    EXPECT_EQ(parseRegion(c.text, r), c.ok) << c.text;
    // The fields of a rejected text are not checked.
    if (!c.ok) continue;
    EXPECT_EQ(r.chr, c.chr);
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.to, c.to);
  }
}

}  // namespace tavix
