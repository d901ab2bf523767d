// The pool of free slots against a plain min-heap that pops lazily, over random runs of a table whose
// slots are taken and freed, pushed twice, cut off the end or pushed without being free.
#include "railway/FreeSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

/// The heap the pool answers like: slots may be pushed more than once; a pop drops every entry below the
/// slot it returns that is not free, and the copies of that slot.
struct HeapPool {
  std::vector<int32_t> heap;
  void push(int32_t n) {
    heap.push_back(n);
    std::push_heap(heap.begin(), heap.end(), std::greater<int32_t>());
  }
  template <class F>
  int32_t pop(F isFree) {
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<int32_t>());
      const int32_t n = heap.back();
      heap.pop_back();
      if (!isFree(n)) continue;
      while (!heap.empty() && heap.front() == n) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<int32_t>());
        heap.pop_back();
      }
      return n;
    }
    return -1;
  }
};

TEST(FreeSlots, PopsAsALazyMinHeap) {
  struct Case {
    int32_t slots;  // the table's largest size
    int32_t low;    // lowest number pushed (below 0: numbers no table hands out)
  } cases[] = {{5, 0}, {70, 0}, {5000, 0}, {300, -3}};
  for (const Case& c : cases) {
    std::mt19937 rng(static_cast<uint32_t>(c.slots));
    FreeSlots pool;
    HeapPool ref;
    std::vector<uint8_t> used(static_cast<size_t>(c.slots), 0);
    int32_t size = c.slots / 2;
    auto isFree = [&](int32_t n) { return n < size && (n < 0 || !used[static_cast<size_t>(n)]); };
    for (int step = 0; step < 40000; step++) {
      switch (rng() % 6) {
        case 0:
        case 1: {  // take the lowest free slot
          const int32_t a = pool.pop(isFree), b = ref.pop(isFree);
          ASSERT_EQ(a, b) << "slots " << c.slots << " step " << step;
          if (a >= 0) used[static_cast<size_t>(a)] = 1;
          break;
        }
        case 2:
        case 3: {  // free a slot (now and then twice, or one that is not free)
          const int32_t n = c.low + static_cast<int32_t>(rng() % static_cast<uint32_t>(size - c.low));
          if (n >= 0 && rng() % 4 != 0) used[static_cast<size_t>(n)] = 0;
          pool.push(n);
          ref.push(n);
          if (rng() % 5 == 0) pool.push(n), ref.push(n);
          break;
        }
        case 4:  // the table grows or is cut
          size = std::max<int32_t>(1, static_cast<int32_t>(rng() % static_cast<uint32_t>(c.slots)));
          break;
        default:
          if (rng() % 500 == 0) {
            pool.clear();
            ref.heap.clear();
          }
      }
    }
    // What is left comes out in the same order.
    size = c.slots;
    std::fill(used.begin(), used.end(), 0);
    for (int32_t a = 0; a >= 0;) {
      a = pool.pop(isFree);
      ASSERT_EQ(a, ref.pop(isFree));
    }
  }
}

}  // namespace
