#include "util/linereader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

std::string writeTemp(const std::string& name, const std::string& content) {
  std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::vector<std::string> readAll(const std::string& path, size_t block) {
  LineReader r(path, block);
  std::vector<std::string> lines;
  std::string_view line;
  while (r.next(line)) {
    lines.emplace_back(line);
    EXPECT_EQ(r.lineNumber(), static_cast<long long>(lines.size()));
  }
  EXPECT_FALSE(r.failed());
  return lines;
}

}  // namespace

TEST(LineReader, SplitsLinesLikeTheFile) {
  using L = std::vector<std::string>;
  const std::pair<std::string, L> cases[] = {
      {"", L{}},
      {"a", L{"a"}},
      {"a\n", L{"a"}},
      {"a\nb", L{"a", "b"}},
      {"a\r\nb\r\n", L{"a\r", "b\r"}},
      {"\n\nx\n\n", L{"", "", "x", ""}},
  };
  for (const auto& [content, want] : cases) {
    const std::string path = writeTemp("lr_case.txt", content);
    EXPECT_EQ(readAll(path, 16), want);
    EXPECT_EQ(readAll(path, 1 << 20), want);
  }
}

TEST(LineReader, LinesLongerThanTheBlockAndRandomContent) {
  std::mt19937 rng(5);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> want;
    std::string content;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      std::string line(rng() % 100, 'a' + static_cast<char>(i % 26));
      want.push_back(line);
      content += line;
      if (i + 1 < n || rng() % 2) content += '\n';
    }
    const std::string path = writeTemp("lr_random.txt", content);
    EXPECT_EQ(readAll(path, 16 + rng() % 50), want) << round;
  }
}

TEST(LineReader, MissingFile) {
  LineReader r(testing::TempDir() + "no_such_dir/none.txt");
  EXPECT_FALSE(r.isOpen());
  std::string_view line;
  EXPECT_FALSE(r.next(line));
}
