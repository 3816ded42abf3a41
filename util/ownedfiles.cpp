#include "util/ownedfiles.h"
#include "util/error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace tavix {

namespace {

std::mutex& lock() {
  static std::mutex m;
  return m;
}

// Few at once (outputs, working files of one run): a vector is quickest.
std::vector<std::string>& owned() {
  static std::vector<std::string> v;
  return v;
}

void forget(const std::string& path) {
  auto& v = owned();
  const auto it = std::find(v.begin(), v.end(), path);
  if (it != v.end()) v.erase(it);
}

}  // namespace

int createOwnedFile(const std::string& path, int flags, mode_t mode) {
  std::lock_guard<std::mutex> g(lock());
  owned().reserve(owned().size() + 1);  // recording cannot fail once the file exists
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | flags,
                        mode);
  if (fd >= 0) owned().push_back(path);
  return fd;
}

std::string workingFileExistsError(const std::string& path) {
  return errorText("Working file " + path +
                   " already exists; remove it or choose another output name.");
}

void recordOwnedFile(const std::string& path) {
  std::lock_guard<std::mutex> g(lock());
  if (std::find(owned().begin(), owned().end(), path) == owned().end()) owned().push_back(path);
}

bool renameOwnedFile(const std::string& from, const std::string& to, bool keep) {
  std::lock_guard<std::mutex> g(lock());
  owned().reserve(owned().size() + 1);
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  forget(from);
  if (!keep && std::find(owned().begin(), owned().end(), to) == owned().end())
    owned().push_back(to);
  return true;
}

bool renameOwnedFiles(const std::vector<std::pair<std::string, std::string>>& moves) {
  std::lock_guard<std::mutex> g(lock());
  for (size_t i = 0; i < moves.size(); ++i) {
    if (std::rename(moves[i].first.c_str(), moves[i].second.c_str()) == 0) continue;
    const int err = errno;
    // The targets were replaced: put what is left back under the temporary names, so
    // that the caller removes them as unfinished.
    for (size_t j = 0; j < i; ++j)
      (void)std::rename(moves[j].second.c_str(), moves[j].first.c_str());
    errno = err;
    return false;
  }
  for (const auto& m : moves) forget(m.first);
  return true;
}

void removeOwnedFile(const std::string& path) {
  std::lock_guard<std::mutex> g(lock());
  ::unlink(path.c_str());
  forget(path);
}

void releaseOwnedFile(const std::string& path) {
  std::lock_guard<std::mutex> g(lock());
  forget(path);
}

void removeAllOwnedFilesForExit() {
  lock().lock();  // never released: the process ends holding it
  for (const std::string& p : owned()) ::unlink(p.c_str());
  owned().clear();
}

}  // namespace tavix
