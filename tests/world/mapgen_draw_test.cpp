/** @file mapgen_draw_test.cpp  The inline draws of map generation against RND_get, state by state. */
#include "world/mapgen_draw.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MapgenDraw, DivisorQuotientsAreExact) {
  // Every count RND_get divides by, over the numerators it can divide and the ends of the range.
  for (int d = 1; d <= COUNT_DIVISORS; d++) {
    const Divisor& q = g_countDivisors[d];
    for (int32_t a = 1561650090 - 4095; a <= 1561650090 + 4094; a++) ASSERT_EQ(q.quotient(a), a / d) << a << "/" << d;
    for (int32_t a : {0, 1, d - 1, d, INT32_MAX - 1, INT32_MAX}) ASSERT_EQ(q.quotient(a), a / d) << a << "/" << d;
  }
  for (int n : {1, 2, 3, 120, 255, 256, 2047, 4096, 5000, 8192, 65536}) {
    Divisor r(n);
    for (int32_t a : {0, 1, n - 1, n, n + 1, 380000, 1561650090, INT32_MAX})
      ASSERT_EQ(r.remainder(a), a % n) << a << "%" << n;
  }
}

TEST(MapgenDraw, DrawsRepeatRndGetFromEveryState) {
  auto mc = std::make_unique<MainCanvas>();
  const int ranges[] = {1, 3, 120, 2047, 8192};
  for (int n : ranges) {
    const Divisor dn(n);
    for (int32_t type = -2; type <= 4097; type++) {
      for (int32_t count = -1; count <= 2050 + n; count += 13) {
        mc->RND_type = type;
        mc->RND_count = count;
        DrawState g(*mc);
        int v = mapgenDraw(g, dn);
        int want = mc->RND_get(n);
        ASSERT_EQ(v, want) << type << "," << count << " n " << n;
        ASSERT_EQ(g.type, mc->RND_type);
        ASSERT_EQ(g.count, mc->RND_count);
      }
    }
  }
}

TEST(MapgenDraw, WideDrawsRepeatRndGetOverLongRuns) {
  // Alternating ranges as the filling-up draws rows and columns, from states inside and outside the
  // steady one, and picked up again after draws made elsewhere.
  auto mc = std::make_unique<MainCanvas>();
  struct Case {
    int rows, cols;
    int32_t type, count;
  } cases[] = {{8192, 8192, 1, 0},    {2048, 4096, 4095, 3000}, {2047, 2047, -7, -3},
               {8192, 2500, 0, 2047}, {4096, 4096, 4096, 1},    {2600, 8000, 123, 99999}};
  for (const Case& c : cases) {
    const Divisor rows(c.rows), cols(c.cols);
    mc->RND_type = c.type;
    mc->RND_count = c.count;
    DrawState g(*mc);
    WideDraws wd(g);
    int32_t type = c.type, count = c.count;
    for (int i = 0; i < 200000; i++) {
      int y = wd.draw(rows), x = wd.draw(cols);
      mc->RND_type = type;
      mc->RND_count = count;
      ASSERT_EQ(y, mc->RND_get(c.rows)) << i;
      ASSERT_EQ(x, mc->RND_get(c.cols)) << i;
      ASSERT_EQ(g.type, mc->RND_type) << i;
      ASSERT_EQ(g.count, mc->RND_count) << i;
      if (i % 5000 == 4999) {
        // A small draw elsewhere leaves the count at 2047 or less for a while.
        mc->RND_get(3);
        g = DrawState(*mc);
        wd.sync();
      }
      type = g.type;
      count = g.count;
    }
  }
}

}  // namespace
