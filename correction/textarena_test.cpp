#include "correction/textarena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace tavix {

// Tiny blocks put texts across every kind of boundary: exact fits, texts longer
// than a block, and empty texts.
TEST(TextArena, TextsSurviveBlockBoundariesInOrder) {
  for (size_t block : {1, 7, 16, 64}) {
    TextArena arena(block);
    std::mt19937_64 rng(block);
    std::vector<std::string> texts;
    std::vector<uint64_t> handles;
    for (int i = 0; i < 2000; ++i) {
      std::string t(rng() % 40, 'a');
      for (char& c : t) c = static_cast<char>('a' + rng() % 26);
      if (rng() % 7 == 0) t += '\t';
      uint64_t h;
      char* at = arena.allocate(t.size() + 1, h);
      std::memcpy(at, t.data(), t.size());
      at[t.size()] = '\n';
      if (!handles.empty()) { ASSERT_GT(h, handles.back()); }
      texts.push_back(t);
      handles.push_back(h);
    }
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(arena.text(handles[i]), texts[i]) << i;
  }
}

}  // namespace tavix
