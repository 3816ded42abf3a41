// Test helpers of the correction engines: a scratch folder, silenced console and
// random result tables with every kind of row the engines must handle.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "util/fmtnum.h"
#include "util/testutil.h"

namespace tavix {

// The correction tests' scratch folder.
using CorrectionFiles = ScratchDir;

// Last field of a random row: mostly p-values (ties, values above 1, tiny values),
// some rows that are no test, and stray variants of the number text.
inline std::string randomLastField(std::mt19937_64& rng) {
  static const char* const odd[] = {"NA",   "-1",   "",       "-0.5", "nan",  "1e999", "0", "-0",
                                    " 0.5", "0.5x", "1e-310", "0.05", "0.01", "1",     "2"};
  std::string s;
  switch (rng() % 8) {
    case 0:
      return odd[rng() % (sizeof odd / sizeof *odd)];
    case 1:
      appendDouble(s, static_cast<double>(rng() % 20) / 100);
      return s;  // ties
    case 2:
      appendDouble(s, std::uniform_real_distribution<>(0, 1.3)(rng));
      return s;
    case 3:
      appendDouble(s, std::pow(10.0, -std::uniform_real_distribution<>(0, 9)(rng)));
      return s;
    default: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", std::uniform_real_distribution<>(0, 0.2)(rng));
      return buf;
    }
  }
}

// A random table: a header, rows with a varying number of columns, empty lines,
// lone carriage returns, CRLF endings, and with or without a final line feed.
inline std::string randomTable(std::mt19937_64& rng, size_t rows) {
  std::string t = rng() % 5 == 0 ? "Gene\tPval\r"
                                 : "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval";
  for (size_t i = 0; i < rows; ++i) {
    t += '\n';
    switch (rng() % 25) {
      case 0:
        continue;  // empty line
      case 1:
        t += '\r';
        continue;
      case 2:
        t += randomLastField(rng);
        continue;  // no tab at all
      default:
        break;
    }
    const int columns = rng() % 6 == 0 ? 9 : 6;
    for (int c = 0; c < columns; ++c) {
      t += 'g';
      t += std::to_string(rng() % 50);
      t += '\t';
    }
    t += randomLastField(rng);
    if (rng() % 10 == 0) t += '\r';
  }
  if (rng() % 2) t += '\n';
  return t;
}

}  // namespace tavix
