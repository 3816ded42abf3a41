// One error type, one prefix, one boundary: what each kind of failure leaves on the
// console and the status it gives.
#include "util/error.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "util/capture_testutil.h"
#include "util/failure.h"

namespace tavix {

TEST(Error, CarriesFileLineAndMessage) {
  const Error plain("No parameters found.");
  EXPECT_EQ(plain.file(), "");
  EXPECT_EQ(plain.line(), 0);
  EXPECT_STREQ(plain.what(), "No parameters found.");
  EXPECT_EQ(plain.text(), "ERROR: No parameters found.");
  const Error placed(linePlace("a.res", 12) + " has fewer than seven tab-separated fields.",
                     "a.res", 12);
  EXPECT_EQ(placed.file(), "a.res");
  EXPECT_EQ(placed.line(), 12);
  EXPECT_EQ(placed.text(), "ERROR: Line 12 of a.res has fewer than seven tab-separated fields.");
  EXPECT_EQ(errorText(""), "ERROR: ");
  static constexpr ErrorLiteral kMade("Stopped by a signal.");
  EXPECT_EQ(std::string(kMade.text), errorText("Stopped by a signal."));
}

// Each row: what the body prints before it fails, how it fails, the whole console text.
TEST(Error, BoundaryPrintsEachFailureOnce) {
  enum class Fails { kError, kException, kReported, kNot };
  struct Case {
    const char* before;
    Fails fails;
    const char* console;
    int status;
  };
  const Case cases[] = {
      {"step ...  ", Fails::kError, "step ...  \nERROR: bad\n", 1},  // an open line is ended
      {"done\n", Fails::kError, "done\nERROR: bad\n", 1},
      {"****", Fails::kException, "****\nException: std::bad_alloc\n", 1},
      {"told\n", Fails::kReported, "told\n", 1},
      {"fine\n", Fails::kNot, "fine\n", 0},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string console = captureCout([&] {
      status = failureBoundary([&] {
        consoleText(c.before);
        switch (c.fails) {
          case Fails::kError:
            throw Error("bad", "x.res", 3);
          case Fails::kException:
            throw std::bad_alloc();
          case Fails::kReported:
            throw ReportedFailure();
          case Fails::kNot:
            break;
        }
        return kExitOk;
      });
    });
    EXPECT_EQ(console, c.console) << c.before;
    EXPECT_EQ(status, c.status) << c.before;
  }
}

}  // namespace tavix
