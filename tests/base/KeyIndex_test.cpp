// The open-addressed key index: the newest accepted entry of a key, removal by key and entry, and the
// same answers as a chained multimap walked from its newest element over long runs of filing and removal.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/KeyIndex.h"

namespace {

TEST(KeyIndex, NewestAcceptedEntryOfAKey) {
  KeyIndex ix;
  EXPECT_EQ(ix.find(7), -1);
  EXPECT_FALSE(ix.erase(7, 1));
  ix.insert(7, 3);
  ix.insert(9, 4);
  ix.insert(7, 1);
  ix.insert(7, 5);
  struct Case {
    uint64_t key;
    int32_t lowest;  // entries below it are not accepted
    int32_t found;
  } cases[] = {{7, 0, 5}, {7, 6, -1}, {9, 0, 4}, {8, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ix.findNewest(c.key, [&](int32_t v) { return v >= c.lowest; }), c.found) << c.key;
  // Newest first, not highest: 1 was filed after 3.
  EXPECT_EQ(ix.findNewest(7, [](int32_t v) { return v < 5; }), 1);
  EXPECT_TRUE(ix.erase(7, 5));
  EXPECT_FALSE(ix.erase(7, 5));
  EXPECT_EQ(ix.find(7), 1);
  EXPECT_TRUE(ix.erase(7, 1));
  EXPECT_EQ(ix.find(7), 3);
  EXPECT_EQ(ix.size(), 2u);
  ix.clear();
  EXPECT_EQ(ix.find(9), -1);
  EXPECT_EQ(ix.size(), 0u);
}

/// Every look-up of a long random run equals the first accepted element of the multimap's range, keys
/// crowded into few values (long runs of equal keys) or spread (runs of neighbouring slots).
TEST(KeyIndex, AnswersAsAMultimapWalkedFromItsNewestElement) {
  struct Case {
    uint64_t keys;   // distinct keys drawn
    uint64_t scale;  // key = draw × scale
  } cases[] = {{5, 1}, {40, 1ULL << 40}, {3000, 0x9E3779B97F4A7C15ULL}, {100000, 1}};
  for (const Case& c : cases) {
    std::mt19937_64 rng(c.keys);
    KeyIndex ix;
    std::unordered_multimap<uint64_t, int32_t> ref;
    std::vector<std::pair<uint64_t, int32_t>> filed;
    int32_t next = 0;
    for (int step = 0; step < 60000; step++) {
      const uint64_t key = (rng() % c.keys) * c.scale;
      switch (rng() % 4) {
        case 0:
        case 1:
          ix.insert(key, next);
          ref.emplace(key, next);
          filed.emplace_back(key, next++);
          break;
        case 2:
          if (!filed.empty()) {
            const size_t i = rng() % filed.size();
            const auto [k, v] = filed[i];
            ASSERT_TRUE(ix.erase(k, v));
            auto r = ref.equal_range(k);
            for (auto it = r.first; it != r.second; ++it)
              if (it->second == v) {
                ref.erase(it);
                break;
              }
            filed[i] = filed.back();
            filed.pop_back();
          }
          break;
        default: {
          const int32_t odd = static_cast<int32_t>(rng() % 2);
          auto accept = [odd](int32_t v) { return v % 2 == odd; };
          int32_t want = -1;
          auto r = ref.equal_range(key);
          for (auto it = r.first; it != r.second && want < 0; ++it)
            if (accept(it->second)) want = it->second;
          ASSERT_EQ(ix.findNewest(key, accept), want) << "keys " << c.keys << " step " << step;
        }
      }
    }
    EXPECT_EQ(ix.size(), ref.size());
  }
}

}  // namespace
