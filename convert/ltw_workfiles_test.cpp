/*
 * Tests the working-file helpers in a real scratch directory: stem sanitising, exclusive and
 * numbered creation, refusal to follow symbolic links, and what an LtwWorkspace leaves behind on
 * the failure and success paths. The fixture tests run inside a subfolder of the scratch folder,
 * and the contents and entry counts of files are checked to prove nothing was overwritten or left
 * behind.
 */
#include "convert/ltw_workfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "util/testutil.h"

namespace fs = std::filesystem;

namespace tavix {

namespace {

// The test's scratch folder, entered through a subfolder so that ".." stays inside it.
class InTempDir : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    enter("inner");
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Counts the entries of a directory, used to show that exactly the expected files remain.
  static size_t entries(const fs::path& p) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(p), fs::directory_iterator()));
  }
};

}  // namespace

TEST(LtwSafePrefix, KeepsOnlyPortableBytes) {
  // Slashes and other bytes become '_' while dots stay, so "../../etc/passwd" turns into a single
  // file-name stem; ".." stays ".." and later gets a number and ".tmp" appended.
  const std::pair<std::string, std::string> cases[] = {
      {"S17", "S17"},
      {"NA12878.v2-b_c", "NA12878.v2-b_c"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"/abs", "_abs"},
      {"a b\tc", "a_b_c"},
      {"", ""},
      {"\xc3\xa9t\xc3\xa9", "__t__"},
      {std::string("x\0y", 3), "x_y"},
      {"..", ".."},
  };
  for (const auto& [id, want] : cases) EXPECT_EQ(ltwSafePrefix(id), want) << id;
  // 1000 bytes are cut to kLtwPrefixMax.
  EXPECT_EQ(ltwSafePrefix(std::string(1000, 'q')), std::string(kLtwPrefixMax, 'q'));
}

TEST_F(InTempDir, NumberedNameIsCreatedExclusively) {
  // Every name but one is taken; the existing files stay untouched.
  for (int k = 100; k <= 999; ++k)
    if (k != 555) std::ofstream("S1" + std::to_string(k) + ".tmp") << "keep";
  std::string name;
  std::mt19937 rng(7);
  const int fd = ltwCreateNumbered("S1", rng, name);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(name, "S1555.tmp");
  // The existing files keep their contents: exclusive creation neither truncates nor writes them.
  EXPECT_EQ(slurp("S1100.tmp"), "keep");
  EXPECT_EQ(slurp("S1999.tmp"), "keep");

  // All 900 taken: a bounded search that gives up.
  errno = 0;
  // S1555.tmp now exists too, so every name from 100 to 999 is taken.
  EXPECT_EQ(ltwCreateNumbered("S1", rng, name), -1);
  EXPECT_EQ(errno, EEXIST);
}

TEST_F(InTempDir, ExclusiveCreationNeverFollowsALink) {
  std::ofstream("target") << "precious";
  // A link to an existing file and a dangling link are both refused: the target is not truncated
  // and the missing target is not created.
  fs::create_symlink("target", "link.tmp");
  EXPECT_EQ(ltwCreateExclusive("link.tmp"), -1);
  EXPECT_EQ(slurp("target"), "precious");
  fs::create_symlink("missing", "dangling.tmp");
  EXPECT_EQ(ltwCreateExclusive("dangling.tmp"), -1);
  EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(InTempDir, WorkspaceReservesAndRemovesItsFiles) {
  {
    LtwWorkspace ws("out.mar", 1);
    ASSERT_TRUE(ws.prepare());
    EXPECT_TRUE(fs::exists("out.mar"));
    EXPECT_TRUE(fs::exists("out.mar.tmp"));
    EXPECT_TRUE(fs::exists("out.mar.intr"));
    std::ofstream("S1123.tmp") << "x";
    ws.addSampleFile("S1123.tmp");
  }  // failure path: nothing stays, not even the output it created
  // The destructor removed out.mar, which prepare created, both reserved working files and the
  // registered sample file.
  EXPECT_EQ(entries("."), 0u);

  // A kept output stays; an output that existed and was never rewritten stays too.
  std::ofstream("old.mar") << "old";
  {
    LtwWorkspace ws("old.mar", 1);
    ASSERT_TRUE(ws.prepare());
  }
  // old.mar existed and was only opened to check it, never touched, so it keeps its content.
  EXPECT_EQ(slurp("old.mar"), "old");
  {
    LtwWorkspace ws("new.mar", 1);
    ASSERT_TRUE(ws.prepare());
    ws.keepOutput();
  }
  EXPECT_TRUE(fs::exists("new.mar"));
  // Only old.mar and new.mar remain.
  EXPECT_EQ(entries("."), 2u);
}

TEST_F(InTempDir, WorkspaceRefusesAnExistingWorkingFile) {
  // A file the run did not make sits at the .intr name: prepare fails after creating out.mar and
  // reserving .tmp, the destructor removes those two, and the .intr file stays with its content.
  std::ofstream("out.mar.intr") << "mine";
  {
    LtwWorkspace ws("out.mar", 1);
    EXPECT_FALSE(ws.prepare());
  }
  EXPECT_NE(console().find("ERROR: Working file out.mar.intr already exists"), std::string::npos);
  EXPECT_EQ(slurp("out.mar.intr"), "mine");
  EXPECT_EQ(entries("."), 1u);

  // The directory is missing, so creation fails with an error other than EEXIST and prepare
  // reports the output file.
  LtwWorkspace bad("no/such/dir/out.mar", 1);
  EXPECT_FALSE(bad.prepare());
  EXPECT_NE(console().find("ERROR: Cannot open output file no/such/dir/out.mar for writing."),
            std::string::npos);
}

// Names come from the generator handed in, never from the global rand() state.
TEST_F(InTempDir, NumberedNamesFollowTheGivenGenerator) {
  // Records the next value of the global generator, then reseeds it so the same value can be
  // checked at the end.
  std::srand(3);
  const int untouched = std::rand();
  std::srand(3);
  std::string first, again;
  std::mt19937 a(5), b(5);
  int fd = ltwCreateNumbered("S", a, first);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Removed so that generator b, seeded like a, finds its first draw free and must give the same
  // name.
  fs::remove(first);
  fd = ltwCreateNumbered("S", b, again);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(again, first);
  // "S", three digits and ".tmp" make 8 bytes.
  ASSERT_EQ(first.size(), 8u);
  const int number = std::stoi(first.substr(1, 3));
  EXPECT_TRUE(number >= 100 && number <= 999) << first;
  EXPECT_EQ(first.substr(4), ".tmp");
  EXPECT_EQ(std::rand(), untouched);
}

}  // namespace tavix
