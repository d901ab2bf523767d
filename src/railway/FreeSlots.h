/** @file FreeSlots.h  Lowest-first pool of free table slots (a min-heap checked lazily on every pop). */
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

/// Free slot numbers of one table. Slots may be pushed more than once; pop skips any that are no
/// longer free or beyond the table.
class FreeSlots {
 public:
  void clear() { m_heap.clear(); }
  void push(int32_t n) {
    m_heap.push_back(n);
    std::push_heap(m_heap.begin(), m_heap.end(), std::greater<int32_t>());
  }
  /// Lowest slot for which isFree(n) holds, removed from the pool; −1 when none.
  template <class F>
  int32_t pop(F isFree) {
    while (!m_heap.empty()) {
      std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<int32_t>());
      int32_t n = m_heap.back();
      m_heap.pop_back();
      if (isFree(n)) {
        while (!m_heap.empty() && m_heap.front() == n) {
          std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<int32_t>());
          m_heap.pop_back();
        }
        return n;
      }
    }
    return -1;
  }
  /// As pop; when no slot is free, grow() adds slots (false: the table is full, −1) and the pool is
  /// asked again.
  template <class F, class G>
  int32_t popOrGrow(F isFree, G grow) {
    int32_t n = pop(isFree);
    if (n >= 0 || !grow()) return n;
    return pop(isFree);
  }
  /// The pool becomes the slots below n for which isFree(i) holds.
  template <class F>
  void refill(int32_t n, F isFree) {
    clear();
    for (int32_t i = 0; i < n; i++)
      if (isFree(i)) push(i);
  }

 private:
  std::vector<int32_t> m_heap;
};
