/*
 * Opens VCF or BCF input through htslib on a descriptor opened here, refusing unreadable
 * compression before htslib sees it and checking the BGZF end block. After open reads the header,
 * next() delivers records along one of four paths. Text lines are checked by checkTextRecord
 * before vcf_parse, BCF records come from bcf_read, and tabix or BCF index iterators are used once
 * selectRegion has built an Index. Each read is followed by damaged(), so truncated compressed
 * data is reported as damage. An error is printed once and sets failed_, after which next()
 * returns false.
 */
#include "convert/vcfinput.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <htslib/bgzf.h>
#include <htslib/hfile.h>
#include <htslib/hts.h>
#include <htslib/kseq.h>
#include <htslib/kstring.h>
#include <htslib/tbx.h>
#include <htslib/vcf.h>

#include "util/compressed.h"
#include "util/console.h"
#include "util/error.h"
#include "util/fields.h"
#include "util/inputerror.h"
#include "util/linereader.h"
#include "util/strictnum.h"

namespace tavix {

namespace {

bool allDigits(const std::string& s) {
  // At most 15 digits keep the value well inside long long for atoll.
  if (s.empty() || s.size() > 15) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// htslib reads a leading "scheme:" as a URL; "./" in front keeps a relative name local.
std::string localName(const std::string& path) {
  // An absolute path is kept as it is; "data.vcf.gz" becomes "./data.vcf.gz".
  return !path.empty() && path[0] == '/' ? path : "./" + path;
}

// The header lines of a text VCF (those starting with '#') and the last of them;
// false when the file cannot be read as text.
bool scanTextHeader(const std::string& path, long long& lines, std::string& chromLine) {
  LineReader in(path);
  std::string_view line;
  lines = 0;
  // Counting the header lines lets line_ start at the header's length, so record lines get their
  // file line numbers; chromLine ends as the last '#' line.
  while (in.next(line) && !line.empty() && line[0] == '#') {
    ++lines;
    chromLine.assign(dropCR(line));
  }
  return in.isOpen() && !in.failed();
}

// The #CHROM line of a BCF file's header text; empty when it cannot be read.
std::string bcfChromLine(const std::string& path) {
  BGZF* z = bgzf_open(path.c_str(), "r");
  if (!z) return {};
  char magic[5];
  uint32_t size = 0;
  std::string text;
  // A BCF file starts with the magic, then a 4-byte header length and that much header text; a
  // length of 1 << 30 or more leaves the text empty.
  if (bgzf_read(z, magic, 5) == 5 && std::memcmp(magic, "BCF\2", 4) == 0 &&
      bgzf_read(z, &size, 4) == 4 && size < (1u << 30)) {
    text.resize(size);
    if (bgzf_read(z, text.data(), size) != static_cast<ssize_t>(size)) text.clear();
  }
  bgzf_close(z);
  // Searching for "\n#CHROM" skips the ## lines; the line runs to the next newline, and trailing
  // NUL and CR bytes are dropped.
  const size_t at = text.find("\n#CHROM");
  if (at == std::string::npos) return {};
  const size_t end = text.find_first_of("\n", at + 1);
  std::string line = text.substr(at + 1, end == std::string::npos ? end : end - at - 1);
  while (!line.empty() && (line.back() == '\0' || line.back() == '\r')) line.pop_back();
  return line;
}

// The first sample name that the #CHROM line gives twice, with both columns; false
// when every name is unique.
bool repeatedSample(std::string_view chromLine, std::string& name, int& first, int& second) {
  std::unordered_map<std::string_view, int> seen;
  int column = 0;
  bool found = false;
  forEachField(chromLine, [&](std::string_view f) {
    // Columns count from 1, and the first nine (fixed fields and FORMAT) hold no sample; only the
    // first repeat is kept, so samples A, B, A give A with columns 10 and 12.
    if (++column <= 9 || found) return;
    const auto [it, fresh] = seen.emplace(f, column);
    if (!fresh) {
      found = true;
      name.assign(f);
      first = it->second;
      second = column;
    }
  });
  return found;
}

bool allDigitText(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool parseRegion(const std::string& text, Region& region) {
  // The last colon ends the chromosome, so names containing ':' still parse; "chr1:100-200" gives
  // chr1, 100 and 200, while an empty chromosome, a missing dash or non-digits fail.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const size_t dash = text.find('-', colon + 1);
  if (dash == std::string::npos) return false;
  const std::string from = text.substr(colon + 1, dash - colon - 1), to = text.substr(dash + 1);
  if (!allDigits(from) || !allDigits(to)) return false;
  region.chr = text.substr(0, colon);
  region.from = std::atoll(from.c_str());
  region.to = std::atoll(to.c_str());
  // FROM 0, or FROM past TO as in 1:200-100, fails here.
  return region.from >= 1 && region.from <= region.to;
}

// Index state of a -region read: tbx for a text VCF or idx for BCF, the iterator over the region,
// and the line buffer that tbx_itr_next fills.
struct VcfReader::Index {
  tbx_t* tbx = nullptr;
  hts_idx_t* idx = nullptr;
  hts_itr_t* itr = nullptr;
  kstring_t line = {0, 0, nullptr};
  Region region;
  ~Index() {
    if (itr) hts_itr_destroy(itr);
    if (tbx) tbx_destroy(tbx);
    if (idx) hts_idx_destroy(idx);
    free(line.s);
  }
};

VcfReader::VcfReader() = default;

VcfReader::~VcfReader() {
  index_.reset();
  if (textLine_) {
    free(textLine_->s);
    delete textLine_;
  }
  if (rec_) bcf_destroy(rec_);
  if (hdr_) bcf_hdr_destroy(hdr_);
  if (fp_) hts_close(fp_);
}

bool VcfReader::damaged() {
  // A BGZF block cut short can end the worker threads' stream like a clean end, and
  // may be met while the header is read or later: the error code tells, the same way.
  BGZF* z = fp_->is_bgzf ? hts_get_bgzfp(fp_) : nullptr;
  if (!z || z->errcode == 0) return false;
  failLine(readInputError(path_, bgzfReadProblem(z, -1)));
  return true;
}

bool VcfReader::fail(const std::string& what) { return failLine(errorText(what)); }

bool VcfReader::failLine(const std::string& line) {
  failed_ = true;
  consoleBreakLine(line);
  return false;
}

const char* VcfReader::chromosome() const { return bcf_seqname_safe(hdr_, rec_); }

bool VcfReader::open(const std::string& path) {
  silenceHtslib();
  path_ = path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failLine(openInputError(path));
  struct stat st;
  if (fstat(fd, &st) == 0) fileSize_ = st.st_size;
  // htslib aborts on some formats it recognises but cannot read (xz): refused first.
  char magic[8];
  const ssize_t got = ::pread(fd, magic, sizeof magic, 0);
  const std::string_view first(magic, got > 0 ? static_cast<size_t>(got) : 0);
  if (detectCompression(first) == Compression::kOther) {
    ::close(fd);
    return failLine(readInputError(path, refusedCompressionReason(first)));
  }
  // From hdopen on, the descriptor belongs to h; before it, each failure closes the descriptor
  // directly.
  hFILE* h = hdopen(fd, "r");
  if (!h) {
    ::close(fd);
    return failLine(openInputError(path));
  }
  fp_ = hts_hopen(h, path.c_str(), "r");
  if (!fp_) {
    hclose_abruptly(h);
    return fail(path + " is not a VCF or BCF file, or its compressed data are damaged.");
  }
  const htsFormat* format = hts_get_format(fp_);
  if (format->format != vcf && format->format != bcf)
    return fail(path + " is not a VCF or BCF file.");
  // hts_check_EOF returns 0 when a BGZF file lacks its end-of-file block; uncompressed or
  // unseekable input gives other codes and passes.
  if (hts_check_EOF(fp_) == 0) return failLine(readInputError(path, kMissingEofBlock));
  if (format->compression == bgzf && decompressionThreads() > 1)
    hts_set_threads(fp_, decompressionThreads());
  hdr_ = bcf_hdr_read(fp_);
  // A damaged header can end the read like a clean end, so damage is reported before a null header
  // is taken as malformed.
  if (damaged()) return false;
  text_ = format->format == vcf;
  std::string chromLine;
  // line_ becomes the number of header lines; if the text cannot be scanned, records go through
  // bcf_read without the line checks.
  if (text_ && !scanTextHeader(path, line_, chromLine)) text_ = false;
  if (!hdr_) {
    std::string name;
    int first, second;
    // When the header fails, a repeated sample name is looked for so the error can name it; for
    // BCF the #CHROM line comes from the raw header text.
    if (format->format == bcf) chromLine = bcfChromLine(path);
    if (repeatedSample(chromLine, name, first, second))
      return fail("The header of " + path + " names sample " + name + " twice (columns " +
                  std::to_string(first) + " and " + std::to_string(second) + ").");
    return fail("Cannot read the header of " + path + ".");
  }
  if (text_) textLine_ = new kstring_t{0, 0, nullptr};
  rec_ = bcf_init();
  const int n = bcf_hdr_nsamples(hdr_);
  samples_.reserve(n);
  for (int i = 0; i < n; ++i) samples_.emplace_back(hdr_->samples[i]);
  return true;
}

bool VcfReader::selectRegion(const Region& region) {
  const htsFormat* format = hts_get_format(fp_);
  if (format->compression != bgzf)
    return fail("-region needs a bgzip-compressed, indexed file; " + path_ +
                " is not bgzip-compressed.");
  std::string indexFile;
  for (const char* ext : {".csi", ".tbi"})
    if (indexFile.empty() && isRegularFile(path_ + ext)) indexFile = path_ + ext;
  if (indexFile.empty())
    return fail("-region needs an index of " + path_ + " (" + path_ + ".csi or " + path_ +
                ".tbi); none was found.");
  index_ = std::make_unique<Index>();
  index_->region = region;
  // htslib queries take 0-based half-open ranges, so 1-based inclusive 1:100-200 becomes beg 99,
  // end 200. A .csi file is taken when both index files exist.
  const hts_pos_t beg = region.from - 1, end = region.to;
  const std::string data = localName(path_), idx = localName(indexFile);
  int tid = -1;
  if (format->format == bcf) {
    index_->idx = bcf_index_load3(data.c_str(), idx.c_str(), HTS_IDX_SILENT_FAIL);
    if (!index_->idx) return fail("Cannot read the index " + indexFile + ".");
    tid = bcf_hdr_name2id(hdr_, region.chr.c_str());
    if (tid >= 0) index_->itr = bcf_itr_queryi(index_->idx, tid, beg, end);
  } else {
    index_->tbx = tbx_index_load3(data.c_str(), idx.c_str(), HTS_IDX_SILENT_FAIL);
    if (!index_->tbx) return fail("Cannot read the index " + indexFile + ".");
    tid = tbx_name2id(index_->tbx, region.chr.c_str());
    if (tid >= 0) index_->itr = tbx_itr_queryi(index_->tbx, tid, beg, end);
  }
  if (tid < 0)
    return fail("Chromosome " + region.chr + " of -region does not occur in the index " +
                indexFile + ".");
  if (!index_->itr) return fail("Cannot query the index " + indexFile + ".");
  return true;
}

bool VcfReader::next() {
  if (failed_) return false;
  int r;
  if (!index_ && text_) {
    // Empty lines are skipped but still counted, so line_ stays the file line number of the
    // record.
    do {
      r = hts_getline(fp_, KS_SEP_LINE, textLine_);
      ++line_;
    } while (r >= 0 && textLine_->l == 0);
    if (r >= 0) {
      if (!checkTextRecord(textLine_)) return false;
      r = vcf_parse(textLine_, hdr_, rec_);
    }
  } else if (!index_) {
    r = bcf_read(fp_, hdr_, rec_);
  } else if (index_->tbx) {
    r = tbx_itr_next(fp_, index_->tbx, index_->itr, &index_->line);
    if (r >= 0 && !checkTextRecord(&index_->line)) return false;
    if (r >= 0) r = vcf_parse(&index_->line, hdr_, rec_);
  } else {
    r = bcf_itr_next(fp_, index_->itr, rec_);
  }
  // Damage is checked before the return code, since a cut-off block can look like a clean end or a
  // malformed record.
  if (damaged()) return false;
  // -1 is the normal end; anything lower is a read or parse error, placed after the last good
  // record's CHR:POS when there is one.
  if (r < -1) {
    const std::string after = last_.empty() ? "" : " after " + last_;
    return fail("Cannot read a record of " + path_ + after + " (a malformed line?).");
  }
  if (r < 0) return false;
  // Unpacking to BCF_UN_STR makes ID and the alleles readable for callers; last_ gives later
  // errors their position.
  bcf_unpack(rec_, BCF_UN_STR);
  last_ = std::string(chromosome()) + ":" + std::to_string(rec_->pos + 1);
  return true;
}

std::string VcfReader::place(const kstring_t* line) const {
  if (!index_) return linePlace(path_, line_);
  const std::string_view text(line->s, line->l);
  return "A record of " + path_ + " on chromosome " + std::string(text.substr(0, text.find('\t')));
}

bool VcfReader::checkTextRecord(kstring_t* line) {
  const std::string_view text(line->s, line->l);
  const size_t samples = samples_.size();
  // Tabs counted a word at a time: the genotype columns make most of a line.
  size_t fields = 1;
  const char* p = text.data();
  const char* const end = p + text.size();
  // The tab count adds 1 to fields per tab, so fields is tabs + 1; the tail of fewer than eight
  // bytes is counted byte by byte.
  for (; end - p >= 8; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    w ^= 0x0909090909090909ull;  // a tab becomes a zero byte
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t zero = ~(((w & kLow7) + kLow7) | w | kLow7);  // the top bit of each zero byte
    fields += static_cast<size_t>(__builtin_popcountll(zero));
  }
  for (; p < end; ++p) fields += *p == '\t';
  // Without any tab posFrom is 0; the two positions are used only once fields is at least 3.
  const size_t posFrom = text.find('\t') + 1, posTo = text.find('\t', posFrom);
  // A line cut short by damaged compressed data is the damage, not a bad record.
  if (damaged()) return false;
  // With samples A and B a line needs 11 fields; a header without samples skips this check.
  if (samples > 0 && fields != 9 + samples)
    return fail(place(line) + " has " + std::to_string(fields) + " fields, but the header names " +
                std::to_string(samples) + (samples == 1 ? " sample (" : " samples (") +
                std::to_string(9 + samples) + " fields).");
  if (fields < 3) return true;  // htslib reports it; posFrom and posTo exist from here
  const std::string_view pos = text.substr(posFrom, posTo - posFrom);
  int value;
  // A POS that is not a whole int fails here; a whole one written otherwise, such as 1e5, goes on
  // to be rewritten.
  if (!wholeInt(pos, value)) return failLine(wholeNumberError(place(line), 2, pos));
  if (value < 1)
    return fail(place(line) + ": POS " + std::to_string(value) +
                " is not a position (POS counts from 1).");
  if (allDigitText(pos)) return true;
  // htslib reads only the leading digits of such a text.
  std::string rewritten(text.substr(0, posFrom));
  rewritten += std::to_string(value);
  rewritten += text.substr(posTo);
  line->l = 0;
  kputsn(rewritten.data(), rewritten.size(), line);
  return true;
}

double VcfReader::progress() const {
  if (index_) {
    const Region& g = index_->region;
    const double span = static_cast<double>(g.to - g.from + 1);
    // Inside a region the share follows position: region 101-200 with a record at POS 150 gives
    // done 50, share 0.5, clamped to 0..1.
    const double done = static_cast<double>(rec_->pos + 1 - g.from + 1);
    return done <= 0 ? 0 : done >= span ? 1 : done / span;
  }
  if (fileSize_ <= 0) return 0;
  off_t at;
  // BGZF input uses the compressed offset of the current block, so the share grows in block steps;
  // plain input uses the file offset.
  if (fp_->is_bgzf) {
    at = static_cast<off_t>(hts_get_bgzfp(fp_)->block_address);
  } else {
    at = htell(fp_->fp.hfile);
  }
  const double share = static_cast<double>(at) / static_cast<double>(fileSize_);
  return share > 1 ? 1 : share;
}

bool readVcfSamples(const std::string& path, std::vector<std::string>& samples) {
  VcfReader r;
  if (!r.open(path)) return false;
  samples = r.samples();
  return true;
}

}  // namespace tavix
