/*
 * Collects repeated names. add checks each name against seen_ and passes a second meeting to
 * repeat, which counts each name once in repeated_ and keeps the first three in first_ for warn's
 * message. repeatedHashes returns the sorted hashes that occur at least twice.
 */
#include "util/repeatednames.h"

#include <algorithm>
#include <functional>

#include "util/console.h"

namespace tavix {

namespace {

// Names shown in the warning.
constexpr size_t kShown = 3;

}  // namespace

void RepeatedNames::add(std::string_view name) {
  if (!seen_.emplace(name).second) repeat(name);
}

void RepeatedNames::repeat(std::string_view name) {
  std::string key(name);
  // A third or later meeting changes nothing, so first_ stays in the order of first repetition.
  if (!repeated_.insert(key).second) return;
  if (first_.size() < kShown) first_.push_back(std::move(key));
}

void RepeatedNames::warn(const std::string& what, const std::string& file,
                         const std::string& consequence) const {
  if (repeated_.empty()) return;
  std::string list;
  for (const std::string& n : first_) list += (list.empty() ? "" : ", ") + n;
  // With more repeats than names shown, an ellipsis marks the rest: 4 repeats show three names and
  // ", ...".
  if (repeated_.size() > first_.size()) list += ", ...";
  consoleLine("WARNING: " + std::to_string(repeated_.size()) + " " + what +
              (repeated_.size() == 1 ? " occurs" : "s occur") + " more than once in " + file +
              " (" + list + ")" + consequence);
}

uint64_t nameHash(std::string_view name) { return std::hash<std::string_view>()(name); }

std::vector<uint64_t> repeatedHashes(std::vector<uint64_t> hashes) {
  std::sort(hashes.begin(), hashes.end());
  std::vector<uint64_t> repeated;
  for (size_t i = 1; i < hashes.size(); ++i)
    if (hashes[i] == hashes[i - 1] && (repeated.empty() || repeated.back() != hashes[i]))
      repeated.push_back(hashes[i]);
  return repeated;
}

}  // namespace tavix
