// Chromosomes laid side by side along one pixel axis: names interned once, ordered
// numerically then by bytes, each spanning its smallest to largest position.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavix {

// Chromosome names to small integers, in order of first appearance.
class ChromIndex {
 public:
  // Index of name, adding it when new.
  int intern(std::string_view name);
  // Index of name, or -1.
  int find(std::string_view name) const;
  const std::string& name(int id) const { return names_[id]; }
  int size() const { return static_cast<int>(names_.size()); }

 private:
  std::deque<std::string> names_;  // stable storage for the keys of ids_
  std::unordered_map<std::string_view, int> ids_;
};

// Smallest and largest position seen on one chromosome.
struct ChromSpan {
  long long lo = 0, hi = -1;  // hi < lo: nothing seen
  void add(long long pos) {
    if (hi < lo) lo = hi = pos;
    else if (pos < lo) lo = pos;
    else if (pos > hi) hi = pos;
  }
  void add(const ChromSpan& o) {
    if (o.hi < o.lo) return;
    add(o.lo);
    add(o.hi);
  }
  bool seen() const { return hi >= lo; }
};

// Pixel layout of the chromosomes that have positions: one common bp-to-pixel scale,
// a fixed gap between neighbours.
class GenomeLayout {
 public:
  // Lays the chromosomes of index (with spans) from pixel `start` over `width` pixels.
  GenomeLayout(const ChromIndex& index, const std::vector<ChromSpan>& spans, double start,
               double width, double gap);
  // Pixel of a position on chromosome id (which must have a span).
  double pixel(int id, long long pos) const { return origin_[id] + scale_ * pos; }
  // Pixel where chromosome id begins (its smallest position).
  double begin(int id) const { return pixel(id, spans_[id].lo); }
  double end(int id) const { return pixel(id, spans_[id].hi); }
  double scale() const { return scale_; }
  // Chromosome ids with positions, in display order.
  const std::vector<int>& order() const { return order_; }
  // Rank of id in display order, or -1 without positions.
  int rank(int id) const { return rank_[id]; }

 private:
  std::vector<ChromSpan> spans_;
  std::vector<int> order_, rank_;
  std::vector<double> origin_;  // pixel of position 0 of each chromosome
  double scale_ = 0;
};

}  // namespace tavix
