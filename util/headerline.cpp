/*
 * Reads the first line of a table as its header, printing an open or no-header error on a new
 * line.
 */
#include "util/headerline.h"

#include "util/console.h"
#include "util/fields.h"
#include "util/inputerror.h"

namespace tavix {

bool readHeaderLine(LineReader& in, std::string_view& header) {
  if (reportOpenFailure(in)) return false;
  if (!in.next(header)) {
    consoleBreakLine(readInputError(in.path(), "no header line"));
    return false;
  }
  header = dropCR(header);
  return true;
}

}  // namespace tavix
