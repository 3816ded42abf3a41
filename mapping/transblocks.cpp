/*
 * Runs trans mapping with markers read in blocks of -mblock rather than all at once. A first pass
 * checks sample counts, gathers the passing markers and chromosome ids, and plans which genes this
 * run tests. A second pass holds one block at a time, writes each gene's rows for that block to a
 * working file and records each gene's row count. The working files are then joined gene by gene
 * into the output, and they are removed when the run returns.
 */
#include "mapping/transblocks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "chunk/chunkrun.h"
#include "mapping/chunkmarkers.h"
#include "mapping/chunkweights.h"
#include "mapping/cisloop.h"
#include "mapping/covadjust.h"
#include "mapping/generows.h"
#include "mapping/joinchecks.h"
#include "mapping/mapcommon.h"
#include "mapping/markerindex.h"
#include "mapping/samplenames.h"
#include "mapping/scanoptions.h"
#include "mapping/transloop.h"
#include "model/mapinput.h"
#include "stats/kwfun.h"
#include "util/console.h"
#include "util/error.h"
#include "util/ownedfiles.h"
#include "util/repeatednames.h"

namespace tavix {

namespace {

// Every block's working file is open at once while the rows are joined.
constexpr size_t kMaxMarkerBlocks = 500;

// Working files this run made, removed however the run ends (a signal included).
struct WorkFiles {
  std::vector<std::string> paths;
  // Runs on every return from transInBlocks, so each working file recorded so far is removed
  // whether or not the join succeeded.
  ~WorkFiles() {
    for (const std::string& p : paths) removeOwnedFile(p);
  }
};

// First pass: the passing markers' chromosome numbers and positions (table indices
// over the whole table) and the hashes of all marker names, checking every marker's
// sample count on the way.
bool scanMarkers(const MappingSettings& s, const std::vector<Gene>& genes, PassingMarkers& passing,
                 std::unordered_map<std::string, int>& chrIds, size_t& markers,
                 std::vector<uint64_t>& nameHashes, SkippedRows& skipped) {
  std::vector<Marker2> first;  // the reference of the sample count when there is no gene
  markers = 0;
  const bool read = forEachLocatedMarker(
      s.markerFile,
      [&](Marker2&& m) {
        // Markers must match the expression's sample count. With no gene, the first marker read
        // sets the count, which it matches itself.
        const size_t want = genes.empty()
                                ? (first.empty() ? m.codes().size() : first[0].codes().size())
                                : genes[0].returnGeneExp().size();
        if (m.codes().size() != want) {
          // The first marker (none when genes exist) and the offending one are handed over
          // together, so the mismatch is reported against its reference.
          std::vector<Marker2> pair = first;
          pair.push_back(std::move(m));
          consoleText("\n");                      // the error follows the step line
          return checkSampleCounts(genes, pair);  // prints the mismatch, as the whole-table run
        }
        if (genes.empty() && first.empty()) first.push_back(m);
        nameHashes.push_back(nameHash(m.markerIDRef()));
        // emplace leaves a known chromosome's id unchanged, so ids count chromosomes in order of
        // first appearance: chr2, chr1, chr2 give 0, 1, 0.
        const auto id = chrIds.emplace(m.markerChrRef(), static_cast<int>(chrIds.size()))
                            .first->second;
        if (markerPasses(m, s.crmin, s.mafmin, s.hwchi2max)) {
          // markers counts every row, passing or not, so these indices are positions in the whole
          // table.
          passing.index.push_back(static_cast<uint32_t>(markers));
          passing.chr.push_back(id);
          passing.position.push_back(m.returnMarkerPosition());
        }
        ++markers;
        return true;
      },
      &skipped);
  return read;
}

// Rows of one block's working file, handed out a number of rows at a time. Every row
// starts with its line feed.
class BlockRows {
 public:
  // A file that fails to open leaves file_ null; copy then writes nothing and ok() reports false.
  explicit BlockRows(const std::string& path)
      : file_(std::fopen(path.c_str(), "rb")), buf_(1 << 16) {}
  ~BlockRows() {
    if (file_) std::fclose(file_);
  }
  bool ok() const { return file_ && !failed_; }

  // Appends the next n rows to out.
  void copy(uint64_t n, OutFile& out) {
    while (n > 0) {
      if (pos_ == end_ && !fill()) return;
      // The row under way continues up to the next line feed after its own.
      size_t at = pos_;
      // Skipping the row's own leading line feed makes the search find the one that starts the
      // next row. For example, with \nA\nB buffered, the first row copied is \nA.
      if (!inRow_) {
        inRow_ = true;
        ++at;  // its own line feed
      }
      const char* nl = static_cast<const char*>(std::memchr(buf_.data() + at, '\n', end_ - at));
      const size_t stop = nl ? static_cast<size_t>(nl - buf_.data()) : end_;
      out.write(std::string_view(buf_.data() + pos_, stop - pos_));
      pos_ = stop;
      if (nl) {
        inRow_ = false;
        --n;
      } else if (!fill() && pos_ == end_) {
        inRow_ = false;
        --n;  // the file's last row
      }
    }
  }

 private:
  bool fill() {
    if (pos_ < end_) return true;
    pos_ = 0;
    end_ = file_ ? std::fread(buf_.data(), 1, buf_.size(), file_) : 0;
    // A read error is remembered so that ok() can report it after the join.
    if (file_ && std::ferror(file_)) failed_ = true;
    return end_ > 0;
  }

  std::FILE* file_;
  std::vector<char> buf_;
  size_t pos_ = 0, end_ = 0;
  bool inRow_ = false, failed_ = false;
};

// The chromosome warning of a run holding every marker, from the scan's chromosomes.
void warnChromosomesOfScan(const MappingSettings& s, const std::vector<Gene>& genes,
                           const std::unordered_map<std::string, int>& chrIds) {
  std::unordered_set<std::string> chrs;
  std::string firstChr;
  for (const auto& [chr, id] : chrIds) {
    chrs.insert(chr);
    if (id == 0) firstChr = chr;
  }
  warnAbsentChromosomes(genes, chrs, firstChr, s.coordinateFile, s.markerFile);
}

}  // namespace

bool transInBlocks(const MappingSettings& s, const PvalueRule& rule, const std::vector<Gene>& genes,
                   OutFile& out, GeneRange& range, MapCounts& counts) {
  if (!checkSampleCounts(genes, {})) return false;
  printStepLine("Reading genomic data");
  PassingMarkers all;
  std::unordered_map<std::string, int> chrIds;
  size_t markers = 0;
  SkippedRows skipped;
  std::vector<uint64_t> nameHashes;
  if (!scanMarkers(s, genes, all, chrIds, markers, nameHashes, skipped)) return false;
  printStepDone();
  skipped.report(s.markerFile);
  if (!warnRepeatedMarkerNames(s.markerFile, std::move(nameHashes)) ||
      !checkSampleNames(s.markerFile, s.expressionFile))
    return false;
  warnChromosomesOfScan(s, genes, chrIds);
  // The test plan over every passing marker decides the gene range this run covers. A gene whose
  // chromosome never appears among the markers is looked up as -1.
  range = runGenes(s.chunking, genes.size(), [&] {
    return transTestCounts(
        genes,
        [&](const std::string& c) {
          const auto it = chrIds.find(c);
          return it == chrIds.end() ? -1 : it->second;
        },
        all, s.window);
  });
  all = PassingMarkers();  // the plan is made: free it before the genotypes come

  const size_t block = static_cast<size_t>(s.markerBlock);
  // Rounds up: 1050 markers in blocks of 100 make 11 blocks, the last holding 50.
  const size_t blocks = (markers + block - 1) / block;
  if (blocks > kMaxMarkerBlocks) {
    // The suggested size rounds up the same way against the block limit: 60001 markers need at
    // least 121.
    consoleLine(errorText(
        "-mblock " + std::to_string(block) + " cuts the " + std::to_string(markers) +
        " markers into more than " + std::to_string(kMaxMarkerBlocks) + " blocks: give at least " +
        std::to_string((markers + kMaxMarkerBlocks - 1) / kMaxMarkerBlocks) + "."));
    return false;
  }
  const size_t ngenes = range.end - range.begin;
  printAnalysisHeading();
  out.buf() += kResultHeader;
  ProgressBar bar(static_cast<float>(ngenes * blocks));
  WorkFiles work;
  std::vector<uint64_t> rows(ngenes * blocks);  // rows of gene i in block b at b * ngenes + i
  std::vector<Marker2> held;
  held.reserve(block);
  TransScratch scratch;
  bool ok = true;
  auto testBlock = [&] {
    // Blocks are numbered by the working files already made, so names run .mblock1.tmp,
    // .mblock2.tmp in marker order.
    const size_t b = work.paths.size();
    OutFile part;
    if (!part.openExclusive(s.resultFile + ".mblock" + std::to_string(b + 1) + ".tmp"))
      return false;
    // The path is recorded only once the file is open, so cleanup touches only files this run
    // opened.
    work.paths.push_back(part.path());
    const StartMarkerIndex chrs(held);
    const PassingMarkers passing = passingMarkers(
        held, chrs, filterMarkers(held, s.crmin, s.mafmin, s.hwchi2max));
    GeneBlockRows one;
    for (size_t i = 0; i < ngenes; ++i) {
      bar.advance();
      one.reset(0, 1);
      transGeneRows(genes[range.begin + i], held, chrs, passing, s.window, rule, scratch, one, 0);
      for (uint32_t k = 0; k < one.failures[0]; ++k) kwPrintFailure();
      part.buf() += one.text;
      // The row count per gene and block is what lets the join split each working file back into
      // genes.
      rows[b * ngenes + i] = static_cast<uint64_t>(one.counts.rows);
      counts.add(one.counts);
      part.flushIfFull();
    }
    held.clear();
    return part.close();
  };
  const bool read = forEachLocatedMarker(s.markerFile, [&](Marker2&& m) {
    held.push_back(std::move(m));
    // A full block is tested as soon as it fills, and a failure is returned to the walk through
    // ok.
    if (held.size() == block) ok = testBlock();
    return ok;
  });
  // The final partial block, if any, is tested after the walk; 1050 markers at 100 leave 50 here.
  if (!read || !ok || (!held.empty() && !testBlock())) return false;
  // The second pass must cut the file into as many blocks as the first pass counted markers for;
  // otherwise the file changed in between.
  if (work.paths.size() != blocks) {
    consoleBreakLine(errorText("Input file " + s.markerFile + " changed while it was read."));
    return false;
  }
  ProgressBar::finish();

  printStepLine("Joining marker blocks");
  std::vector<std::unique_ptr<BlockRows>> parts;
  for (const std::string& p : work.paths) parts.push_back(std::make_unique<BlockRows>(p));
  // Genes run in the outer loop and blocks in the inner one. Each working file holds genes in the
  // same order, so reading every file forward gives each gene's rows block after block.
  for (size_t i = 0; i < ngenes; ++i)
    for (size_t b = 0; b < blocks; ++b) parts[b]->copy(rows[b * ngenes + i], out);
  // Read failures are checked only after the whole join, since copy itself reports nothing.
  for (size_t b = 0; b < blocks; ++b)
    if (!parts[b]->ok()) {
      consoleBreakLine(errorText("Failed reading working file " + work.paths[b] + "."));
      return false;
    }
  printStepDone();
  return true;
}

int transeqtlInBlocks(const MappingSettings& s) {
  const ScanOptions opt = scanOptionsOf(s);
  if (!checkMappingFiles(s.markerFile, s.expressionFile, s.coordinateFile, s.resultFile) ||
      !checkCovariateFile(s.covariateFile) ||
      outputClobbersInput(s.resultFile, {s.covariateFile}) ||
      !checkChunkSettings(s.chunking, s.resultFile))
    return kExitError;
  if (s.markerBlock < 0) {
    consoleLine(errorText("-mblock " + std::to_string(s.markerBlock) +
                          " is no number of markers: give 1 or more, or 0 for all at once."));
    return kExitError;
  }
  OutFile out;
  if (!out.open(s.resultFile)) return kExitError;
  consoleText(kTransTitle);
  std::vector<Gene> genes;
  GeneRange range;
  MapCounts counts;
  if (!loadGenes(s.expressionFile, s.coordinateFile, GeneOrder::kTable, genes) ||
      !regressOutCovariatesIfGiven(s.covariateFile, s.expressionFile, genes) ||
      !transInBlocks(s, opt.rule, genes, out, range, counts) || !out.finish())
    return kExitError;
  const TestCounts counted{static_cast<uint64_t>(counts.tests),
                           static_cast<uint64_t>(counts.failed)};
  OutFile side;
  std::string figures;
  if (s.chunking.active() &&
      !finishChunk(s.chunking, "transeqtl", out, range, genes.size(),
                   opt.rule.thresholded() ? &counted : nullptr, side, figures))
    return kExitError;
  if (!OutFile::commitAll({&out, &side})) return kExitError;
  consoleText(figures);
  printResultsStored(s.resultFile);
  if (opt.rule.thresholded()) printMapCounts(counts);
  return kExitOk;
}

}  // namespace tavix
