#include "util/signalwatch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "util/console.h"
#include "util/error.h"
#include "util/ownedfiles.h"

namespace tavix {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};

// Whatever thread the signal lands on (a library may start threads before main), the
// handler only passes its number on: write() is safe in a handler, the rest is not.
void onSignal(int sig) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  (void)!::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

// An ordinary thread, so it may lock and flush; it never returns.
void* waitForSignal(void*) {
  unsigned char byte = 0;
  while (::read(pipeEnds[0], &byte, 1) != 1) {}
  const int sig = byte;
  removeAllOwnedFilesForExit();
  // Holding the stream's lock keeps every other thread's text out until the end.
  flockfile(stdout);
  fflush_unlocked(stdout);
  if (consoleLineOpen()) fputc_unlocked('\n', stdout);
  fputs_unlocked(signalStopLine(sig), stdout);
  fputc_unlocked('\n', stdout);
  fflush_unlocked(stdout);
  _exit(128 + sig);
}

}  // namespace

void watchTerminationSignals() {
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    started = pthread_create(&thread, &attr, waitForSignal, nullptr) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!started) return;  // the signals keep their default action
  struct sigaction sa = {};
  sa.sa_handler = onSignal;
  sa.sa_flags = SA_RESTART;
  sigfillset(&sa.sa_mask);
  for (int sig : kSignals) {
    // A signal ignored from the start (nohup, a background job) stays ignored.
    struct sigaction before = {};
    if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

const char* signalStopLine(int sig) {
  static constexpr ErrorLiteral kTerm("Stopped by signal SIGTERM (15).");
  static constexpr ErrorLiteral kInt("Stopped by signal SIGINT (2).");
  static constexpr ErrorLiteral kHup("Stopped by signal SIGHUP (1).");
  static constexpr ErrorLiteral kOther("Stopped by a signal.");
  switch (sig) {
    case SIGTERM:
      return kTerm.text;
    case SIGINT:
      return kInt.text;
    case SIGHUP:
      return kHup.text;
    default:
      return kOther.text;
  }
}

}  // namespace tavix
