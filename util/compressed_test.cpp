/*
 * Checks that compression is recognised from a file's first bytes and that output names ending in
 * ".gz" ask for compression. It also checks BgzfWriter on a large generated text. The text is
 * written twice, with different cuts into writes and different thread counts, and read back
 * through LineReader. Both images must be byte-identical and end with the BGZF end-of-file block.
 */
#include "util/compressed.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "util/compress_testutil.h"
#include "util/linereader.h"

namespace tavix {

TEST(Compressed, FirstBytesTellTheFormat) {
  EXPECT_EQ(detectCompression(std::string("\x1f\x8b\x08", 3)), Compression::kGzip);
  EXPECT_EQ(detectCompression("plain text"), Compression::kNone);
  EXPECT_EQ(detectCompression(""), Compression::kNone);
  // A lone 0x1f byte is shorter than the two-byte gzip magic, so startsWith fails and the text
  // counts as plain.
  EXPECT_EQ(detectCompression(std::string("\x1f", 1)), Compression::kNone);
  EXPECT_EQ(otherCompressionName(std::string("\xfd"
                                             "7zXZ\0",
                                             6)),
            "xz");
  EXPECT_EQ(otherCompressionName("BZh9rest"), "bzip2");
  // A digit from 1 to 9 must follow "BZh"; a blank in its place makes it text.
  EXPECT_EQ(otherCompressionName("BZh text"), "");
  EXPECT_EQ(otherCompressionName(std::string("\x28\xb5\x2f\xfd", 4)), "zstd");
  EXPECT_TRUE(wantsCompression("x.res.gz"));
  EXPECT_FALSE(wantsCompression("x.res"));
  // The name must be longer than three characters, so ".gz" by itself does not ask for
  // compression.
  EXPECT_FALSE(wantsCompression(".gz"));
  EXPECT_FALSE(wantsCompression("x.gz.tmp"));
}

// What the writer makes reads back whole, ends with the end-of-file block, and is the
// same bytes however the text was cut into writes and on however many threads.
TEST(Compressed, WriterRoundTripsAndIsDeterministic) {
  // A fixed seed makes the same 40000 rows and the same write sizes on every run.
  std::mt19937 rng(7);
  std::string text;
  for (int i = 0; i < 40000; ++i)
    text += "row" + std::to_string(rng()) + "\t" + std::to_string(i) + "\n";
  std::string images[2];
  for (int round = 0; round < 2; ++round) {
    const std::string path = testing::TempDir() + "writer_" + std::to_string(round) + ".gz";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    BgzfWriter w;
    // Round 0 asks for one thread and round 1 for five. open raises the count to at least
    // decompressionThreads() and caps it at 16.
    ASSERT_TRUE(w.open(fd, round ? 5 : 1));
    ::close(fd);  // the writer holds its own descriptor
    for (size_t at = 0; at < text.size();) {
      const size_t n = std::min(text.size() - at,
                                static_cast<size_t>(1 + rng() % (round ? 300000 : 5000)));
      ASSERT_TRUE(w.write(text.data() + at, n));
      at += n;
    }
    ASSERT_TRUE(w.close());
    LineReader r(path);
    std::string back;
    std::string_view line;
    while (r.next(line)) back.append(line).push_back('\n');
    EXPECT_FALSE(r.failed()) << r.failureReason();
    EXPECT_EQ(back, text);
    std::ifstream in(path, std::ios::binary);
    images[round].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(images[0], images[1]);
  // A BGZF image of empty text begins with the 28-byte end-of-file block, and the writer's image
  // must end with those same bytes.
  EXPECT_EQ(images[0].substr(images[0].size() - 28), bgzfBytes("").substr(0, 28));
}

}  // namespace tavix
