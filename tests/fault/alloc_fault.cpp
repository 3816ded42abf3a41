// Allocation-failure injection, linked only into the test copy of the program
// (Tavix_allocfault), never into Tavix. TAVIX_FAIL_ALLOC=N makes the N-th call of
// operator new throw std::bad_alloc once; TAVIX_COUNT_ALLOC=1 prints the number of calls
// to standard error at exit, so that a test can choose N over the whole run.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> calls{0};

long long failAt() {
  static const long long n = [] {
    const char* v = std::getenv("TAVIX_FAIL_ALLOC");
    return v ? std::atoll(v) : 0LL;
  }();
  return n;
}

void reportCount() { std::fprintf(stderr, "allocations %lld\n", calls.load()); }

const bool counting = [] {
  if (std::getenv("TAVIX_COUNT_ALLOC")) std::atexit(reportCount);
  return true;
}();

void* allocate(std::size_t size, std::size_t align, bool nothrow) {
  const long long n = ++calls;
  void* p = nullptr;
  if (n != failAt()) {
    if (size == 0) size = 1;
    p = align ? std::aligned_alloc(align, (size + align - 1) / align * align) : std::malloc(size);
  }
  if (!p && !nothrow) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n, 0, false); }
void* operator new[](std::size_t n) { return allocate(n, 0, false); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0, true); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0, true); }
void* operator new(std::size_t n, std::align_val_t a) {
  return allocate(n, static_cast<std::size_t>(a), false);
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocate(n, static_cast<std::size_t>(a), false);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
