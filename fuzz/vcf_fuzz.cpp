// VCF input. Byte 0 chooses what the rest becomes:
//   0: the bytes as a VCF file: read to the end or refused, never an abort;
//   1: the bytes behind the first bytes of an xz, bzip2 or zstd file: refused before
//      htslib sees them, by the VCF reader and the line reader alike;
//   2: calls of one record whose allele indices (16 bits each, from the bytes) make
//      htslib store GT in 8, 16 or 32 bits: the genotypes read are those of the calls.
#include <algorithm>
#include <string>
#include <vector>

#include <htslib/vcf.h>

#include "convert/vcfgeno.h"
#include "convert/vcfinput.h"
#include "fuzz/fuzzutil.h"
#include "util/linereader.h"

namespace tavix {

namespace {

void readAll(const std::string& name) {
  VcfReader in;
  if (!in.open(name)) return;
  std::vector<int> columns;
  for (size_t i = 0; i < in.samples().size(); ++i) columns.push_back(static_cast<int>(i));
  std::string out, problem;
  while (in.next()) {
    char ref, alt;
    recordLetters(in.record(), ref, alt);
    out.clear();
    appendGenotypes(out, in.header(), in.record(), columns, ref, alt, problem);
  }
}

void refusedFormat(uint8_t which, std::string_view rest) {
  static const std::string magics[] = {std::string("\xfd"
                                                   "7zXZ\0",
                                                   6),
                                       "BZh9", std::string("\x28\xb5\x2f\xfd", 4)};
  fuzzWriteFile("in.vcf", magics[which % 3] + std::string(rest));
  VcfReader vcf;
  if (vcf.open("in.vcf")) fuzzFail("the VCF reader opened a refused format");
  LineReader lines("in.vcf");
  std::string_view line;
  if (lines.next(line) || !lines.failed()) fuzzFail("the line reader read a refused format");
}

// Letter of allele index k of the record A/G; 0 for an allele it does not have.
char letter(unsigned k) { return k == 0 ? 'A' : k == 1 ? 'G' : 0; }

void callWidths(const uint8_t* data, size_t size) {
  const size_t samples = std::min<size_t>(size / 4, 40);
  if (samples == 0) return;
  std::string text =
      "##fileformat=VCFv4.2\n##contig=<ID=1,length=1000>\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (size_t s = 0; s < samples; ++s) text += "\tS" + std::to_string(s);
  text += "\n1\t10\tm1\tA\tG\t.\t.\t.\tGT";
  std::vector<int> valid;  // samples whose calls name alleles of the record
  std::string want;
  for (size_t s = 0; s < samples; ++s) {
    // Mostly 0 and 1; from 0xe000 indices of 128 and more (16-bit GT), from 0xf000
    // indices beyond 16 bits (32-bit GT); 0xffff is a missing allele.
    auto index = [](unsigned v) { return v < 0xe000 ? v % 2 : v < 0xf000 ? 128 + (v & 0xfff) : v; };
    const unsigned a = index(static_cast<unsigned>(data[4 * s] << 8 | data[4 * s + 1]));
    const unsigned b = index(static_cast<unsigned>(data[4 * s + 2] << 8 | data[4 * s + 3]));
    auto word = [](unsigned k) { return k == 0xffff ? std::string(".") : std::to_string(k); };
    text += '\t' + word(a) + (s % 2 ? "|" : "/") + word(b);
    // An allele the record lacks is refused even beside a missing one.
    auto lacking = [](unsigned k) { return k != 0xffff && !letter(k); };
    if (lacking(a) || lacking(b)) continue;
    const bool missing = a == 0xffff || b == 0xffff;
    valid.push_back(static_cast<int>(s));
    want += '\t';
    want += missing ? std::string(kMissingGenotype) : std::string{letter(a), letter(b)};
  }
  text += '\n';
  fuzzWriteFile("calls.vcf", text);
  VcfReader in;
  if (!in.open("calls.vcf") || !in.next()) fuzzFail("a well-formed record was not read");
  std::string got, problem;
  if (!appendGenotypes(got, in.header(), in.record(), valid, 'A', 'G', problem))
    fuzzFail("valid calls were refused");
  if (got != want) fuzzFail("genotypes differ from the calls");
  if (valid.size() < samples) {
    std::vector<int> all;
    for (size_t s = 0; s < samples; ++s) all.push_back(static_cast<int>(s));
    got.clear();
    if (appendGenotypes(got, in.header(), in.record(), all, 'A', 'G', problem))
      fuzzFail("a call naming an allele the record lacks was read");
  }
}

}  // namespace

}  // namespace tavix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  if (size < 2) return 0;
  const std::string_view rest = fuzzText(data + 2, size - 2);
  switch (data[0] % 3) {
    case 0:
      fuzzWriteFile("in.vcf", rest);
      readAll("in.vcf");
      break;
    case 1:
      refusedFormat(data[1], rest);
      break;
    default:
      callWidths(data + 2, size - 2);
      break;
  }
  return 0;
}
