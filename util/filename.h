// What a file name says before the file is opened: its extension, and whether it can
// be read.
#pragma once

#include <string>

namespace tavix {

// True when the text after the last '.' of name equals ext exactly; a final ".gz" is
// set aside first, so "x.exp.gz" carries "exp".
bool fextch(const std::string& name, const std::string& ext);

// True when the file can be opened for reading.
bool fileExists(const std::string& name);

}  // namespace tavix
