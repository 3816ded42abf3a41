/*
 * Sorts the unsorted wide table by chromosome and position, one slice of genotype columns at a
 * time. The first slice moves the table to tmp and writes the leading columns and the first r
 * genotype columns in sorted order. Each later slice moves the output to intr, re-reads its block
 * of columns from tmp and appends that block to the matching intr line. Every slice computes the
 * order from the same rows of tmp with the same deterministic sort, so the k-th line of intr and
 * the k-th index of each slice's order are the same marker. tmp is therefore kept until the last
 * slice.
 */
#include "convert/ltw_sort.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <numeric>
#include <unordered_map>

#include "util/chromorder.h"
#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/fmtnum.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/strictnum.h"

namespace tavix {

namespace {

// Together with std::equal_to<>, this transparent hash lets chrIndex look up a string_view without
// building a std::string.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One slice in memory: per row its key and one stretch of `text` holding what the
// slice writes for it.
struct Slice {
  std::string text;
  // readSlice pushes 0 first and then the text length after each row, so `start` has one entry
  // more than there are rows.
  std::vector<uint64_t> start;  // row i's text is [start[i], start[i + 1])
  std::vector<std::string> chrNames;
  // Each distinct chromosome name gets the next index in chrNames, and chrOf holds that index for
  // each row, so names are compared once per chromosome rather than once per row.
  std::unordered_map<std::string, uint32_t, ViewHash, std::equal_to<>> chrIndex;
  std::vector<uint32_t> chrOf;
  std::vector<int> pos;

  void addKey(std::string_view chr, int position) {
    auto it = chrIndex.find(chr);
    if (it == chrIndex.end()) {
      it = chrIndex.emplace(std::string(chr), static_cast<uint32_t>(chrNames.size())).first;
      chrNames.emplace_back(chr);
    }
    chrOf.push_back(it->second);
    pos.push_back(position);
  }
  std::string_view rowText(uint32_t i) const {
    return std::string_view(text).substr(start[i], start[i + 1] - start[i]);
  }
};

bool renameTo(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  const int err = errno;
  ltwFailLine(errorText("Cannot rename " + from + " to " + to + " (" + ltwErrnoText(err) + ")."));
  return false;
}

bool openFailed(const LineReader& r) {
  if (r.isOpen()) return false;
  const int err = errno;
  ltwFailLine(errorText("Cannot open working file " + r.path() + " for reading (" +
                        ltwErrnoText(err) + ")."));
  return true;
}

bool readFailed(const LineReader& r) {
  if (!r.failed()) return false;
  ltwFailLine(errorText("Failed reading working file " + r.path() + "."));
  return true;
}

// Reads every row of the unsorted table: the key, and what this slice writes (for
// the first slice the whole leading part of the row, else the block alone).
bool readSlice(LineReader& in, int first, int count, bool withLeading, Slice& s) {
  std::string_view row;
  s.start.push_back(0);
  while (in.next(row)) {
    const LtwRowCut cut = ltwCutRow(row, first, count);
    // The parsing pass wrote every position as plain digits.
    int position;
    if (!wholeInt(cut.pos, position)) {
      ltwFailLine(errorText("Working file " + in.path() + " is damaged (position '" +
                            std::string(cut.pos) + "')."));
      return false;
    }
    s.addKey(cut.chr, position);
    // Only the first slice writes the leading columns; later blocks are appended to the sorted
    // rows after a tab.
    if (withLeading) {
      s.text += cut.id;
      s.text += '\t';
      s.text += cut.chr;
      s.text += '\t';
      appendInt(s.text, position);
      s.text += '\t';
    }
    s.text += cut.block;
    s.start.push_back(s.text.size());
  }
  return !readFailed(in);
}

void printPrintingTitle(const std::string& out) {
  consoleBreakLine("Printing sorted data to " + out);
  consoleLine(kProgressScale);
}

// Sort iteration 1: the first r genotype columns, with the leading columns.
bool firstSlice(int r, long long markerCount, LtwWorkspace& ws) {
  printStepLine("Sorting markers (iteration 1, " + std::to_string(r) + " samples)");
  // tmp keeps the unsorted table, because every later slice reads its columns from it.
  if (!renameTo(ws.output(), ws.tmp())) return false;
  OutFile out;
  if (!out.open(ws.output())) return false;
  LineReader in(ws.tmp(), 4 << 20);
  if (openFailed(in)) return false;
  std::string_view line;
  if (in.next(line)) out.buf() += dropCR(line);
  Slice s;
  if (!readSlice(in, 4, r, true, s)) return false;
  const std::vector<uint32_t> order = ltwFastSortOrder(s.chrNames, s.chrOf, s.pos);
  printStepDone();

  printPrintingTitle(ws.output());
  ProgressBar bar(static_cast<float>(markerCount));
  std::string& b = out.buf();
  for (uint32_t i : order) {
    bar.advance();
    b += '\n';
    b += s.rowText(i);
    out.flushIfFull();
  }
  if (!out.close()) return false;
  ProgressBar::finish();
  return true;
}

// Sort iteration 2 + b: 500 genotype columns glued onto the rows sorted so far.
bool laterSlice(int r, int b, long long markerCount, LtwWorkspace& ws) {
  printStepLine("Sorting markers (iteration " + std::to_string(2 + b) + ", " +
                std::to_string(kLtwGroupSize) + " samples)");
  if (!renameTo(ws.output(), ws.intr())) return false;
  OutFile out;
  if (!out.open(ws.output())) return false;
  LineReader in(ws.tmp(), 4 << 20);
  if (openFailed(in)) return false;
  LineReader sortedSoFar(ws.intr(), 4 << 20);
  if (openFailed(sortedSoFar)) return false;
  std::string_view line;
  if (in.next(line)) out.buf() += dropCR(line);
  sortedSoFar.next(line);
  Slice s;
  // The block starts after the 3 leading columns, the first slice's r columns and b earlier
  // blocks; with r = 10 and b = 0, it starts at column 14.
  if (!readSlice(in, r + kLtwGroupSize * b + 4, kLtwGroupSize, false, s)) return false;
  const std::vector<uint32_t> order = ltwFastSortOrder(s.chrNames, s.chrOf, s.pos);
  printStepDone();

  printPrintingTitle(ws.output());
  ProgressBar bar(static_cast<float>(markerCount));
  std::string& o = out.buf();
  // The next intr line belongs with row i because every earlier slice wrote its rows in this same
  // order.
  for (uint32_t i : order) {
    if (!sortedSoFar.next(line)) {
      if (readFailed(sortedSoFar)) return false;
      ltwFailLine(errorText("Working file " + ws.intr() + " ended early."));
      return false;
    }
    bar.advance();
    o += '\n';
    o += dropCR(line);
    o += '\t';
    o += s.rowText(i);
    out.flushIfFull();
  }
  std::remove(ws.intr().c_str());
  if (!out.close()) return false;
  ProgressBar::finish();
  return true;
}

}  // namespace

LtwRowCut ltwCutRow(std::string_view row, int first, int count) {
  LtwRowCut cut;
  row = dropCR(row);
  std::string_view* lead[3] = {&cut.id, &cut.chr, &cut.pos};
  std::string_view rest = row;
  // When a row ends inside the leading fields, the last field reached takes the rest of the row,
  // and the cut stops with fields at 1, 2 or 3 and no block.
  for (int c = 0; c < 3; ++c) {
    ++cut.fields;
    if (!cutField(rest, *lead[c])) {
      *lead[c] = rest;
      return cut;
    }
  }
  std::string_view skipped;
  for (int c = 4; c < first; ++c)
    if (!cutField(rest, skipped)) return cut;
  cut.fields = 4;
  cut.block = cutFields(rest, count);
  return cut;
}

std::vector<uint32_t> ltwFastSortOrder(const std::vector<std::string>& chrNames,
                                       const std::vector<uint32_t>& chrOf,
                                       const std::vector<int>& pos) {
  // compareString is zero only for identical texts, so distinct names get distinct ranks.
  std::vector<uint32_t> byName(chrNames.size());
  std::iota(byName.begin(), byName.end(), 0u);
  std::sort(byName.begin(), byName.end(),
            [&](uint32_t a, uint32_t b) { return compareString(chrNames[a], chrNames[b]) < 0; });
  std::vector<uint32_t> rank(chrNames.size());
  for (uint32_t k = 0; k < byName.size(); ++k) rank[byName[k]] = k;

  // (rank, position) in one word; the row index breaks ties, which keeps it stable.
  std::vector<std::pair<uint64_t, uint32_t>> keys(chrOf.size());
  for (uint32_t i = 0; i < keys.size(); ++i) {
    // Flipping the sign bit puts signed positions in unsigned order: -1 becomes 0x7FFFFFFF and 0
    // becomes 0x80000000. The rank in the upper 32 bits makes the chromosome decide before the
    // position.
    const uint64_t p = static_cast<uint64_t>(static_cast<uint32_t>(pos[i]) ^ 0x80000000u);
    keys[i] = {(static_cast<uint64_t>(rank[chrOf[i]]) << 32) | p, i};
  }
  std::sort(keys.begin(), keys.end());
  std::vector<uint32_t> order(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].second;
  return order;
}

bool ltwSortingPass(const std::vector<LtwSample>& samples, long long markerCount,
                    LtwWorkspace& ws) {
  const int n = static_cast<int>(samples.size());
  const int r = ltwFirstGroupSize(n);
  if (!firstSlice(r, markerCount, ws)) return false;
  // Each later slice takes kLtwGroupSize columns; its title's iteration number is 2 + b.
  for (int b = 0; b < (n - r) / kLtwGroupSize; ++b)
    if (!laterSlice(r, b, markerCount, ws)) return false;

  // tmp is deleted only now, because every slice re-reads it.
  std::remove(ws.tmp().c_str());
  printStepLine("Deleting temporary files");
  ws.removeSampleFiles();
  printStepDone();
  consoleBreakLine(std::to_string(markerCount) + " markers on " + std::to_string(n) +
                   " samples were stored in " + ws.output());
  return true;
}

}  // namespace tavix
