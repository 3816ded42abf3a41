/*
 * Writes, reads and fingerprints chunk side files: a magic line followed by twelve key-tab-value
 * lines in a fixed order. writeChunkSideInto measures the table with measureTable (byte size,
 * checksum, rows, and tests and failed tests from each row's last field), optionally keeps the
 * engine's own counts, then formats the lines and finishes the file. readChunkSide parses the same
 * order back and checks the chunk numbers and gene range. runFingerprint hashes the command, the
 * input files' contents and the settings text into one value stored with each chunk.
 */
#include "chunk/chunkside.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "chunk/chunkrun.h"
#include "util/compressed.h"
#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/hash64.h"
#include "util/linereader.h"
#include "util/outfile.h"
#include "util/pvaluefield.h"

namespace tavix {

namespace {

// readChunkSide accepts only a first line equal to these two joined by a tab.
constexpr const char* kMagic = "Tavix chunk";
constexpr const char* kVersion = "1";

// The keys in the order they are written and must be read.
enum Key {
  kCommand,
  kChunk,
  kNChunks,
  kGenesBegin,
  kGenesEnd,
  kGenesTotal,
  kTests,
  kFailed,
  kRows,
  kTableBytes,
  kTableChecksum,
  kFingerprint,
  // kKeyCount sizes both the name table and the values array in readChunkSide, so a new key needs
  // its name at the same position in kKeyNames.
  kKeyCount
};
const char* const kKeyNames[kKeyCount] = {
    "command", "chunk",  "nchunks", "genes_begin", "genes_end",      "genes_total",
    "tests",   "failed", "rows",    "table_bytes", "table_checksum", "fingerprint"};

void appendField(std::string& buf, const char* key, std::string_view value) {
  buf += '\n';
  buf += key;
  buf += '\t';
  buf += value;
}

void appendField(std::string& buf, const char* key, uint64_t value) {
  appendField(buf, key, std::to_string(value));
}

// Only plain decimal passes: empty text, leading zeros such as "007", a sign or trailing text
// fail, so each count has one spelling; from_chars also fails on values above 2^64 - 1.
bool parseCount(std::string_view s, uint64_t& v) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string chunkSidePath(const std::string& table) { return table + ".chunk"; }

// An unreadable file counts as uncompressed here; measureTable then reports it when it fails to
// open it.
bool tableIsCompressed(const std::string& table) {
  char head[8];
  std::FILE* f = std::fopen(table.c_str(), "rb");
  if (!f) return false;
  const size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return detectCompression(std::string_view(head, got)) != Compression::kNone;
}

bool measureTable(const std::string& table, ChunkSide& side) {
  uint64_t lines = 0, tests = 0, failed = 0;
  // Every line after the first counts as a row; its last field counts as a test when
  // readTestPValue accepts it, as failed when it is exactly "-1", and otherwise only as a row.
  auto line = [&](std::string_view l) {
    if (lines++ == 0) return;  // the header
    const std::string_view field = splitAtLastTab(dropCR(l)).field;
    double p;
    if (readTestPValue(field, p)) ++tests;
    else if (field == "-1") ++failed;
  };
  auto done = [&](bool ok) {
    // An empty file gives zero rows instead of wrapping below zero.
    side.rows = lines > 0 ? lines - 1 : 0;
    side.tests = tests;
    side.failed = failed;
    return ok;
  };
  // Compressed tables take two passes: size and checksum over the raw bytes, rows from the
  // decompressed lines.
  if (tableIsCompressed(table)) {
    if (!hashFile(table, side.tableChecksum, side.tableBytes)) return false;
    LineReader in(table);
    std::string_view l;
    while (in.next(l)) line(l);
    return done(in.isOpen() && !in.failed());
  }
  Hash64 h;
  // A block may end mid-line; the tail is kept here and joined with the next block's text, so a
  // split line is counted once, when its line feed arrives.
  std::string partial;  // a line cut by the block's end
  const FileRead read = hashFileBlocks(table, h, [&](std::string_view block) {
    const char* at = block.data();
    const char* end = at + block.size();
    while (const char* nl = static_cast<const char*>(std::memchr(at, '\n', end - at))) {
      if (partial.empty()) {
        line(std::string_view(at, nl - at));
      } else {
        partial.append(at, nl);
        line(partial);
        partial.clear();
      }
      at = nl + 1;
    }
    partial.append(at, end);
    return true;
  });
  if (read == FileRead::kCannotOpen) return false;
  const bool ok = read == FileRead::kDone;
  // Whenever the file has any bytes, the text after its last line feed is counted as one more
  // line.
  if (h.size() > 0) line(partial);  // the last line has no line feed
  side.tableBytes = h.size();
  side.tableChecksum = h.digest();
  return done(ok);
}

bool writeChunkSide(const std::string& table, ChunkSide& side, bool countTests) {
  OutFile out;
  return writeChunkSideInto(table, chunkSidePath(table), side, countTests, out) &&
         OutFile::commitAll({&out});
}

bool writeChunkSideInto(const std::string& measured, const std::string& sidePath, ChunkSide& side,
                        bool countTests, OutFile& out) {
  // measureTable overwrites tests and failed, so the caller's counts are saved first.
  const ChunkSide given = side;
  if (!measureTable(measured, side)) {
    consoleOwnLine(errorText("Failed reading output file " + measured + "."));
    return false;
  }
  // Rows, bytes and checksum still come from the measurement; only the two test counts are taken
  // from the engine.
  if (!countTests) {
    side.tests = given.tests;
    side.failed = given.failed;
  }
  std::string buf = std::string(kMagic) + '\t' + kVersion;
  appendField(buf, kKeyNames[kCommand], side.command);
  appendField(buf, kKeyNames[kChunk], static_cast<uint64_t>(side.chunk));
  appendField(buf, kKeyNames[kNChunks], static_cast<uint64_t>(side.nchunks));
  appendField(buf, kKeyNames[kGenesBegin], side.genesBegin);
  appendField(buf, kKeyNames[kGenesEnd], side.genesEnd);
  appendField(buf, kKeyNames[kGenesTotal], side.genesTotal);
  appendField(buf, kKeyNames[kTests], side.tests);
  appendField(buf, kKeyNames[kFailed], side.failed);
  appendField(buf, kKeyNames[kRows], side.rows);
  appendField(buf, kKeyNames[kTableBytes], side.tableBytes);
  appendField(buf, kKeyNames[kTableChecksum], hex64(side.tableChecksum));
  appendField(buf, kKeyNames[kFingerprint], hex64(side.fingerprint));
  // The side file is opened only after a successful measurement, so a failed read creates no side
  // file.
  if (!out.open(sidePath)) return false;
  out.write(buf);
  return out.finish();
}

bool readChunkSide(const std::string& path, ChunkSide& side, std::string& error) {
  LineReader in(path);
  if (!in.isOpen()) {
    error = "Cannot open side file " + path;
    return false;
  }
  auto bad = [&](const std::string& what) {
    error = "Line " + std::to_string(in.lineNumber()) + " of side file " + path + " " + what;
    return false;
  };
  std::string_view line;
  if (!in.next(line)) {
    error = in.failed() ? "Failed reading side file " + path : "Side file " + path + " is empty";
    return false;
  }
  if (line != std::string(kMagic) + '\t' + kVersion)
    return bad("is not \"" + std::string(kMagic) + "\t" + kVersion + "\"");
  // Resets every field so that nothing from the caller's earlier value survives a partial parse.
  side = ChunkSide();
  uint64_t values[kKeyCount] = {};
  // Keys must appear exactly in kKeyNames order; a renamed, missing or reordered key fails at its
  // line.
  for (int k = 0; k < kKeyCount; ++k) {
    if (!in.next(line)) {
      // A read failure leaves the loop and is reported just below as a failed read, not as a short
      // file.
      if (in.failed()) break;
      error = "Side file " + path + " ends before its " + kKeyNames[k] + " line";
      return false;
    }
    std::string_view key, value = line;
    if (!cutField(value, key) || key != kKeyNames[k])
      return bad("should hold " + std::string(kKeyNames[k]));
    bool ok;
    if (k == kCommand) {
      side.command = value;
      ok = !value.empty();
    } else if (k == kTableChecksum || k == kFingerprint) {
      ok = parseHex64(value, values[k]);
    } else {
      ok = parseCount(value, values[k]);
    }
    if (!ok) return bad("has a bad " + std::string(kKeyNames[k]) + " value");
  }
  if (in.failed()) {
    error = "Failed reading side file " + path;
    return false;
  }
  if (in.next(line)) return bad("is more than a side file holds");
  // Checked in 64 bits before the casts to int below: e.g. chunk 3 of 2, or nchunks 0, is refused.
  if (values[kNChunks] < 1 || values[kNChunks] > static_cast<uint64_t>(kMaxChunks) ||
      values[kChunk] < 1 || values[kChunk] > values[kNChunks]) {
    error = "Side file " + path + " gives chunk " + std::to_string(values[kChunk]) + " of " +
            std::to_string(values[kNChunks]);
    return false;
  }
  // begin <= end <= total must hold, e.g. 40, 80, 2000 passes while 80, 40, 2000 fails; tests,
  // failed and rows are not checked against each other.
  if (values[kGenesBegin] > values[kGenesEnd] || values[kGenesEnd] > values[kGenesTotal]) {
    error = "Side file " + path + " gives a gene range outside its gene count";
    return false;
  }
  side.chunk = static_cast<int>(values[kChunk]);
  side.nchunks = static_cast<int>(values[kNChunks]);
  side.genesBegin = values[kGenesBegin];
  side.genesEnd = values[kGenesEnd];
  side.genesTotal = values[kGenesTotal];
  side.tests = values[kTests];
  side.failed = values[kFailed];
  side.rows = values[kRows];
  side.tableBytes = values[kTableBytes];
  side.tableChecksum = values[kTableChecksum];
  side.fingerprint = values[kFingerprint];
  return true;
}

bool runFingerprint(const std::string& command, const std::vector<std::string>& inputs,
                    const std::string& settings, uint64_t& fingerprint) {
  Hash64 h;
  // Hashing each text's length before its bytes fixes the boundaries, so command "ab" with
  // settings "c" differs from "a" with "bc"; inputs contribute size and digest only, so their
  // names and locations do not matter, but their order does.
  h.updateNumber(command.size());
  h.update(command);
  for (const std::string& file : inputs) {
    uint64_t digest = 0, size = 0;
    if (!hashFile(file, digest, size)) {
      consoleLine(errorText("Failed reading input file " + file + "."));
      return false;
    }
    h.updateNumber(size);
    h.updateNumber(digest);
  }
  h.updateNumber(settings.size());
  h.update(settings);
  fingerprint = h.digest();
  return true;
}

}  // namespace tavix
