/*
 * Checks that a FileCheck chain reports only its first failure, printing the common message
 * followed by the failing line, and prints nothing when every check passes. The files the inputs
 * need are written through the ScratchDir fixture before the table is built.
 */
#include "util/filecheck.h"

#include <gtest/gtest.h>

#include "util/testutil.h"

namespace tavix {

namespace {

constexpr const char* kMessage =
    "ERROR: One or more of the necessary files could not be located in the current directory "
    "or the file extensions do not match the requirements.\nPlease review the input "
    "parameters.\n";

class FileCheckTest : public ScratchDir {};

TEST_F(FileCheckTest, NamesTheFirstFailure) {
  enter();
  write("a.lmar", "x");
  write("b.exp", "x");
  struct Case {
    FileCheck check;
    std::string line;  // empty: passes
  };
  // Each chain runs its checks while the table is built, so the files must already exist; passed()
  // is called only later, in the loop.
  Case cases[] = {
      {FileCheck().input("a.lmar", {"lmar"}).input("b.exp", {"exp"}).output("o.res", {"res"}), ""},
      {FileCheck().input("nofile.lmar", {"lmar"}).output("o.RES", {"res"}),
       "  nofile.lmar: no such file"},
      {FileCheck().input("a.lmar", {"lmar"}).output("o.RES", {"res"}),
       "  o.RES: the name must end in .res"},
      {FileCheck().input("b.exp", {"res", "lres"}), "  b.exp: the name must end in .res or .lres"},
      {FileCheck().input("b.exp", {"res", "lres", "cres"}),
       "  b.exp: the name must end in .res, .lres or .cres"},
      {FileCheck().optionalInput("").optionalOutput("", {"res"}).input("a.lmar"), ""},
      {FileCheck().optionalInput("none.txt"), "  none.txt: no such file"},
      {FileCheck().output(""), "  '': no output file name"},
      {FileCheck()
           .value(true, "-cutoff", 1, "must be from 0 to 1")
           .value(false, "-cutoff", 1.5, "must be from 0 to 1"),
       "  -cutoff 1.5: must be from 0 to 1"},
  };
  // The console is cleared before each case, so each case sees only its own message.
  for (Case& c : cases) {
    clearConsole();
    EXPECT_EQ(c.check.passed(), c.line.empty()) << c.line;
    EXPECT_EQ(console(), c.line.empty() ? "" : kMessage + c.line + "\n");
  }
}

}  // namespace

}  // namespace tavix
