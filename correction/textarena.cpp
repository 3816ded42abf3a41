#include "correction/textarena.h"

#include <algorithm>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tavix {

void adviseHugePages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

char* TextArena::allocate(size_t bytes, uint64_t& handle) {
  if (bytes > kPosMask) throw std::length_error("row text too long");
  if (blocks_.empty() || used_ + bytes > capacity_) {
    capacity_ = std::max(blockBytes_, bytes);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
    adviseHugePages(blocks_.back().get(), capacity_);
    used_ = 0;
  }
  handle = (static_cast<uint64_t>(blocks_.size() - 1) << kPosBits) | used_;
  char* at = blocks_.back().get() + used_;
  used_ += bytes;
  return at;
}

}  // namespace tavix
