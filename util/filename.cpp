#include "util/filename.h"

#include <fstream>
#include <string_view>

namespace tavix {

bool fextch(const std::string& name, const std::string& ext) {
  std::string_view v(name);
  // A compressed file keeps the extension of its contents in front of ".gz".
  if (v.size() > 3 && v.substr(v.size() - 3) == ".gz") v.remove_suffix(3);
  const size_t pos = v.rfind('.');
  if (pos == std::string_view::npos) return false;
  return v.substr(pos + 1) == ext;
}

bool fileExists(const std::string& name) {
  std::ifstream in(name.c_str());
  return in.is_open();
}

}  // namespace tavix
