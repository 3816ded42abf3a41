// vcf_to_bcf: writes a VCF file as BCF with a CSI index beside it; the tests make
// their BCF fixtures with it.
//
//   vcf_to_bcf IN.vcf OUT.bcf [noindex]
#include <cstdio>
#include <cstring>
#include <string>

#include <htslib/hts.h>
#include <htslib/vcf.h>

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::printf("usage: vcf_to_bcf IN.vcf OUT.bcf [noindex]\n");
    return 1;
  }
  htsFile* in = hts_open(argv[1], "r");
  htsFile* out = hts_open(argv[2], "wb");
  if (!in || !out) {
    std::printf("ERROR: cannot open %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  bcf_hdr_t* hdr = bcf_hdr_read(in);
  if (!hdr || bcf_hdr_write(out, hdr) != 0) {
    std::printf("ERROR: cannot copy the header of %s\n", argv[1]);
    return 1;
  }
  bcf1_t* rec = bcf_init();
  int r;
  while ((r = bcf_read(in, hdr, rec)) == 0) {
    if (bcf_write(out, hdr, rec) != 0) {
      std::printf("ERROR: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  bcf_destroy(rec);
  bcf_hdr_destroy(hdr);
  hts_close(in);
  if (r < -1 || hts_close(out) != 0) {
    std::printf("ERROR: conversion of %s failed\n", argv[1]);
    return 1;
  }
  if (argc == 3 && bcf_index_build(argv[2], 14) != 0) {
    std::printf("ERROR: cannot index %s\n", argv[2]);
    return 1;
  }
  return 0;
}
