// Row texts of the correction engines, held compactly: each text closed by a '\n'
// (which no line can contain), in large blocks that are never moved, so growing
// costs no copies and no doubled peak.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "util/hugepages.h"

namespace tavix {

class TextArena {
 public:
  explicit TextArena(size_t blockBytes = size_t{64} << 20) : blockBytes_(blockBytes) {}

  // Room for `bytes` characters; `handle` receives where they start. Handles
  // grow in the order of the calls (block number over position).
  char* allocate(size_t bytes, uint64_t& handle);

  const char* at(uint64_t handle) const {
    return blocks_[handle >> kPosBits].get() + (handle & kPosMask);
  }

  // The text at `handle`, up to its closing '\n'.
  std::string_view text(uint64_t handle) const {
    const char* begin = at(handle);
    const char* end = begin;
    while (*end != '\n') ++end;  // row texts are short: a plain scan beats memchr
    return std::string_view(begin, static_cast<size_t>(end - begin));
  }

 private:
  static constexpr int kPosBits = 40;
  static constexpr uint64_t kPosMask = (uint64_t{1} << kPosBits) - 1;

  size_t blockBytes_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0, capacity_ = 0;
};

}  // namespace tavix
