// Engine of the command longtowide: long genotype table to wide marker table.
#pragma once

#include <string>

// Returns 0 on success, 1 after a reported error.
int convertLongToWide(std::string inputFile, std::string outputFile, int header, int a1, int a2,
                      std::string samplesFile, std::string markersFile, int sid, int mid, int mchr,
                      int mpos);
