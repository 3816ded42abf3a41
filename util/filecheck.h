// The checks of a command's file names (and of a few numeric options) before anything
// is opened. The first check that fails is reported under the common file-check
// message, with a line naming it and why: "  nofile.lmar: no such file".
#pragma once

#include <initializer_list>
#include <string>

namespace tavix {

class FileCheck {
 public:
  // An input that must exist and, when extensions are given, carry one of them.
  FileCheck& input(const std::string& name, std::initializer_list<const char*> extensions = {});
  // The same, checked only when the name is not empty.
  FileCheck& optionalInput(const std::string& name,
                           std::initializer_list<const char*> extensions = {});
  // An output name: not empty, and carrying one of the extensions when any is given.
  FileCheck& output(const std::string& name, std::initializer_list<const char*> extensions = {});
  // The same, checked only when the name is not empty.
  FileCheck& optionalOutput(const std::string& name,
                            std::initializer_list<const char*> extensions = {});
  // A condition on a numeric option: "  -cutoff 1.5: REASON" when it does not hold.
  FileCheck& value(bool holds, const std::string& option, double v, const std::string& reason);

  // True when every check passed; otherwise prints the message and the first failure.
  bool passed() const;

 private:
  void fail(const std::string& name, const std::string& reason);
  bool extensionFails(const std::string& name, std::initializer_list<const char*> extensions);

  std::string failure_;  // the line naming the first failure; empty while all pass
};

}  // namespace tavix
