/*
 * A request that does not fit starts a new block of blockBytes_, or of the request's size when
 * larger; the old block's unused rest stays unused.
 */
#include "correction/textarena.h"

#include <algorithm>
#include <stdexcept>

namespace tavix {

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
