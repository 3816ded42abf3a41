// Engine of the command longtowide: long genotype table to wide marker table.
#pragma once

#include <string>

namespace tavix {

// Settings of longtowide; the initial values are the defaults. Columns count from 1.
struct LongToWideSettings {
  std::string inputFile;
  std::string outputFile = "default.mar";
  int header = 1;  // leading lines to skip
  int a1 = 5;
  int a2 = 6;
  std::string samplesFile;  // optional: samples to keep, in this order
  std::string markersFile;  // optional: markers to keep
  int sid = 4;
  int mid = 1;
  int mchr = 2;
  int mpos = 3;
};

// Returns 0 on success, 1 after a reported error.
int convertLongToWide(const LongToWideSettings& s);

// Returns 0 on success, 1 after a reported error.
int convertLongToWide(std::string inputFile, std::string outputFile, int header, int a1, int a2,
                      std::string samplesFile, std::string markersFile, int sid, int mid, int mchr,
                      int mpos);

}  // namespace tavix
