/*
 * Joins the chunk tables named in a list file into one result table, plus a file holding the total
 * number of tests. mergeChunks runs fixed steps: file checks, readList to collect the names with
 * their list lines, a guard that neither output is an input, and checkChunks to load each side
 * file and order the chunks by index while checking they come from one run and cover the genes in
 * sequence. It then calls appendChunk for each table in chunk order, writing the header once and
 * checking bytes and checksum against the side file. Each helper prints its own error and returns
 * false, so mergeChunks returns kExitError. Both outputs are committed together only at the end.
 */
#include "chunk/merge.h"

#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "chunk/chunkside.h"
#include "util/console.h"
#include "util/error.h"
#include "util/filecheck.h"
#include "util/filename.h"
#include "util/hash64.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/outfile.h"

namespace tavix {

namespace {

// One name from the list file; side stays empty until checkChunks reads the table's side file into
// it.
struct Listed {
  std::string table;
  long long line = 0;  // in the list file
  ChunkSide side;
};

// Errors start a line of their own: they may follow a step line or progress stars.
bool fail(const std::string& message) {
  // Returns false so that callers can write `return fail(...)`.
  consoleBreakLine(errorText(message));
  return false;
}

// The names of the list file, one a line; false after a printed error.
bool readList(const std::string& listFile, std::vector<Listed>& listed) {
  LineReader in(listFile);
  if (!in.isOpen()) return fail("Cannot open input file " + listFile + ".");
  std::string_view line;
  while (in.next(line)) {
    // Stripping a carriage return first makes CRLF lists work and lets a line holding only "\r"
    // count as blank.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // lineNumber counts blank lines too, so error messages point at the list file's real lines.
    listed.push_back({std::string(line), in.lineNumber(), {}});
  }
  if (in.failed()) return fail("Failed reading input file " + listFile + ".");
  if (listed.empty()) return fail("Chunk list " + listFile + " names no chunk table.");
  return true;
}

std::string chunkName(const ChunkSide& s) {
  return "chunk " + std::to_string(s.chunk) + " of " + std::to_string(s.nchunks);
}

// Every chunk 1..N once, all from one run, genes contiguous; fills `order` with the
// listed chunks by chunk index. False after a printed error.
bool checkChunks(const std::string& listFile, std::vector<Listed>& listed,
                 std::vector<const Listed*>& order) {
  // First pass, in list order: the first table that is missing or has an unreadable side file
  // stops the merge.
  for (Listed& c : listed) {
    const std::string where = " (line " + std::to_string(c.line) + " of " + listFile + ")";
    if (!fileExists(c.table)) return fail("Chunk table " + c.table + where + " does not exist.");
    std::string error;
    if (!readChunkSide(chunkSidePath(c.table), c.side, error))
      return fail("Chunk table " + c.table + where + " has no valid side file: " + error +
                  ". The chunk did not finish, or the file is not a chunk table.");
  }
  // Every chunk is compared with the first listed entry, not with chunk 1. Command is checked
  // before nchunks, and nchunks before fingerprint and gene total, so only the first difference is
  // reported.
  const Listed& first = listed.front();
  for (const Listed& c : listed) {
    const ChunkSide& s = c.side;
    std::string differs;
    if (s.command != first.side.command)
      differs = "was written by " + s.command + ", " + first.table + " by " + first.side.command;
    else if (s.nchunks != first.side.nchunks)
      differs = "is " + chunkName(s) + ", " + first.table + " is " + chunkName(first.side);
    else if (s.fingerprint != first.side.fingerprint || s.genesTotal != first.side.genesTotal)
      differs = "was made from other inputs or options than " + first.table;
    if (!differs.empty())
      return fail("Chunk table " + c.table + " is foreign: it " + differs + ".");
  }
  // readChunkSide refuses a chunk outside 1..nchunks, and the loop above made nchunks equal for
  // all, so chunk - 1 always indexes inside order.
  order.assign(static_cast<size_t>(first.side.nchunks), nullptr);
  for (const Listed& c : listed) {
    const Listed*& slot = order[static_cast<size_t>(c.side.chunk) - 1];
    // Tables are told apart by their names as written, so two spellings of one path are reported
    // as two tables of the same chunk.
    if (slot && slot->table == c.table)
      return fail("Chunk table " + c.table + " is listed twice in " + listFile + " (lines " +
                  std::to_string(slot->line) + " and " + std::to_string(c.line) + ").");
    if (slot)
      return fail("Chunk table " + c.table + " repeats " + chunkName(c.side) + ", which " +
                  slot->table + " holds already.");
    slot = &c;
  }
  for (size_t k = 0; k < order.size(); ++k)
    if (!order[k])
      return fail("Chunk " + std::to_string(k + 1) + " of " + std::to_string(order.size()) +
                  " is missing from " + listFile + ".");
  // Chunk 1 must begin at gene 0 and each later chunk where the previous one ended. For 3 chunks
  // over 6 genes: [0,2), [2,4), [4,6), with the last end equal to genesTotal.
  uint64_t next = 0;
  for (const Listed* c : order) {
    if (c->side.genesBegin != next)
      return fail("Chunk table " + c->table +
                  " is foreign: its genes do not follow those of "
                  "the chunk before it.");
    next = c->side.genesEnd;
  }
  if (next != first.side.genesTotal)
    return fail("Chunk table " + order.back()->table +
                " is foreign: its genes do not end at "
                "the last gene.");
  // Comparing sizes by stat before any copying catches truncated tables early. A failed stat shows
  // as -1 bytes.
  for (const Listed* c : order) {
    struct stat st;
    const long long size = stat(c->table.c_str(), &st) == 0 ? st.st_size : -1;
    if (size < 0 || static_cast<uint64_t>(size) != c->side.tableBytes)
      return fail("Chunk table " + c->table + " is truncated or changed: it holds " +
                  std::to_string(size) + " bytes, its side file records " +
                  std::to_string(c->side.tableBytes) + ".");
  }
  return true;
}

// The first chunk sets the header and writes it with no line feed, since rows bring their own.
// Every later chunk's header must match it byte for byte.
bool checkHeader(const Listed& c, bool first, std::string_view head, std::string& header,
                 OutFile& out) {
  if (first) {
    header = head;
    out.write(header);
    return true;
  }
  if (head == header) return true;
  return fail("Chunk table " + c.table + " is foreign: its header differs from that of chunk 1.");
}

// appendChunk for a compressed table: the file's bytes are checked first, then its
// rows are copied decompressed.
bool appendCompressedChunk(const Listed& c, bool first, std::string& header, OutFile& out) {
  // Two passes: the stored bytes are hashed first, and only a file that matches its side file is
  // reread through LineReader and copied.
  uint64_t bytes = 0, checksum = 0;
  if (!hashFile(c.table, checksum, bytes))
    return fail("Failed reading input file " + c.table + ".");
  if (bytes != c.side.tableBytes || checksum != c.side.tableChecksum)
    return fail("Chunk table " + c.table +
                " is truncated or changed: its checksum differs from "
                "the one its side file records.");
  LineReader in(c.table);
  std::string_view line;
  if (!in.isOpen()) return fail("Cannot open input file " + c.table + ".");
  // A file that yields no line has no header to check or write.
  if (in.next(line) && !checkHeader(c, first, line, header, out)) return false;
  while (in.next(line)) {
    // Rows start with their line feed: the table ends without one.
    out.buf() += '\n';
    out.buf() += line;
    out.flushIfFull();
  }
  if (in.failed()) {
    // The reader's failure reason is included in the message.
    consoleOwnLine(readInputError(c.table, in.failureReason()));
    return false;
  }
  return true;
}

// Copies the table's rows (and, for the first, its header) to out while checking its
// checksum and header; false after a printed error.
bool appendChunk(const Listed& c, bool first, std::string& header, OutFile& out) {
  // Uncompressed tables take one pass: hashFileBlocks feeds every block to the hash and to this
  // callback, which copies it.
  if (tableIsCompressed(c.table)) return appendCompressedChunk(c, first, header, out);
  Hash64 h;
  std::string head;  // the header line until its end is seen
  bool inHeader = true;
  const FileRead read = hashFileBlocks(c.table, h, [&](std::string_view block) {
    if (inHeader) {
      // The header may span several blocks; head collects its pieces until the first line feed
      // appears.
      const size_t nl = block.find('\n');
      head.append(block.substr(0, nl));
      if (nl == std::string_view::npos) return true;
      inHeader = false;
      // Only the header text is dropped; the line feed stays, so the first row is written with its
      // leading line feed.
      block.remove_prefix(nl);
      // Returning false stops the read with kStopped, after checkHeader has already printed the
      // error.
      if (!checkHeader(c, first, head, header, out)) return false;
    }
    out.write(block);
    return true;
  });
  if (read == FileRead::kCannotOpen) return fail("Cannot open input file " + c.table + ".");
  if (read == FileRead::kStopped) return false;
  if (read == FileRead::kFailed) return fail("Failed reading input file " + c.table + ".");
  // A table with no line feed never leaves inHeader inside the callback, so its header is checked
  // here.
  if (inHeader && !checkHeader(c, first, head, header, out)) return false;  // a header alone
  // Checked after copying: a mismatch still fails the whole merge before anything is committed.
  if (h.size() != c.side.tableBytes || h.digest() != c.side.tableChecksum)
    return fail("Chunk table " + c.table +
                " is truncated or changed: its checksum differs from "
                "the one its side file records.");
  return true;
}

}  // namespace

std::string ntestsPath(const std::string& table) { return table + ".ntests"; }

int mergeChunks(const std::string& listFile, const std::string& outFile) {
  // The output must take the res extension; an output named x.txt is refused.
  if (!FileCheck().input(listFile).output(outFile, {"res"}).passed()) return kExitError;
  std::vector<Listed> listed;
  consoleText("\nMERGING CHUNK TABLES\n");
  printStepLine("Reading chunk list");
  if (!readList(listFile, listed)) return kExitError;
  printStepDone();
  // Neither output may be any file merge reads: the list, a table or its side file.
  std::vector<std::string> inputs{listFile};
  for (const Listed& c : listed) {
    inputs.push_back(c.table);
    inputs.push_back(chunkSidePath(c.table));
  }
  // The ntests file is guarded as well, since it is written too.
  if (outputClobbersInput(outFile, inputs) || outputClobbersInput(ntestsPath(outFile), inputs))
    return kExitError;
  printStepLine("Checking chunks");
  // Flushing shows the step line before the checks, which may take a while.
  consoleStream().flush();
  std::vector<const Listed*> order;
  if (!checkChunks(listFile, listed, order)) return kExitError;
  printStepDone();

  OutFile out, ntests;
  // Both outputs are opened before any table is copied.
  if (!out.open(outFile) || !ntests.open(ntestsPath(outFile))) return kExitError;
  consoleText(std::string("\nJoining chunk tables\n") + kProgressScale + "\n");
  ProgressBar bar(static_cast<float>(order.size()));
  std::string header;
  uint64_t tests = 0, failed = 0, rows = 0;
  for (const Listed* c : order) {
    bar.advance();
    consoleStream().flush();
    // The first chunk is recognised by pointer identity with order.front(); only it writes the
    // header.
    if (!appendChunk(*c, c == order.front(), header, out)) return kExitError;
    // Totals come from the side files, not from recounting the copied rows.
    tests += c->side.tests;
    failed += c->side.failed;
    rows += c->side.rows;
  }
  ProgressBar::finish();
  // The ntests file holds only the decimal count, with no line feed.
  ntests.write(std::to_string(tests));
  // Both files must finish before commitAll; any failure ends with kExitError.
  if (!out.finish() || !ntests.finish() || !OutFile::commitAll({&out, &ntests})) return kExitError;
  consoleText("Chunks: " + std::to_string(order.size()) + ", tests: " + std::to_string(tests) +
              ", failed tests: " + std::to_string(failed) + ", rows: " + std::to_string(rows) +
              "\nResults were stored in " + outFile + "\n");
  consoleLine("Number of tests stored in " + ntestsPath(outFile) + "\n");
  return kExitOk;
}

}  // namespace tavix
