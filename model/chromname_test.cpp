/*
 * Checks that internChromosome keeps one copy per name: the same text gives the same address,
 * whether it comes from a literal, a std::string or four threads at once.
 */
#include "model/chromname.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tavix {

TEST(ChromName, OneCopyPerNameAcrossThreads) {
  EXPECT_EQ(&internChromosome("1"), &internChromosome(std::string("1")));
  EXPECT_NE(&internChromosome("1"), &internChromosome("2"));
  EXPECT_EQ(internChromosome("chrX"), "chrX");
  EXPECT_EQ(internChromosome(""), "");
  std::vector<const std::string*> seen(4);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&seen, t] {
      // The name changes on every call (0 to 6 in turn), so the thread's cached last name never
      // matches and each call takes the lock.
      for (int i = 0; i < 1000; ++i) internChromosome(std::to_string(i % 7));
      seen[t] = &internChromosome("3");
    });
  for (std::thread& w : workers) w.join();
  for (const std::string* p : seen) EXPECT_EQ(p, &internChromosome("3"));
}

}  // namespace tavix
