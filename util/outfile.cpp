/*
 * Checks that an output is not one of the inputs, and writes each output so that its target
 * changes only when it is complete. The clobber checks compare device and inode numbers, so two
 * names of one file match. open writes a regular target under a fresh owned name beside it. finish
 * pushes buf_ through the compressor or the stream and closes it, and commitAll renames the
 * temporaries over their targets. A failed write sets failed_, which finish reports once; discard,
 * also run by the destructor, removes whatever was made and not put in place.
 */
#include "util/outfile.h"
#include "util/error.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/console.h"
#include "util/ownedfiles.h"

namespace tavix {

bool outputClobbersInput(const std::string& output, std::initializer_list<std::string> inputs) {
  struct stat out;
  // An output that does not exist yet cannot clobber anything, and empty names are passed over;
  // only the first match is reported.
  if (output.empty() || stat(output.c_str(), &out) != 0) return false;
  for (const std::string& in : inputs) {
    struct stat st;
    if (in.empty() || stat(in.c_str(), &st) != 0) continue;
    if (st.st_dev == out.st_dev && st.st_ino == out.st_ino) {
      consoleLine(
          errorText("Output file " + output + " is the same file as input file " + in + "."));
      return true;
    }
  }
  return false;
}

bool outputClobbersInput(const std::string& output, const std::vector<std::string>& inputs) {
  for (const std::string& in : inputs)
    if (outputClobbersInput(output, {in})) return true;
  return false;
}

bool sameExistingFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return !a.empty() && !b.empty() && stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// Temporary names differ between processes (pid) and within one (counter).
std::atomic<unsigned> tempCounter{0};

// Creates a fresh file beside `target` (same directory, so the rename stays on one file
// system), readable as a new file would be; returns its descriptor or -1.
int createBeside(const std::string& target, std::string& tempPath) {
  // dir keeps the trailing slash, so "out/t.res" gives "out/" and a bare name gives ""; with pid
  // 4242 the first try is "out/t.res.4242.0.part".
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tag = ".";
    tag += std::to_string(getpid());
    tag += '.';
    tag += std::to_string(tempCounter++);
    tempPath = target + tag + ".part";
    int fd = createOwnedFile(tempPath);
    if (fd < 0 && errno == ENAMETOOLONG) {  // a long target name leaves no room for the tag
      tempPath = dir + ".tavix" + tag + ".part";
      fd = createOwnedFile(tempPath);
    }
    // Only a name already taken (EEXIST) is retried, with the next counter; any other error ends
    // the attempts with -1.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

OutFile::~OutFile() { discard(); }

bool OutFile::open(const std::string& path, int threads) {
  discard();
  path_ = path;
  target_ = path;
  tempPath_.clear();
  failed_ = false;
  exclusive_ = false;
  buf_.clear();
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // stat follows links, so a link to a device is also written directly, with no temporary; an
  // existing regular file without write access takes neither branch and ends in the open error.
  if (exists && !S_ISREG(st.st_mode)) {
    file_ = std::fopen(path.c_str(), "wb");
  } else if (!exists || ::access(path.c_str(), W_OK) == 0) {
    // A link keeps pointing at the file it names: the new file replaces that one.
    if (exists) {
      char resolved[PATH_MAX];
      if (::realpath(path.c_str(), resolved)) target_ = resolved;
    }
    const int fd = createBeside(target_, tempPath_);
    if (fd >= 0) {
      // Copies the old permission bits, set-id and sticky bits included, so the replacement keeps
      // them.
      if (exists) ::fchmod(fd, st.st_mode & 07777);
      file_ = ::fdopen(fd, "wb");
      if (!file_) ::close(fd);
    }
    if (!file_ && fd >= 0) removeOwnedFile(tempPath_);
    // createBeside leaves its last tried name in tempPath_ even on failure; clearing it keeps
    // discard from unlinking a name this call never made.
    if (!file_) tempPath_.clear();
  }
  // The name as given, not the resolved target, decides compression; if the compressor cannot
  // start, discard drops the temporary.
  if (file_ && wantsCompression(path) && !gz_.open(fileno(file_), threads)) discard();
  if (!file_) {
    consoleLine(errorText("Cannot open output file " + path + " for writing."));
    return false;
  }
  // Room for 1 MiB plus a quarter, so a row that carries the buffer past kFlushSize rarely
  // reallocates before flushIfFull empties it.
  buf_.reserve(kFlushSize + (kFlushSize >> 2));
  return true;
}

bool OutFile::openExclusive(const std::string& path) {
  discard();
  path_ = path;
  target_ = path;
  tempPath_.clear();
  failed_ = false;
  buf_.clear();
  const int fd = createOwnedFile(path);
  exclusive_ = fd >= 0;  // only a file made here is ever removed
  if (fd >= 0) {
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      ::close(fd);
      removeOwnedFile(path);
      exclusive_ = false;
    }
  }
  // Saved before the compressor and discard can change errno, so EEXIST still picks the
  // working-file message.
  const int err = errno;
  if (file_ && wantsCompression(path) && !gz_.open(fileno(file_))) discard();
  if (!file_) {
    consoleOwnLine(err == EEXIST ? workingFileExistsError(path)
                                 : errorText("Cannot open output file " + path + " for writing."));
    return false;
  }
  buf_.reserve(kFlushSize + (kFlushSize >> 2));
  return true;
}

void OutFile::flush() {
  if (!file_ || buf_.empty()) return;
  // After a failure the rest is dropped unwritten; finish reports it.
  if (!failed_) {
    const bool written = gz_.isOpen()
                             ? gz_.write(buf_.data(), buf_.size())
                             : std::fwrite(buf_.data(), 1, buf_.size(), file_) == buf_.size();
    if (!written) failed_ = true;
  }
  buf_.clear();
}

void OutFile::reportFailure() {
  consoleOwnLine(errorText("Failed writing output file " + path_ + "."));
}

bool OutFile::finish() {
  if (!file_) return false;
  flush();
  if (gz_.isOpen() && !gz_.close()) failed_ = true;  // the end-of-file block goes last
  if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  // Cleared before discard so the stream is not closed twice; for a device nothing is removed, as
  // tempPath_ is empty.
  file_ = nullptr;
  if (failed_) {
    discard();
    reportFailure();
    return false;
  }
  finished_ = true;
  return true;
}

bool OutFile::commitAll(std::initializer_list<OutFile*> files) {
  std::vector<std::pair<std::string, std::string>> moves;
  for (OutFile* f : files) {
    if (!f->finished_ && !f->file_ && f->tempPath_.empty() && !f->exclusive_) continue;  // unused
    // A file opened but not finished fails the whole group, with no message and nothing removed.
    if (!f->finished_) return false;
    if (!f->tempPath_.empty()) moves.emplace_back(f->tempPath_, f->target_);
  }
  if (!renameOwnedFiles(moves)) {
    (*files.begin())->reportFailure();
    for (OutFile* f : files) f->discard();
    return false;
  }
  for (OutFile* f : files) {
    // Cleared so that the destructor's discard leaves the committed file alone.
    f->tempPath_.clear();
    f->finished_ = false;
    f->exclusive_ = false;  // a working file now belongs to its caller
  }
  return true;
}

bool OutFile::close() { return finish() && commitAll({this}); }

void OutFile::discard() {
  if (file_) {
    gz_.abandon();
    std::fclose(file_);
    file_ = nullptr;
  }
  buf_.clear();
  finished_ = false;
  // A temporary is removed; otherwise only a working file made by openExclusive, never a device or
  // an existing target.
  if (!tempPath_.empty()) removeOwnedFile(tempPath_);
  else if (exclusive_ && !target_.empty()) removeOwnedFile(target_);
  tempPath_.clear();
  exclusive_ = false;
}

}  // namespace tavix
