// Each option keeps its own conversion rule, and the scan follows the front end's word rule.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "util/error.h"

namespace {

struct Fixture {
  std::string text;
  int n = 7;
  float f = 0.95f;
  double d = 0;
  double st = 0.05;
  char c = 'B';
  std::string w;
  static bool even(const std::string& t) { return t.size() % 2 == 0; }
  std::vector<Option> options() {
    return {required(textOption("-t", text, "t")), intOption("-n", n, "n"),
            floatOption("-f", f, "f"), doubleOption("-d", d, "d"),
            streamOption("-s", st, "s"), letterOption("-c", c, "c"),
            checkedOption("-w", "WORD", w, even, "a word of even length", "w")};
  }
};

bool scan(Fixture& x, std::vector<std::string> words, std::string* error = nullptr) {
  words.insert(words.begin(), {"Tavix", "cmd"});
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  try {
    scanOptions(static_cast<int>(argv.size()), argv.data(), 2, x.options());
    return true;
  } catch (const Error& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace

TEST(Options, ConvertersKeepTheirRules) {
  Fixture x;
  ASSERT_TRUE(scan(x, {"-t", "a b", "-n", " 12 ", "-f", "0.1", "-d", "0.1", "-s", "0.1", "-c",
                       "false"}));
  EXPECT_EQ(x.text, "a b");
  EXPECT_EQ(x.n, 12);
  EXPECT_EQ(x.f, static_cast<float>(0.1));  // a double narrowed, as atof and a cast did
  EXPECT_EQ(x.d, 0.1);
  EXPECT_EQ(x.st, 0.1);
  EXPECT_EQ(x.c, 'f');
  Fixture y;
  ASSERT_TRUE(scan(y, {"-n", "-5", "-d", "1e-3", "-c", ""}));
  EXPECT_EQ(y.n, -5);
  EXPECT_EQ(y.d, 0.001);
  EXPECT_EQ(y.c, '\0');
}

// A numeric value that is not wholly a number of its kind stops the scan with the
// option and the value; the setting keeps what it had.
TEST(Options, NumbersMustBeWhole) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  const Case cases[] = {
      {{"-n", "1e6"}, "Option -n takes a whole number, not '1e6'."},
      {{"-n", "abc"}, "Option -n takes a whole number, not 'abc'."},
      {{"-n", "12abc"}, "Option -n takes a whole number, not '12abc'."},
      {{"-n", "3.5"}, "Option -n takes a whole number, not '3.5'."},
      {{"-n", "2147483648"}, "Option -n takes a whole number, not '2147483648'."},
      {{"-n", ""}, "Option -n takes a whole number, not ''."},
      {{"-f", "1e39"}, "Option -f takes a number, not '1e39'."},  // beyond float
      {{"-f", "nan"}, "Option -f takes a number, not 'nan'."},
      {{"-d", "inf"}, "Option -d takes a number, not 'inf'."},
      {{"-d", "1e400"}, "Option -d takes a number, not '1e400'."},
      {{"-s", "0.05x"}, "Option -s takes a number, not '0.05x'."},
      {{"-n", "-f"}, "Option -n takes a whole number, not '-f'."},
      {{"-n", "2", "-d", "x", "-zz", "1"}, "Option -d takes a number, not 'x'."},  // first wins
      {{"-w", "abc"}, "Option -w takes a word of even length, not 'abc'."},  // its own check
  };
  for (const Case& c : cases) {
    Fixture x;
    std::string error;
    EXPECT_FALSE(scan(x, c.words, &error)) << c.error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(x.f, 0.95f);
    EXPECT_EQ(x.d, 0);
    EXPECT_EQ(x.w, "");
  }
  Fixture ok;
  EXPECT_TRUE(scan(ok, {"-w", "ab"}));
  EXPECT_EQ(ok.w, "ab");
}

TEST(Options, WordRule) {
  struct Case {
    std::vector<std::string> words;
    std::string text;
    int n;
  };
  const Case cases[] = {
      {{"-t", "a", "-t", "b"}, "b", 7},    // a later repeat wins
      {{"-t", "-n", "5"}, "-n", 5},        // a value is also tried as an option word
      {{"-n", "3", "-t"}, "", 3},          // the last word is only a value
      {{"-t", "-x", "-n", "2"}, "-x", 2},  // an unknown word as a value is a value
      {{"x", "1", "-n", "2"}, "", 2},      // stray words without '-' are passed over
  };
  for (const Case& c : cases) {
    Fixture x;
    EXPECT_TRUE(scan(x, c.words));
    EXPECT_EQ(x.text, c.text);
    EXPECT_EQ(x.n, c.n);
  }
}

TEST(Options, UnknownOptionWords) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"-x", "1", "-n", "2"},
                                             {"-t", "a", "-x"},
                                             {"-n", "2", "3", "-x", "4"},
                                             {"-t", "a", "-", "b"},
                                             {"--help", "-t"}}) {
    Fixture x;
    std::string error;
    EXPECT_FALSE(scan(x, words, &error));
    std::string word;
    for (const std::string& w : words)
      if (w == "-x" || w == "-" || w == "--help") word = w;
    EXPECT_EQ(error, "Unknown option " + word + " (see Tavix cmd --help).");
  }
}

TEST(Options, HelpShowsDefaultsOrRequired) {
  Fixture x;
  EXPECT_EQ(optionHelp(x.options()),
            "  -t FILE         t (required)\n"
            "  -n N            n (default 7)\n"
            "  -f X            f (default 0.95)\n"
            "  -d X            d (default 0)\n"
            "  -s X            s (default 0.05)\n"
            "  -c C            c (default B)\n"
            "  -w WORD         w\n");
  EXPECT_NE(firstMissing(x.options()), nullptr);
  x.text = "in";
  EXPECT_EQ(firstMissing(x.options()), nullptr);
}

TEST(Commands, WordsFindTheirCommand) {
  for (const Command& c : allCommands()) {
    EXPECT_EQ(findCommand(c.word), &c);
    EXPECT_FALSE(c.start().options.empty()) << c.word;
  }
  EXPECT_EQ(findCommand("nope"), nullptr);
}
