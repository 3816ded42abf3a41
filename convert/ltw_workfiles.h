// Working files of the long-to-wide conversion: safe names for the per-sample
// files, exclusive creation, and removal of everything the run made.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tavix {

// The samples are joined, and the table sorted, in groups of at most this many
// samples: it bounds the open files and the rows held in memory.
constexpr int kLtwGroupSize = 500;

// Size of the first group, r = ((n - 1) mod 500) + 1.
inline int ltwFirstGroupSize(int n) { return (n - 1) % kLtwGroupSize + 1; }

// One column of the wide table: a sample and its working file.
struct LtwSample {
  std::string id;
  std::string file;
};

// Working-file stem for a sample identifier: every byte outside A-Z a-z 0-9 . _ -
// becomes '_', cut to kLtwPrefixMax bytes, so the name stays in the current directory.
constexpr size_t kLtwPrefixMax = 200;
std::string ltwSafePrefix(std::string_view sampleId);

// Creates `name` exclusively for writing (never truncating or following an existing
// file or link); returns the descriptor, or -1 with errno set.
int ltwCreateExclusive(const std::string& name);

// Creates prefix + NNN + ".tmp" (NNN from 100 to 999, drawn from rng, then every
// number in turn) exclusively. Returns the descriptor and sets `name`, or -1: errno is
// EEXIST when all 900 names are taken.
int ltwCreateNumbered(const std::string& prefix, std::mt19937& rng, std::string& name);

// The system's text for an errno value.
std::string ltwErrnoText(int err);

// Owns the names of one run: the output, output + ".tmp", output + ".intr" and the
// per-sample files, and the generator their numbers are drawn from. Whatever was made
// and not kept is removed on destruction.
class LtwWorkspace {
 public:
  LtwWorkspace(std::string output, std::uint32_t seed);
  ~LtwWorkspace();
  LtwWorkspace(const LtwWorkspace&) = delete;
  LtwWorkspace& operator=(const LtwWorkspace&) = delete;

  // Checks that the output can be written (without truncating it) and reserves the
  // ".tmp" and ".intr" names; prints an "ERROR: ..." line and returns false otherwise.
  bool prepare();

  const std::string& output() const { return output_; }
  const std::string& tmp() const { return tmp_; }
  const std::string& intr() const { return intr_; }
  std::mt19937& rng() { return rng_; }

  // Registers a per-sample file so that it is removed on every path.
  void addSampleFile(const std::string& name) { sampleFiles_.push_back(name); }
  const std::vector<std::string>& sampleFiles() const { return sampleFiles_; }

  // The output is about to be (re)written: on failure or a signal it is removed.
  void outputTouched();

  // Removes the per-sample files (in registration order).
  void removeSampleFiles();

  // Success: the output stays; the working files are removed.
  void keepOutput();

 private:
  std::string output_, tmp_, intr_;
  std::vector<std::string> sampleFiles_;
  std::mt19937 rng_;
  bool outputCreated_ = false, outputTouched_ = false, keepOutput_ = false;
  bool tmpReserved_ = false, intrReserved_ = false;
};

// Ends the unfinished console line (step line or progress bar), then prints the
// error line.
void ltwFailLine(const std::string& message);

}  // namespace tavix
