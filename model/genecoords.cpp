/*
 * Splits the text after a gene identifier into exactly three tab-separated fields and leaves any
 * numeric checks to callers.
 */
#include "model/genecoords.h"

#include "util/fields.h"

namespace tavix {

bool cutGeneCoordinates(std::string_view rest, std::string_view& chr, std::string_view& start,
                        std::string_view& end) {
  end = rest;
  return cutField(end, chr) && cutField(end, start) && end.find('\t') == std::string_view::npos;
}

}  // namespace tavix
