// Each option keeps its own conversion rule, and the scan follows the front end's word rule.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"

namespace {

struct Fixture {
  std::string text;
  int n = 7;
  float f = 0.95f;
  double d = 0;
  double st = 0.05;
  char c = 'B';
  std::vector<Option> options() {
    return {required(textOption("-t", text, "t")), intOption("-n", n, "n"),
            floatOption("-f", f, "f"), doubleOption("-d", d, "d"),
            streamOption("-s", st, "s"), letterOption("-c", c, "c")};
  }
};

bool scan(Fixture& x, std::vector<std::string> words) {
  words.insert(words.begin(), {"Tavix", "cmd"});
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return scanOptions(static_cast<int>(argv.size()), argv.data(), 2, x.options());
}

}  // namespace

TEST(Options, ConvertersKeepTheirRules) {
  Fixture x;
  ASSERT_TRUE(scan(x, {"-t", "a b", "-n", "12abc", "-f", "0.1", "-d", "0.1", "-s", "0.1", "-c",
                       "false"}));
  EXPECT_EQ(x.text, "a b");
  EXPECT_EQ(x.n, 12);
  EXPECT_EQ(x.f, static_cast<float>(0.1));
  EXPECT_EQ(x.d, 0.1);
  EXPECT_EQ(x.st, static_cast<double>(0.1));  // the stream rule reads a double
  EXPECT_EQ(x.c, 'f');
  Fixture y;
  scan(y, {"-n", "x", "-d", "", "-c", ""});
  EXPECT_EQ(y.n, 0);
  EXPECT_EQ(y.d, 0.0);
  EXPECT_EQ(y.c, '\0');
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
      {{"-x", "1", "-n", "2"}, "", 2},     // unknown words are passed over
  };
  for (const Case& c : cases) {
    Fixture x;
    scan(x, c.words);
    EXPECT_EQ(x.text, c.text);
    EXPECT_EQ(x.n, c.n);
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
            "  -c C            c (default B)\n");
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
