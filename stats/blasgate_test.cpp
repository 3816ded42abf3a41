#include "stats/blasgate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" int openblas_get_parallel(void);

namespace tavix {

TEST(BlasGate, TheLinkedOpenBlasIsTheSingleThreadedBuild) {
  // 0: sequential build; a threaded one starts its own threads when loaded.
  EXPECT_EQ(openblas_get_parallel(), 0);
}

TEST(BlasGate, CallsSideBySideNeverCountMoreBuffersThanCalls) {
  const size_t before = blasBuffersKept();
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t)
    pool.emplace_back([] {
      for (int i = 0; i < 200; ++i) const BlasCall call;
    });
  for (std::thread& t : pool) t.join();
  EXPECT_GE(blasBuffersKept(), 1u);
  EXPECT_LE(blasBuffersKept(), std::max<size_t>(before, 4));
}

TEST(BlasGate, NoRoomForABufferIsBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
#else
  if (std::getenv("TAVIX_BLASGATE_CHILD")) {
    // A fresh process that holds no buffer yet; no new mapping fits once the limit is
    // below what is mapped already.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_AS, &none);
    int status = 1;
    try {
      const BlasCall call;
    } catch (const std::bad_alloc&) { status = 0; }
    _exit(status);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TAVIX_BLASGATE_CHILD", "1", 1);
    execl("/proc/self/exe", "tavix_tests", "--gtest_filter=BlasGate.NoRoomForABufferIsBadAlloc",
          static_cast<char*>(nullptr));
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace tavix
