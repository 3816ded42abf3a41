/*
 * Creates and removes the working files of one conversion run. Sample identifiers are turned into
 * file-name stems, and names are created exclusively, with a numbered search for free per-sample
 * names. LtwWorkspace records which names it created or reserved: prepare must run first and
 * reserves the ".tmp" and ".intr" names, outputTouched and keepOutput decide the output's fate,
 * and the destructor removes the rest. Removal goes through removeRegular, so only regular files
 * are deleted.
 */
#include "convert/ltw_workfiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/console.h"
#include "util/error.h"
#include "util/ownedfiles.h"

namespace tavix {

std::string ltwSafePrefix(std::string_view sampleId) {
  // Cut before replacing, so the result has at most kLtwPrefixMax bytes; bytes are handled one by
  // one, so a two-byte UTF-8 character such as é becomes "__".
  std::string out(sampleId.substr(0, kLtwPrefixMax));
  for (char& c : out) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) c = '_';
  }
  return out;
}

int ltwCreateExclusive(const std::string& name) { return createOwnedFile(name, 0, 0644); }

int ltwCreateNumbered(const std::string& prefix, std::mt19937& rng, std::string& name) {
  auto attempt = [&](int number) {
    name = prefix + std::to_string(number) + ".tmp";
    return ltwCreateExclusive(name);
  };
  // Random draws first; a bounded number, then every number once.
  for (int i = 0; i < 100; ++i) {
    const int fd = attempt(std::uniform_int_distribution<int>(100, 999)(rng));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  for (int number = 100; number <= 999; ++number) {
    const int fd = attempt(number);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string ltwErrnoText(int err) { return std::strerror(err); }

namespace {

// Removes `name` when it is a regular file (never a device or a directory).
void removeRegular(const std::string& name) {
  // lstat does not follow links, so a symbolic link at the name is released rather than removed,
  // and its target is never touched.
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) removeOwnedFile(name);
  else releaseOwnedFile(name);
}

}  // namespace

LtwWorkspace::LtwWorkspace(std::string output, std::uint32_t seed)
    : output_(std::move(output)), tmp_(output_ + ".tmp"), intr_(output_ + ".intr"), rng_(seed) {}

LtwWorkspace::~LtwWorkspace() {
  removeSampleFiles();
  // Only names prepare reserved are removed, so a file that already existed under such a name and
  // made prepare fail stays.
  if (tmpReserved_) removeRegular(tmp_);
  if (intrReserved_) removeRegular(intr_);
  // An output that existed before and was never rewritten survives; one created here or touched is
  // removed unless keepOutput was called.
  if (!keepOutput_ && (outputCreated_ || outputTouched_)) removeRegular(output_);
}

bool LtwWorkspace::prepare() {
  int fd = createOwnedFile(output_, 0, 0644);
  if (fd >= 0) {
    outputCreated_ = true;
  } else if (errno == EEXIST) {
    // The output already exists: it is opened only to test write access, and outputCreated_ stays
    // false, so the destructor leaves it unless outputTouched is called.
    fd = ::open(output_.c_str(), O_WRONLY | O_CLOEXEC);  // no truncation yet
  }
  if (fd < 0) {
    consoleLine(errorText("Cannot open output file " + output_ + " for writing."));
    return false;
  }
  ::close(fd);
  // .tmp is reserved before .intr; when .intr fails, .tmp is already marked reserved and the
  // destructor removes it.
  for (auto [name, reserved] :
       {std::pair{&tmp_, &tmpReserved_}, std::pair{&intr_, &intrReserved_}}) {
    fd = ltwCreateExclusive(*name);
    if (fd < 0) {
      // errno is saved before any console output, which could overwrite it.
      const int err = errno;
      if (err == EEXIST) consoleLine(workingFileExistsError(*name));
      else
        consoleLine(
            errorText("Cannot create working file " + *name + " (" + ltwErrnoText(err) + ")."));
      return false;
    }
    ::close(fd);
    *reserved = true;
  }
  return true;
}

void LtwWorkspace::outputTouched() {
  outputTouched_ = true;
  recordOwnedFile(output_);
}

void LtwWorkspace::keepOutput() {
  keepOutput_ = true;
  releaseOwnedFile(output_);
}

void LtwWorkspace::removeSampleFiles() {
  for (const auto& f : sampleFiles_) removeRegular(f);
  sampleFiles_.clear();
}

void ltwFailLine(const std::string& message) { consoleBreakLine(message); }

}  // namespace tavix
