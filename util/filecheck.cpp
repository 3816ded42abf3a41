/*
 * Collects a chain of file-name and option checks and keeps only the first failure, as an indented
 * line in failure_. Later checks either return early or reach fail, which writes only while
 * failure_ is empty, so the first failure is never overwritten. passed() is called at the end of
 * the chain to print the common message and that line.
 */
#include "util/filecheck.h"

#include <filesystem>
#include <system_error>

#include "util/console.h"
#include "util/filename.h"
#include "util/fmtnum.h"

namespace tavix {

void FileCheck::fail(const std::string& name, const std::string& reason) {
  // An empty name is shown as '', so the line still names something: "  '': no output file name".
  if (failure_.empty()) failure_ = "  " + (name.empty() ? "''" : name) + ": " + reason;
}

bool FileCheck::extensionFails(const std::string& name,
                               std::initializer_list<const char*> extensions) {
  // With no extensions given, any name is accepted.
  if (extensions.size() == 0) return false;
  std::string wanted;
  size_t k = 0;
  for (const char* e : extensions) {
    if (fextch(name, e)) return false;
    // Joins the wanted list as "A, B or C": ", " before each later extension, " or " before the
    // last. {"res","lres","cres"} gives ".res, .lres or .cres". A match returns before the list is
    // finished.
    if (k > 0) wanted += k + 1 == extensions.size() ? " or " : ", ";
    wanted += '.';
    wanted += e;
    ++k;
  }
  fail(name, "the name must end in " + wanted);
  return true;
}

FileCheck& FileCheck::input(const std::string& name,
                            std::initializer_list<const char*> extensions) {
  if (!failure_.empty()) return *this;
  // std::filesystem::exists separates a file that is there but does not open from one that is
  // absent; the error_code overload keeps it from throwing.
  if (!fileExists(name)) {
    std::error_code ec;
    fail(name, std::filesystem::exists(name, ec) ? "cannot be read" : "no such file");
    return *this;
  }
  // Extensions are checked only for a file that opened, so a missing file is reported as missing,
  // not as misnamed.
  extensionFails(name, extensions);
  return *this;
}

FileCheck& FileCheck::optionalInput(const std::string& name,
                                    std::initializer_list<const char*> extensions) {
  return name.empty() ? *this : input(name, extensions);
}

FileCheck& FileCheck::output(const std::string& name,
                             std::initializer_list<const char*> extensions) {
  if (!failure_.empty()) return *this;
  if (name.empty()) fail(name, "no output file name");
  else extensionFails(name, extensions);
  return *this;
}

FileCheck& FileCheck::optionalOutput(const std::string& name,
                                     std::initializer_list<const char*> extensions) {
  return name.empty() ? *this : output(name, extensions);
}

FileCheck& FileCheck::value(bool holds, const std::string& option, double v,
                            const std::string& reason) {
  if (holds) return *this;
  std::string shown = option + ' ';
  // The value is written as a stream would write it, so 1.5 shows as "-cutoff 1.5".
  appendDouble(shown, v);
  fail(shown, reason);
  return *this;
}

bool FileCheck::passed() const {
  if (failure_.empty()) return true;
  printFileCheckError();
  consoleLine(failure_);
  return false;
}

}  // namespace tavix
