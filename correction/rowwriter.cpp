/*
 * Each row starts with its own line feed, so output written before it, such as a header, needs no
 * trailing one.
 */
#include "correction/rowwriter.h"

#include "util/fmtnum.h"

namespace tavix {

void appendCorrectedRow(std::string& out, std::string_view tag, double p, double q) {
  out += '\n';
  out.append(tag);
  out += '\t';
  appendDouble(out, p);
  out += '\t';
  appendDouble(out, q);
}

void appendUntestedRow(std::string& out, std::string_view tag, std::string_view field) {
  out += '\n';
  out.append(tag);
  out += '\t';
  out.append(field);
  out.append("\tNA");
}

}  // namespace tavix
