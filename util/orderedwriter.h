// Blocks of work computed on several threads and handed, in block order, to one
// consumer on the calling thread: the output of any thread count is that of one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tavix {

// Worker threads for a -threads value: 0 means every core, never fewer than 1.
int resolveThreads(int requested);

// Runs work(b, result) for b = 0 .. blocks - 1 and emit(b, result) in ascending b on the
// calling thread. At most maxInFlight results wait or are being computed at any time,
// which bounds memory. With one thread everything runs inline. The first exception of a
// worker or of emit stops the run and is rethrown here. Result is default-constructible;
// a slot's result is reused for later blocks, so work should overwrite it.
template <class Result, class Work, class Emit>
void runOrdered(size_t blocks, int threads, size_t maxInFlight, Work work, Emit emit) {
  if (threads <= 1 || blocks <= 1) {
    Result r;
    for (size_t b = 0; b < blocks; ++b) {
      work(b, r);
      emit(b, r);
    }
    return;
  }
  if (maxInFlight < static_cast<size_t>(threads)) maxInFlight = static_cast<size_t>(threads);
  std::vector<Result> slots(maxInFlight);
  std::vector<char> ready(maxInFlight, 0);
  std::mutex mu;
  std::condition_variable cv;
  size_t nextClaim = 0, emitted = 0;
  bool stop = false;
  std::exception_ptr failure;

  auto worker = [&] {
    for (;;) {
      size_t b;
      {
        std::unique_lock<std::mutex> lock(mu);
        cv.wait(lock,
                [&] { return stop || nextClaim >= blocks || nextClaim < emitted + maxInFlight; });
        if (stop || nextClaim >= blocks) return;
        b = nextClaim++;
      }
      try {
        work(b, slots[b % maxInFlight]);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mu);
        if (!failure) failure = std::current_exception();
        stop = true;
        cv.notify_all();
        return;
      }
      std::lock_guard<std::mutex> lock(mu);
      ready[b % maxInFlight] = 1;
      cv.notify_all();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(threads));
  try {
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  } catch (const std::system_error&) {
    // No room for another thread (a memory limit): the ones started do the work, and
    // the output is the same; without any, it is done here.
    if (pool.empty()) return runOrdered<Result>(blocks, 1, maxInFlight, work, emit);
  }

  while (emitted < blocks) {
    const size_t slot = emitted % maxInFlight;
    {
      std::unique_lock<std::mutex> lock(mu);
      cv.wait(lock, [&] { return stop || ready[slot]; });
      if (stop) break;
    }
    try {
      emit(emitted, slots[slot]);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mu);
      if (!failure) failure = std::current_exception();
      stop = true;
      cv.notify_all();
      break;
    }
    std::lock_guard<std::mutex> lock(mu);
    ready[slot] = 0;
    ++emitted;
    cv.notify_all();
  }
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tavix
