/*
 * Builds an undirected gene network: identifiers get dense numbers on first sight, each directed
 * pair is held as a 64-bit key so repeats are dropped, and each partner list grows in insertion
 * order. readNetwork feeds every line after the header to addLine.
 */
#include "mapping/network.h"

#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"

namespace tavix {

namespace {
// A lasting empty list, so partners can return a reference for an unknown identifier.
const std::vector<std::string> kNoPartners;
}

int InteractionNetwork::idOf(std::string_view id) {
  auto it = index_.find(id);
  if (it != index_.end()) return it->second;
  // The new number is the current count; index_ and partners_ grow together, so the number indexes
  // partners_.
  const int n = static_cast<int>(partners_.size());
  index_.emplace(std::string(id), n);
  partners_.emplace_back();
  return n;
}

void InteractionNetwork::addPair(std::string_view a, std::string_view b) {
  // Returning before idOf means a self pair gives its identifier no number, so geneCount holds
  // only identifiers with a partner.
  if (a == b) return;
  const int ia = idOf(a), ib = idOf(b);
  auto key = [](int x, int y) {
    // The uint32_t casts keep a number's sign bits out of the upper half of the key.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
  };
  // A pair is always entered in both directions, so one lookup settles both.
  if (!pairs_.insert(key(ia, ib)).second) return;
  pairs_.insert(key(ib, ia));
  partners_[ia].emplace_back(b);
  partners_[ib].emplace_back(a);
}

void InteractionNetwork::addLine(std::string_view line, SkippedRows* skipped) {
  std::string_view f[2];
  if (splitExact(line, f, 2)) {
    addPair(f[0], f[1]);
  } else if (skipped) {
    skipped->fields = 2;
    skipped->countWrongWidth(line);
  }
}

const std::vector<std::string>& InteractionNetwork::partners(const std::string& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? kNoPartners : partners_[it->second];
}

bool readNetwork(const std::string& path, InteractionNetwork& net, SkippedRows* skipped) {
  LineReader in(path);
  if (reportOpenFailure(in)) return false;
  std::string_view line;
  // The first line read is the header and is dropped; an empty file adds nothing and still
  // succeeds unless the read failed.
  if (in.next(line)) {
    while (in.next(line)) net.addLine(line, skipped);
  }
  return !reportReadFailure(in);
}

}  // namespace tavix
