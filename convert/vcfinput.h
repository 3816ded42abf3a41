// A VCF or BCF file opened through htslib on a descriptor of our own: the header,
// the sample names, records in file order or from an index over one region.
#pragma once

#include <memory>
#include <string>
#include <vector>

typedef struct htsFile htsFile;
typedef struct bcf_hdr_t bcf_hdr_t;
typedef struct bcf1_t bcf1_t;
typedef struct kstring_t kstring_t;

namespace tavix {

// CHR:FROM-TO, 1-based and inclusive.
struct Region {
  std::string chr;
  long long from = 0, to = 0;
};

// Reads "CHR:FROM-TO" (FROM and TO at least 1, FROM <= TO); false when malformed.
bool parseRegion(const std::string& text, Region& region);

class VcfReader {
 public:
  VcfReader();
  ~VcfReader();
  VcfReader(const VcfReader&) = delete;
  VcfReader& operator=(const VcfReader&) = delete;

  // Opens the file and reads its header; false after a printed error.
  bool open(const std::string& path);

  // Restricts reading to one region through the file's .csi or .tbi index; false
  // after a printed error (no index, unindexable file, unknown chromosome).
  bool selectRegion(const Region& region);

  // Next record (unpacked up to its alleles), or false at the end; after false,
  // failed() tells an error (printed) from the end.
  bool next();
  bool failed() const { return failed_; }

  const bcf_hdr_t* header() const { return hdr_; }
  bcf1_t* record() { return rec_; }
  const std::vector<std::string>& samples() const { return samples_; }
  const std::string& path() const { return path_; }
  // Chromosome name of the current record.
  const char* chromosome() const;

  // Share of the input read so far, 0 to 1, for the progress bar.
  double progress() const;

 private:
  // Print "\nERROR: " + what, or a whole error line; false.
  bool fail(const std::string& what);
  bool failLine(const std::string& line);
  // True after a printed error when the compressed stream is damaged.
  bool damaged();
  // Checks a text record's field count and POS (rewriting a whole POS such as 1e5
  // to digits); false after a printed error.
  bool checkTextRecord(kstring_t* line);
  // "Line N of PATH", or for a record read through the index, its chromosome.
  std::string place(const kstring_t* line) const;

  struct Index;
  std::string path_;
  htsFile* fp_ = nullptr;
  bcf_hdr_t* hdr_ = nullptr;
  bcf1_t* rec_ = nullptr;
  std::unique_ptr<Index> index_;
  std::vector<std::string> samples_;
  long long fileSize_ = 0;
  std::string last_;               // CHR:POS of the last record read
  bool text_ = false;              // a text VCF, whose lines are checked before htslib parses them
  long long line_ = 0;             // number of the text line last read, outside -region
  kstring_t* textLine_ = nullptr;  // the record line being read
  bool failed_ = false;
};

// The sample names of a VCF or BCF header; false after a printed error.
bool readVcfSamples(const std::string& path, std::vector<std::string>& samples);

}  // namespace tavix
