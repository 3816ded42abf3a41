// The one failure boundary of a command: whatever goes wrong below it ends the command
// with status 1, its output removed, and never as a made-up result of a run that goes on.
#pragma once

#include <exception>
#include <stdexcept>

#include "util/console.h"
#include "util/error.h"

namespace tavix {

// A failure whose text is already on the console: a boundary ends the command without
// printing more.
class ReportedFailure : public std::runtime_error {
 public:
  ReportedFailure() : std::runtime_error("failure already reported") {}
};

// Runs body() and returns its status. An Error prints its ERROR line on a line of its
// own; any other exception prints "\nException: ..." (nothing more for a
// ReportedFailure); both give status 1. Outputs opened inside body are removed on the
// way out.
template <typename Body>
int failureBoundary(Body body) {
  try {
    return body();
  } catch (const Error& e) {
    printError(e);
    return kExitError;
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}

}  // namespace tavix
