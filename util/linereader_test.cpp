/*
 * Checks LineReader's line splitting on plain, gzip and bgzip files. A 16-byte block forces
 * refills and buffer growth, and the default 1 MiB block is used alongside it. readAll collects
 * every line, checks the numbering and checks that no failure was flagged. Damaged compressed
 * inputs must fail without handing out a partial line.
 */
#include "util/linereader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "util/compress_testutil.h"

namespace tavix {

namespace {

std::string writeTemp(const std::string& name, const std::string& content) {
  std::string path = tempPath(name);
  // Binary mode writes the content byte for byte, with no line-ending translation.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::vector<std::string> readAll(const std::string& path, size_t block) {
  LineReader r(path, block);
  std::vector<std::string> lines;
  std::string_view line;
  while (r.next(line)) {
    lines.emplace_back(line);
    // lineNumber must equal the count of lines returned so far.
    EXPECT_EQ(r.lineNumber(), static_cast<long long>(lines.size()));
  }
  EXPECT_FALSE(r.failed());
  return lines;
}

}  // namespace

TEST(LineReader, SplitsLinesLikeTheFile) {
  using L = std::vector<std::string>;
  // An empty file gives no lines and a final line feed adds no empty line. A '\r' stays on its
  // line, and blank lines are kept.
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
    // Up to 39 lines of up to 99 characters; blocks of 16 to 65 bytes make many lines outgrow the
    // buffer.
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      std::string line(rng() % 100, 'a' + static_cast<char>(i % 26));
      want.push_back(line);
      content += line;
      // The last line ends in a line feed only half the time, so both endings are covered.
      if (i + 1 < n || rng() % 2) content += '\n';
    }
    const std::string path = writeTemp("lr_random.txt", content);
    EXPECT_EQ(readAll(path, 16 + rng() % 50), want) << round;
  }
}

TEST(LineReader, MissingFile) {
  // The directory does not exist, so the file cannot be opened and next returns false at once.
  LineReader r(testing::TempDir() + "no_such_dir/none.txt");
  EXPECT_FALSE(r.isOpen());
  std::string_view line;
  EXPECT_FALSE(r.next(line));
}

TEST(LineReader, CompressedFilesReadLikeTheirText) {
  std::mt19937 rng(11);
  std::string text;
  std::vector<std::string> want;
  for (int i = 0; i < 30000; ++i) {  // several BGZF blocks
    std::string line = "row" + std::to_string(i) + "\t" + std::to_string(rng() % 100000);
    want.push_back(line);
    text += line + "\n";
  }
  const std::string gz = gzipBytes(text);
  const std::pair<const char*, std::string> cases[] = {
      {"gzip", gz},
      {"bgzip", bgzfBytes(text)},
      {"two gzip members", gzipBytes(text.substr(0, 1000)) + gzipBytes(text.substr(1000))},
  };
  for (const auto& [what, bytes] : cases) {
    // The name says nothing: the first bytes decide.
    const std::string path = writeTempBytes("lr_compressed.txt", bytes);
    EXPECT_EQ(readAll(path, 16), want) << what;
    EXPECT_EQ(readAll(path, 1 << 20), want) << what;
  }
}

TEST(LineReader, DamagedCompressedFilesFail) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string gz = gzipBytes(text), bgz = bgzfBytes(text);
  std::string flipped = bgz;
  // A changed byte mid-stream must surface as a failure, not as altered lines.
  flipped[bgz.size() / 2] ^= 0x55;
  const std::pair<const char*, std::string> cases[] = {
      {"gzip cut short", gz.substr(0, gz.size() / 2)},
      {"gzip without its trailer", gz.substr(0, gz.size() - 4)},
      {"bgzip cut inside a block", bgz.substr(0, bgz.size() / 2)},
      {"bgzip without its end-of-file block", bgz.substr(0, bgz.size() - 28)},
      {"bgzip with a changed byte", flipped},
      {"gzip magic only", std::string("\x1f\x8b", 2)},
      {"xz", std::string("\xfd"
                         "7zXZ\0rest",
                         10)},
  };
  for (const auto& [what, bytes] : cases) {
    const std::string path = writeTempBytes("lr_damaged.gz", bytes);
    LineReader r(path);
    // Every file exists, so each opens; the damage shows only in failed().
    EXPECT_TRUE(r.isOpen()) << what;
    std::string_view line;
    long long lines = 0;
    while (r.next(line)) {
      ++lines;
      // Never a partial line: every line handed out is one the text holds whole.
      EXPECT_EQ(line, "line " + std::to_string(lines - 1)) << what;
    }
    EXPECT_TRUE(r.failed()) << what;
    // Every failure here must carry a reason for the error line.
    EXPECT_FALSE(r.failureReason().empty()) << what;
  }
}

}  // namespace tavix
