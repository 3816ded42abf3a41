// Identifiers that occur more than once in a table, for the one warning line that
// names them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tavix {

class RepeatedNames {
 public:
  // Counts one occurrence; a name met for the second time is remembered in that order.
  void add(std::string_view name);
  // Remembers a name its caller knows to be met again (a table keyed by name).
  void repeat(std::string_view name);
  // Distinct names met more than once.
  size_t count() const { return repeated_.size(); }
  // "WARNING: N WHAT(s) occur(s) more than once in FILE (NAME, ...)" and `consequence`,
  // WHAT a singular noun; nothing when no name repeats.
  void warn(const std::string& what, const std::string& file, const std::string& consequence) const;

 private:
  std::unordered_set<std::string> seen_, repeated_;
  std::vector<std::string> first_;  // the first few, for the message
};

// Hash of an identifier for repeatedHashes.
uint64_t nameHash(std::string_view name);

// The hashes that occur more than once, sorted: only names with such a hash can repeat,
// so that a table of millions of names needs 8 bytes a name to find them.
std::vector<uint64_t> repeatedHashes(std::vector<uint64_t> hashes);

// The repeated names among n names held in memory, name(i) giving the i-th: through
// their hashes first, so that only names whose hash repeats are copied.
template <typename NameAt>
RepeatedNames findRepeated(size_t n, NameAt name) {
  std::vector<uint64_t> hashes;
  hashes.reserve(n);
  for (size_t i = 0; i < n; ++i) hashes.push_back(nameHash(name(i)));
  const std::vector<uint64_t> suspects = repeatedHashes(std::move(hashes));
  RepeatedNames repeated;
  if (suspects.empty()) return repeated;
  for (size_t i = 0; i < n; ++i)
    if (std::binary_search(suspects.begin(), suspects.end(), nameHash(name(i))))
      repeated.add(name(i));
  return repeated;
}

}  // namespace tavix
