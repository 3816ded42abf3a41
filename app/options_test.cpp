// Each option keeps its own conversion rule, and the scan follows the front end's word rule.
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "util/error.h"

namespace tavix {

namespace {

// Each setting starts at its own default, so a test can tell whether a scan touched it. The
// options built by options() write into these fields, as the tests below check.
struct Fixture {
  std::string text;
  int n = 7;
  float f = 0.95f;
  double d = 0;
  double st = 0.05;
  char c = 'B';
  std::string w;
  // The check given to -w accepts a text of even length, so "ab" is taken and "abc" refused; an
  // empty text has length 0 and passes too.
  static bool even(const std::string& t) { return t.size() % 2 == 0; }
  // Wrapping -t in required() is what makes the help show "(required)" and makes firstMissing
  // report it while text is empty. The order here is the order of the help lines.
  std::vector<Option> options() {
    return {required(textOption("-t", text, "t")),
            intOption("-n", n, "n"),
            floatOption("-f", f, "f"),
            doubleOption("-d", d, "d"),
            streamOption("-s", st, "s"),
            letterOption("-c", c, "c"),
            checkedOption("-w", "WORD", w, even, "a word of even length", "w")};
  }
};

// Prepends a program word and a command word, so options start at index 2, the start passed to
// scanOptions. Returns false on an Error and copies its message only when error is given.
bool scan(Fixture& x, std::vector<std::string> words, std::string* error = nullptr) {
  words.insert(words.begin(), {"Tavix", "cmd"});
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change size after this loop and must
  // outlive the scan.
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

// Shows each converter's own rule: -n takes " 12 " with its spaces, -d takes an exponent such as
// "1e-3", and -c keeps only the first character of its text.
TEST(Options, ConvertersKeepTheirRules) {
  Fixture x;
  ASSERT_TRUE(
      scan(x, {"-t", "a b", "-n", " 12 ", "-f", "0.1", "-d", "0.1", "-s", "0.1", "-c", "false"}));
  EXPECT_EQ(x.text, "a b");
  EXPECT_EQ(x.n, 12);
  EXPECT_EQ(x.f, static_cast<float>(0.1));  // a double narrowed, as atof and a cast did
  EXPECT_EQ(x.d, 0.1);
  EXPECT_EQ(x.st, 0.1);
  // 'f' is the first letter of "false".
  EXPECT_EQ(x.c, 'f');
  Fixture y;
  ASSERT_TRUE(scan(y, {"-n", "-5", "-d", "1e-3", "-c", ""}));
  EXPECT_EQ(y.n, -5);
  EXPECT_EQ(y.d, 0.001);
  // An empty text gives the terminating null character.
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
      {{"-w", "abc"}, "Option -w takes a word of even length, not 'abc'."},        // its own check
  };
  // A fresh fixture per row keeps the defaults known, so the checks below prove that a refused
  // value left f, d and w as they were.
  for (const Case& c : cases) {
    Fixture x;
    std::string error;
    // The expected message is streamed as failure context, so a failing row can be told apart.
    EXPECT_FALSE(scan(x, c.words, &error)) << c.error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(x.f, 0.95f);
    EXPECT_EQ(x.d, 0);
    EXPECT_EQ(x.w, "");
  }
  // An even-length word is taken, so the refusal above comes from the check and not from -w
  // itself.
  Fixture ok;
  EXPECT_TRUE(scan(ok, {"-w", "ab"}));
  EXPECT_EQ(ok.w, "ab");
}

// text starts empty and n starts at 7, which each row expects unless its words set them.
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

// Each word list holds exactly one word that no fixture option knows: "-x", a lone "-", or
// "--help". The inner loop picks it out to build the expected message, and stray words such as "3"
// are passed over first.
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

// Each line is two spaces, then the option word and its metavar padded to 16 columns, then the
// description. A default is shown when the option has one; -t shows "(required)", and -w shows
// nothing while its string is empty.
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
  // Returns non-null while the required text is empty and null once it is set.
  EXPECT_NE(firstMissing(x.options()), nullptr);
  x.text = "in";
  EXPECT_EQ(firstMissing(x.options()), nullptr);
}

// The address check proves that findCommand returns the table's own entry, so no earlier entry
// shares a command's word. Every command must also start with at least one option.
TEST(Commands, WordsFindTheirCommand) {
  for (const Command& c : allCommands()) {
    EXPECT_EQ(findCommand(c.word), &c);
    EXPECT_FALSE(c.start().options.empty()) << c.word;
  }
  EXPECT_EQ(findCommand("nope"), nullptr);
}

// The words -c accepts with the values they give. Matching is exact, which is why "Two" is
// refused.
constexpr std::pair<const char*, int> kChoiceWords[] = {{"zero", 0}, {"two", 2}};

// The checked kinds, one table: a text each kind takes with the value it gives, or
// the message it stops with; a refused text leaves the setting as it was.
TEST(Options, CheckedKinds) {
  // A Setting keeps a value and its text. p and optionalCount start with an empty text, which is
  // why the help shows no default for -p and -o.
  struct Kinds {
    Setting<double> p{1, ""};
    Setting<double> rate{0.05, "0.05"};
    Setting<long long> count{1, "1"};
    Setting<long long> optionalCount{-1, ""};
    Setting<uint64_t> seed{1, "1"};
    Setting<int> choice{0, "zero"};
    std::vector<Option> options() {
      return {probabilityOption("-p", p, "p"),
              rateOption("-r", rate, "a rate above 0 and below 1", "r"),
              countOption("-k", count, 0, 8, false, "a count from 0 to 8", "k"),
              countOption("-o", optionalCount, 0, 100, true, "a count", "o"),
              seedOption("-seed", seed, "seed"),
              choiceOption<int>("-c", choice, kChoiceWords, "zero or two", "c")};
    }
  };
  struct Case {
    const char* option;
    const char* text;
    double value;       // the value given, when taken
    const char* error;  // the message, when refused
  };
  // Ranges: -p is above 0 and at most 1, -r is above 0 and below 1, -k runs from 0 to 8 inclusive,
  // and -seed covers every uint64_t. An empty text counts as not given only for -p and for -o,
  // whose countOption flag is true. -r trims spaces, but -p refuses " 0.5".
  const Case cases[] = {
      {"-p", "0.05", 0.05, nullptr},
      {"-p", "1", 1, nullptr},
      {"-p", "1e-300", 1e-300, nullptr},
      {"-p", "", 1, nullptr},  // not given: every row
      {"-p", "0", 0, "Option -p takes a p-value above 0 and at most 1, not '0'."},
      {"-p", "1.5", 0, "Option -p takes a p-value above 0 and at most 1, not '1.5'."},
      {"-p", " 0.5", 0, "Option -p takes a p-value above 0 and at most 1, not ' 0.5'."},
      {"-p", "nan", 0, "Option -p takes a p-value above 0 and at most 1, not 'nan'."},
      {"-r", " 0.1 ", 0.1, nullptr},
      {"-r", "1", 0, "Option -r takes a rate above 0 and below 1, not '1'."},
      {"-r", "", 0, "Option -r takes a rate above 0 and below 1, not ''."},
      {"-k", "0", 0, nullptr},
      {"-k", "8", 8, nullptr},
      {"-k", "9", 0, "Option -k takes a count from 0 to 8, not '9'."},
      {"-k", "-1", 0, "Option -k takes a count from 0 to 8, not '-1'."},
      {"-k", "2.0", 0, "Option -k takes a count from 0 to 8, not '2.0'."},
      {"-k", "", 0, "Option -k takes a count from 0 to 8, not ''."},
      {"-o", "", -1, nullptr},  // not given: the table's own count
      {"-o", "100", 100, nullptr},
      {"-o", "1e2", 0, "Option -o takes a count, not '1e2'."},
      {"-seed", "0", 0, nullptr},
      {"-seed", "18446744073709551615", 18446744073709551615.0, nullptr},
      {"-seed", "18446744073709551616", 0,
       "Option -seed takes a whole number from 0 to 18446744073709551615, not "
       "'18446744073709551616'."},
      {"-seed", "", 0, "Option -seed takes a whole number from 0 to 18446744073709551615, not ''."},
      {"-c", "two", 2, nullptr},
      {"-c", "Two", 0, "Option -c takes zero or two, not 'Two'."},
  };
  // Every row starts from fresh Kinds, and an untouched const copy serves as the baseline for the
  // refusal checks.
  for (const Case& c : cases) {
    Kinds k;
    const Kinds before;
    std::vector<std::string> words{"Tavix", "cmd", c.option, c.text};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    try {
      scanOptions(static_cast<int>(argv.size()), argv.data(), 2, k.options());
    } catch (const Error& e) { error = e.what(); }
    // Names the row in any failure message, e.g. "-k '9'".
    const std::string where = std::string(c.option) + " '" + c.text + "'";
    if (c.error) {
      EXPECT_EQ(error, c.error) << where;
      EXPECT_EQ(k.p.text, before.p.text) << where;
      EXPECT_EQ(k.rate.value, before.rate.value) << where;
      EXPECT_EQ(k.count.value, before.count.value) << where;
      EXPECT_EQ(k.seed.value, before.seed.value) << where;
      EXPECT_EQ(k.choice.text, before.choice.text) << where;
      continue;
    }
    EXPECT_EQ(error, "") << where;
    const std::string option = c.option;
    // Every kind is read back as a double, so one value column serves all rows. The largest seed
    // becomes 2^64 as a double, the same value the literal 18446744073709551615.0 rounds to, so
    // the two compare equal.
    double got = 0;
    std::string text;
    if (option == "-p") got = k.p.value, text = k.p.text;
    if (option == "-r") got = k.rate.value, text = k.rate.text;
    if (option == "-k") got = static_cast<double>(k.count.value), text = k.count.text;
    if (option == "-o")
      got = static_cast<double>(k.optionalCount.value), text = k.optionalCount.text;
    if (option == "-seed") got = static_cast<double>(k.seed.value), text = k.seed.text;
    if (option == "-c") got = k.choice.value, text = k.choice.text;
    EXPECT_EQ(got, c.value) << where;
    EXPECT_EQ(text, c.text) << where;  // shown as given; empty again when not given
  }
  // The help shows each default as its text.
  Kinds k;
  // Each default is shown as its text, so -c shows "zero" rather than 0. -p and -o show none
  // because their texts are empty.
  EXPECT_EQ(optionHelp(k.options()),
            "  -p X            p\n"
            "  -r X            r (default 0.05)\n"
            "  -k N            k (default 1)\n"
            "  -o N            o\n"
            "  -seed N         seed (default 1)\n"
            "  -c WORD         c (default zero)\n");
}

}  // namespace tavix
