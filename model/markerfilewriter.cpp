/*
 * Builds the binary table in one forward pass: begin writes the checksummed header, add appends
 * marker records grouped into blocks, and finish writes the index of closed blocks and the end
 * record. Calls run begin, then add per marker, then finish; offset_ counts every byte written,
 * giving each block's offset and size and the index offset without seeking.
 */
#include "model/markerfilewriter.h"

#include <algorithm>

#include "model/markerfile.h"
#include "util/compressed.h"
#include "util/error.h"

namespace tavix {

void checkBinaryOutputName(const std::string& path) {
  if (wantsCompression(path))
    throw Error("A binary located marker table is not compressed: name " + path + " without .gz.");
}

void MarkerFileWriter::begin(OutFile& out, std::string_view headerLine, size_t samples) {
  out_ = &out;
  samples_ = samples;
  // The layout the reader checks: magic, version, zero flags, sample count, line length, the line,
  // then a digest of all of it.
  std::string head(kMarkerFileMagic, sizeof kMarkerFileMagic);
  putU32(head, kMarkerFileVersion);
  putU32(head, 0);
  putU32(head, static_cast<uint32_t>(samples));
  putU32(head, static_cast<uint32_t>(headerLine.size()));
  head.append(headerLine);
  Hash64 h;
  h.update(head);
  putU64(head, h.digest());
  append(head);
}

void MarkerFileWriter::append(std::string_view bytes) {
  out_->write(bytes);
  offset_ += bytes.size();
}

void MarkerFileWriter::add(std::string_view id, std::string_view chr, int position, int locus,
                           const PackedCodes& codes) {
  if (codes.size() != samples_)
    throw Error("Marker " + std::string(id) + " has " + std::to_string(codes.size()) +
                " codes, but the table names " + std::to_string(samples_) + " samples.");
  // A block closes at kBlockMarkers markers or when the chromosome changes, so a chromosome that
  // returns later opens a new block.
  if (blockCount_ > 0 && (blockCount_ == kBlockMarkers || chr != chr_)) closeBlock();
  if (blockCount_ == 0) {
    chr_.assign(chr);
    blockFirst_ = markers_;
    blockOffset_ = offset_;
    minPos_ = maxPos_ = position;
    blockHash_ = Hash64();
  }
  record_.clear();
  putU32(record_, static_cast<uint32_t>(id.size()));
  record_.append(id);
  putI32(record_, position);
  putI32(record_, locus);
  if (codes.wide()) {
    record_ += static_cast<char>(kWideKind);
    const short* w = codes.wideCodes();
    for (size_t i = 0; i < samples_; ++i) putI16(record_, w[i]);
  } else {
    record_ += static_cast<char>(codes.classes());
    for (int j = 1; j <= 3; ++j) putI16(record_, codes.table()[j]);
    record_.append(reinterpret_cast<const char*>(codes.bytes()), (samples_ + 3) / 4);
  }
  // Fed record by record, while the reader feeds the same bytes in word-aligned pieces and must
  // reach the same digest.
  blockHash_.update(record_);
  append(record_);
  minPos_ = std::min(minPos_, position);
  maxPos_ = std::max(maxPos_, position);
  ++blockCount_;
  ++markers_;
}

void MarkerFileWriter::closeBlock() {
  // Fields in the order the reader parses them: 48 bytes plus the chromosome name.
  putU32(index_, static_cast<uint32_t>(chr_.size()));
  index_.append(chr_);
  putU64(index_, blockFirst_);
  putU32(index_, blockCount_);
  putU64(index_, blockOffset_);
  putU64(index_, offset_ - blockOffset_);
  putI32(index_, minPos_);
  putI32(index_, maxPos_);
  putU64(index_, blockHash_.digest());
  ++blocks_;
  blockCount_ = 0;
}

void MarkerFileWriter::finish() {
  if (blockCount_ > 0) closeBlock();
  const uint64_t indexOffset = offset_;
  std::string tail;
  // With no markers the index is a zero count and its digest, 12 bytes, which the reader accepts
  // as an empty table.
  putU32(tail, blocks_);
  tail.append(index_);
  Hash64 h;
  h.update(tail);
  putU64(tail, h.digest());
  std::string trailer;
  putU64(trailer, indexOffset);
  putU64(trailer, markers_);
  Hash64 t;
  t.update(trailer);
  putU64(trailer, t.digest());
  trailer.append(kMarkerFileEnd, sizeof kMarkerFileEnd);
  append(tail);
  append(trailer);
}

}  // namespace tavix
