// The flat key → slots index against a plain map, through random inserts and erases with many collisions.
#include "railway/MultiIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

// Applies the same random steps to a MultiIndex and to a map of ordered sets, and compares every
// key used so far at each 97th step. Few keys and values make repeated inserts and erases of
// absent pairs common.
TEST(MultiIndex, FollowsAPlainMap) {
  MultiIndex idx;
  std::map<uint32_t, std::set<int32_t>> ref;
  std::mt19937 rng(7);
  for (int step = 0; step < 20000; step++) {
    uint32_t key = rng() % 300;
    int32_t v = static_cast<int32_t>(rng() % 5);
    if (rng() % 3 == 0) {
      idx.erase(key, v);
      // Leaves an empty set behind, so keys without slots are compared too.
      ref[key].erase(v);
    } else {
      idx.insert(key, v);
      ref[key].insert(v);
    }
    if (step % 97 == 0) {
      for (const auto& [k, vs] : ref) {
        MultiIndex::Span s = idx.get(k);
        ASSERT_EQ(std::vector<int32_t>(s.begin(), s.end()), std::vector<int32_t>(vs.begin(), vs.end())) << k;
        ASSERT_EQ(idx.first(k), vs.empty() ? -1 : *vs.begin());
      }
    }
  }
  idx.clear();
  EXPECT_TRUE(idx.get(3).empty());
  EXPECT_EQ(idx.first(3), -1);
}
