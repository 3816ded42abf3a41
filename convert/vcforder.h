// The record order that ldloci and the mapping commands rely on: the records of a
// chromosome stand together, positions ascending (equal positions allowed).
#pragma once

#include <string>
#include <vector>

namespace tavix {

class OrderCheck {
 public:
  explicit OrderCheck(std::string file) : file_(std::move(file)) {}

  // Takes the next record (chromosome number, 0-based position, chromosome name);
  // false after an error naming the record that breaks the order.
  bool accept(int rid, long long pos, const char* chr);

 private:
  bool report(const std::string& what);

  std::string file_;
  int rid_ = -1;
  long long pos_ = 0;
  std::string last_;
  std::vector<char> done_;  // chromosomes already left behind, by number
};

}  // namespace tavix
