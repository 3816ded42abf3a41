#include "model/chromname.h"

#include <mutex>
#include <set>

namespace tavix {

const std::string& internChromosome(std::string_view name) {
  // Rows come in runs of one chromosome: the last name a thread saw spares the lock.
  thread_local const std::string* last = nullptr;
  if (last && *last == name) return *last;
  static std::mutex lock;
  static std::set<std::string, std::less<>> names;  // nodes never move
  std::lock_guard<std::mutex> hold(lock);
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name).first;
  last = &*it;
  return *last;
}

}  // namespace tavix
