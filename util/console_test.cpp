/*
 * Checks the exact console text of step lines, the file-check message and progress bars, and that
 * consoleOwnLine breaks only a line left open. Output is captured from standard output, which is
 * where the console stream points unless redirected.
 */
#include "util/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "util/capture_testutil.h"

namespace tavix {

TEST(Console, StepLinesPadTo54Characters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Reading genomic data", "\nReading genomic data ..............................  "},
      {"Adding gene coordinates to expression",
       "\nAdding gene coordinates to expression .............  "},
      {"Cleaning memory", "\nCleaning memory ...................................  "},
      {"Reading p-values", "\nReading p-values ..................................  "},
      {"Reading interaction network", "\nReading interaction network .......................  "},
      {"Deleting temporary files", "\nDeleting temporary files ..........................  "},
  };
  // Every expected string is 54 characters: the line feed, 51 characters of name, blank and dots,
  // then two blanks.
  for (auto [name, expected] : cases)
    EXPECT_EQ(captureCout([&] { printStepLine(name); }), expected);
}

TEST(Console, FileCheckMessage) {
  EXPECT_EQ(captureCout(printFileCheckError),
            "ERROR: One or more of the necessary files could not be located in the current "
            "directory or the file extensions do not match the requirements.\nPlease review the "
            "input parameters.\n");
}

TEST(Console, ProgressBarPrintsAbout50StarsForAnyTotal) {
  // The totals include 1, primes and values around 50 and 100. Single-precision rounding can leave
  // the last star unearned, so 49 stars pass as well as 50.
  for (int total : {1, 2, 3, 7, 49, 50, 51, 99, 100, 333, 1000, 4096, 10007}) {
    std::string out = captureCout([&] {
      ProgressBar bar(static_cast<float>(total));
      for (int i = 0; i < total; ++i) bar.advance();
    });
    const auto stars = std::count(out.begin(), out.end(), '*');
    EXPECT_TRUE(stars == 49 || stars == 50) << total << ": " << stars;
    // The bar prints nothing but stars; finish is not called here.
    EXPECT_EQ(out.find_first_not_of('*'), std::string::npos);
  }
}

TEST(Console, ProgressBarSmallTotals) {
  // One item: 1 / 1 reaches 50 steps at once.
  EXPECT_EQ(captureCout([] { ProgressBar(1).advance(); }), std::string(50, '*'));
  // Four items: each earns 12 or 13 steps of 0.02.
  std::string out = captureCout([] {
    ProgressBar bar(4);
    for (int i = 0; i < 4; ++i) {
      bar.advance();
      // The bar writes to the console stream, which is standard output here, so each '|' marks
      // where one call's stars end.
      std::cout << '|';
    }
  });
  EXPECT_EQ(std::count(out.begin(), out.end(), '|'), 4);
  // As traced in advance, the first of four items earns int(0.25 / 0.02) = 12 stars.
  EXPECT_EQ(out.substr(0, 13), std::string(12, '*') + "|");
  EXPECT_EQ(captureCout(ProgressBar::finish), "*  [Done]\n");
}

TEST(Console, OwnLineBreaksOnlyAnOpenLine) {
  EXPECT_EQ(captureCout([] {
              // This text ends with a line feed, so the flag is clear. With total 2, advance then
              // prints 25 stars and sets it. Only the first consoleOwnLine therefore adds a line
              // feed.
              consoleText("0%...100%\n");
              ProgressBar bar(2);
              bar.advance();
              consoleOwnLine("ERROR: a");
              consoleOwnLine("ERROR: b");
            }),
            "0%...100%\n" + std::string(25, '*') + "\nERROR: a\nERROR: b\n");
}

}  // namespace tavix
