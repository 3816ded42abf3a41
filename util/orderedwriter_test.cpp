/*
 * Checks runOrdered: output order and content for several thread counts and in-flight limits, how
 * far workers may run ahead of a slow consumer, and exceptions from either side reaching the
 * caller. It also checks resolveThreads.
 */
#include "util/orderedwriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavix {

TEST(OrderedWriter, EveryThreadCountEmitsInBlockOrder) {
  for (int threads : {1, 2, 3, 8}) {
    for (size_t inFlight : {1, 2, 5}) {
      std::atomic<int> busy{0}, peak{0};
      std::vector<size_t> order;
      std::string text;
      runOrdered<std::string>(
          40, threads, inFlight,
          [&](size_t b, std::string& r) {
            const int now = ++busy;
            // Raises peak to now unless another thread already set it higher; on failure
            // compare_exchange_weak reloads p and the loop retries.
            for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {}
            // Uneven work, so that later blocks often finish first.
            std::this_thread::sleep_for(std::chrono::microseconds((b * 7919) % 300));
            // assign overwrites the slot's old text, since runOrdered reuses result slots for
            // later blocks.
            r.assign(1, '<');
            r += std::to_string(b);
            r += '>';
            --busy;
          },
          [&](size_t b, std::string& r) {
            order.push_back(b);
            text += r;
          });
      std::string want;
      for (size_t b = 0; b < 40; ++b) {
        want += '<';
        want += std::to_string(b);
        want += '>';
      }
      EXPECT_EQ(text, want) << threads << " threads";
      ASSERT_EQ(order.size(), 40u);
      // peak counts concurrent work calls, so a value above the thread count would mean extra
      // workers.
      EXPECT_LE(peak.load(), std::max(threads, 1)) << "never more workers than threads";
    }
  }
}

TEST(OrderedWriter, InFlightBound) {
  // A slow consumer: workers may run ahead by at most maxInFlight blocks.
  std::atomic<size_t> done{0};
  size_t emitted = 0, worstLead = 0;
  runOrdered<int>(
      60, 3, 4,
      [&](size_t, int& r) {
        r = 1;
        ++done;
      },
      [&](size_t, int&) {
        ++emitted;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        // done minus emitted is how many blocks are finished but not yet consumed; it must stay
        // within the in-flight limit of 4.
        worstLead = std::max(worstLead, done.load() - emitted);
      });
  EXPECT_EQ(emitted, 60u);
  EXPECT_LE(worstLead, 4u);
}

TEST(OrderedWriter, ExceptionsReachTheCaller) {
  for (int threads : {1, 2, 4}) {
    EXPECT_THROW(runOrdered<int>(
                     100, threads, 3,
                     [](size_t b, int&) {
                       // With one thread the inline path lets the throw pass straight through;
                       // otherwise it is caught and rethrown after the workers join.
                       if (b == 17) throw std::runtime_error("worker");
                     },
                     [](size_t, int&) {}),
                 std::runtime_error);
    EXPECT_THROW(runOrdered<int>(
                     100, threads, 3, [](size_t, int&) {},
                     [](size_t b, int&) {
                       if (b == 5) throw std::runtime_error("emit");
                     }),
                 std::runtime_error);
  }
}

TEST(OrderedWriter, ResolveThreads) {
  EXPECT_EQ(resolveThreads(3), 3);
  // 0 asks for every core, and the only portable check is at least 1.
  EXPECT_GE(resolveThreads(0), 1);
}

}  // namespace tavix
