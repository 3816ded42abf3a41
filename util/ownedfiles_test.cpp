/*
 * Tests the owned-file record and OutFile's use of it: exclusive creation that refuses existing
 * files and links, group renames that undo themselves, outputs put in place together, and working
 * files that outlive close().
 */
#include "util/ownedfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <unistd.h>

#include "util/outfile.h"
#include "util/testutil.h"

namespace tavix {

namespace {

class OwnedFiles : public ScratchDir {};

TEST_F(OwnedFiles, CreationIsExclusiveAndNeverFollowsALink) {
  const std::string mine = path("mine.tmp"), theirs = write("theirs.tmp", "keep");
  const int fd = createOwnedFile(mine);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Creating an existing name again fails with EEXIST instead of truncating it.
  EXPECT_EQ(createOwnedFile(mine), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(createOwnedFile(theirs), -1);
  std::filesystem::create_symlink(theirs, path("link.tmp"));
  // A link is refused too, and theirs.tmp keeps its bytes.
  EXPECT_EQ(createOwnedFile(path("link.tmp")), -1);
  EXPECT_EQ(read("theirs.tmp"), "keep");
  removeOwnedFile(mine);
  EXPECT_FALSE(exists("mine.tmp"));
}

TEST_F(OwnedFiles, GroupRenamesAllOrNone) {
  for (const char* name : {"a.part", "b.part"}) ::close(createOwnedFile(path(name)));
  // The second move cannot happen (no such folder): the first is put back.
  EXPECT_FALSE(
      renameOwnedFiles({{path("a.part"), path("a.txt")}, {path("b.part"), path("none/b.txt")}}));
  // The move into a missing folder fails second, so a.part is back under its own name and a.txt is
  // gone.
  EXPECT_TRUE(exists("a.part"));
  EXPECT_FALSE(exists("a.txt"));
  EXPECT_TRUE(renameOwnedFiles({{path("a.part"), path("a.txt")}, {path("b.part"), path("b.txt")}}));
  EXPECT_TRUE(exists("a.txt"));
  EXPECT_TRUE(exists("b.txt"));
}

TEST_F(OwnedFiles, OutputsArePutInPlaceTogether) {
  write("old.gen", "old");
  OutFile exp, gen, unused;
  ASSERT_TRUE(exp.open(path("new.exp")));
  ASSERT_TRUE(gen.open(path("old.gen")));
  exp.write("E");
  gen.write("G");
  ASSERT_TRUE(exp.finish());
  ASSERT_TRUE(gen.finish());
  EXPECT_FALSE(exists("new.exp"));  // finished, not yet in place
  EXPECT_EQ(read("old.gen"), "old");
  // unused was never opened and is passed over, so it does not fail the group.
  ASSERT_TRUE(OutFile::commitAll({&exp, &gen, &unused}));
  EXPECT_EQ(read("new.exp"), "E");
  EXPECT_EQ(read("old.gen"), "G");
  // A finished file that is never put in place is dropped.
  {
    OutFile later;
    ASSERT_TRUE(later.open(path("later.exp")));
    ASSERT_TRUE(later.finish());
  }
  // The destructor of later discards its finished temporary, since commitAll never ran.
  EXPECT_FALSE(exists("later.exp"));
  // Only new.exp and old.gen remain, so no temporary survives.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
}

TEST_F(OwnedFiles, WorkingFilesAreExclusiveAndStayUntilRemoved) {
  write("w.tmp", "not ours");
  {
    OutFile taken;
    // An existing name fails openExclusive, and leaving scope does not remove that file, since
    // exclusive_ stayed false.
    EXPECT_FALSE(taken.openExclusive(path("w.tmp")));
  }
  EXPECT_NE(console().find("ERROR: Working file " + path("w.tmp") + " already exists"),
            std::string::npos);
  EXPECT_EQ(read("w.tmp"), "not ours");
  {
    OutFile work;
    ASSERT_TRUE(work.openExclusive(path("x.tmp")));
    work.write("rows");
    ASSERT_TRUE(work.close());
  }
  // close() puts a working file in place, and the destructor then leaves it for the caller to
  // remove.
  EXPECT_EQ(read("x.tmp"), "rows");
  removeOwnedFile(path("x.tmp"));
  EXPECT_FALSE(exists("x.tmp"));
}

}  // namespace

}  // namespace tavix
