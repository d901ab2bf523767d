/** @file FreeSlots.h  Lowest-first pool of free table slots (a bit set checked lazily on every pop). */
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

/// Free slot numbers of one table. Slots may be pushed more than once (the pool holds each once); pop
/// skips and drops any that are no longer free or beyond the table. The slots are bits of words, with one
/// bit per non-empty word above them, so that the lowest slot is found without ordering the pool.
class FreeSlots {
 public:
  void clear() {
    m_bits.clear();
    m_words.clear();
    m_negative.clear();
  }
  void push(int32_t n) {
    if (n < 0) {
      m_negative.push_back(n);
      std::push_heap(m_negative.begin(), m_negative.end(), std::greater<int32_t>());
      return;
    }
    const size_t w = static_cast<size_t>(n) >> 6;
    if (w >= m_bits.size()) {
      m_bits.resize(w + 1, 0);
      m_words.resize((w >> 6) + 1, 0);
    }
    m_bits[w] |= uint64_t{1} << (n & 63);
    m_words[w >> 6] |= uint64_t{1} << (w & 63);
  }
  /// Lowest slot for which isFree(n) holds, removed from the pool with every lower one; −1 when none.
  template <class F>
  int32_t pop(F isFree) {
    // Negative numbers (no table hands them out) come before every other, as a heap kept them.
    while (!m_negative.empty()) {
      std::pop_heap(m_negative.begin(), m_negative.end(), std::greater<int32_t>());
      const int32_t n = m_negative.back();
      m_negative.pop_back();
      if (!isFree(n)) continue;
      while (!m_negative.empty() && m_negative.front() == n) {
        std::pop_heap(m_negative.begin(), m_negative.end(), std::greater<int32_t>());
        m_negative.pop_back();
      }
      return n;
    }
    for (size_t a = 0; a < m_words.size(); a++)
      while (m_words[a] != 0) {
        const size_t w = a * 64 + static_cast<size_t>(std::countr_zero(m_words[a]));
        while (m_bits[w] != 0) {
          const int32_t n = static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(m_bits[w])));
          m_bits[w] &= m_bits[w] - 1;
          if (isFree(n)) {
            if (m_bits[w] == 0) m_words[a] &= ~(uint64_t{1} << (w & 63));
            return n;
          }
        }
        m_words[a] &= ~(uint64_t{1} << (w & 63));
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
  std::vector<uint64_t> m_bits;   ///< slot n: bit n % 64 of word n / 64
  std::vector<uint64_t> m_words;  ///< word w of m_bits non-empty: bit w % 64 of entry w / 64
  std::vector<int32_t> m_negative;  ///< negative numbers pushed, a min-heap
};
