/*
 * Tests fextch for exact, case-sensitive extension matching with a final ".gz" set aside, and
 * fileExists on a missing and a present temporary file.
 */
#include "util/filename.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace tavix {

TEST(FileName, Extensions) {
  const struct {
    const char* name;
    const char* ext;
    bool carries;
  } cases[] = {
      {"data.lmar", "lmar", true},
      {"data.lmar", "mar", false},
      {"data", "res", false},
      {"data.", "", true},
      {"results.RES", "res", false},
      {"results.res.bak", "res", false},
      {"dir.v2/results.res", "res", true},
      // A final ".gz" is set aside: the extension is the one in front of it.
      {"x.exp.gz", "exp", true},
      {"dir.gz/x.res.gz", "res", true},
      {"x.exp.gz", "gz", false},
      {"x.gz", "gz", false},
      {"x.exp.GZ", "exp", false},
      {"x.exp.gz.bak", "exp", false},
      {".gz", "", false},
  };
  // ".gz" is set aside only when text comes before it: ".gz" alone keeps it and does not match "",
  // and "x.gz" becomes "x", which has no extension.
  for (const auto& c : cases) EXPECT_EQ(fextch(c.name, c.ext), c.carries) << c.name << " " << c.ext;
}

TEST(FileName, Existence) {
  const std::string missing = testing::TempDir() + "tavix_no_such_file.txt";
  // The file is removed first, so a leftover from an earlier run cannot make it present.
  std::remove(missing.c_str());
  EXPECT_FALSE(fileExists(missing));
  // The second call shows that the first one created no file.
  EXPECT_FALSE(fileExists(missing));  // and the check created nothing
  const std::string present = testing::TempDir() + "tavix_present.txt";
  { std::ofstream(present) << "x\n"; }
  EXPECT_TRUE(fileExists(present));
  std::remove(present.c_str());
}

}  // namespace tavix
