// Calls into OpenBLAS under a memory limit. Every call running at one time takes a work
// buffer of its own (128 MiB of address space) that the library allocates on first need
// and keeps for later calls; when that allocation fails, the library retries forever.
// So a call starts only when a kept buffer is free or a new one fits: otherwise it
// waits for a running call to end, and with none running it throws std::bad_alloc.
#pragma once

#include <cstddef>

namespace tavix {

// Address space of one OpenBLAS work buffer (BUFFER_SIZE of Debian's x86-64 build)
// and the room left beside it for the allocations of the other threads.
constexpr size_t kBlasBufferBytes = size_t{128} << 20;
constexpr size_t kBlasHeadroomBytes = size_t{16} << 20;

// Held around every BLAS or LAPACK call.
class BlasCall {
 public:
  BlasCall();
  ~BlasCall();
  BlasCall(const BlasCall&) = delete;
  BlasCall& operator=(const BlasCall&) = delete;
};

// Buffers the library holds so far, for tests.
size_t blasBuffersKept();

}  // namespace tavix
