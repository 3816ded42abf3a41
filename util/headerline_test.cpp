/*
 * Runs readHeaderLine on a CRLF header, a header without a line feed, an empty first line, an
 * empty file and a missing file. Each case checks both the result and the console output.
 */
#include "util/headerline.h"

#include <gtest/gtest.h>

#include <string>

#include "util/testutil.h"

namespace tavix {

using HeaderLine = ScratchDir;

TEST_F(HeaderLine, ReadsTheFirstLineOrSaysWhyNot) {
  const struct {
    const char* text;
    bool ok;
    const char* header;
    const char* console;
  } cases[] = {
      {"Gene\tPval\r\ng\t0.5\n", true, "Gene\tPval", ""},
      {"Gene\tPval", true, "Gene\tPval", ""},
      {"\n", true, "", ""},
      {"", false, "", "\nERROR: Failed reading input file T (no header line).\n"},
  };
  for (const auto& c : cases) {
    clearConsole();
    const std::string file = write("t.res", c.text);
    LineReader in(file);
    std::string_view header;
    EXPECT_EQ(readHeaderLine(in, header), c.ok) << c.text;
    if (c.ok) { EXPECT_EQ(header, c.header) << c.text; }
    std::string want = c.console;
    // The expected message stands T for the file path; the real path replaces it before comparing.
    if (const size_t at = want.find(" T "); at != std::string::npos) want.replace(at + 1, 1, file);
    EXPECT_EQ(console(), want) << c.text;
  }
  clearConsole();
  LineReader missing(path("none.res"));
  std::string_view header;
  EXPECT_FALSE(readHeaderLine(missing, header));
  // Only the substring is checked, since the line may carry more around it.
  EXPECT_NE(console().find("ERROR: Cannot open input file " + path("none.res") + "."),
            std::string::npos);
}

}  // namespace tavix
