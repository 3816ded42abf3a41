#include "stats/blasgate.h"

#include <condition_variable>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace tavix {

namespace {

std::mutex mu;
std::condition_variable freed;
size_t kept = 0;   // buffers the library allocated (it never gives them back)
size_t inUse = 0;  // calls running

// Whether a new buffer and the headroom fit in the address space now.
bool bufferFits() {
  const size_t bytes = kBlasBufferBytes + kBlasHeadroomBytes;
  void* p = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  ::munmap(p, bytes);
  return true;
}

}  // namespace

BlasCall::BlasCall() {
  std::unique_lock<std::mutex> lock(mu);
  for (;;) {
    // The library takes the first free buffer it holds, and allocates only when all of
    // them are in use.
    if (inUse < kept) break;
    if (bufferFits()) {
      ++kept;
      break;
    }
    if (inUse == 0) throw std::bad_alloc();
    freed.wait(lock);
  }
  ++inUse;
}

BlasCall::~BlasCall() {
  {
    std::lock_guard<std::mutex> lock(mu);
    --inUse;
  }
  freed.notify_one();
}

size_t blasBuffersKept() {
  std::lock_guard<std::mutex> lock(mu);
  return kept;
}

}  // namespace tavix
