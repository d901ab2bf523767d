/** @file KeyIndex.h  Open-addressed index from 64-bit keys to table entries, newest entry first. */
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

/// Table entries (numbers ≥ 0) by a 64-bit key, several entries per key allowed. A look-up answers the
/// entry filed most recently among those of its key that the caller accepts, as a chained multimap
/// walked from its newest element would. One flat array with linear probing: a look-up reads one run of
/// neighbouring slots instead of following nodes.
class KeyIndex {
 public:
  void clear() {
    m_slots.clear();
    m_size = 0;
    m_seq = 0;
    m_mask = 0;
    m_shift = 64;
  }
  size_t size() const { return m_size; }

  /// Files entry v under key (also when the key already has entries).
  void insert(uint64_t key, int32_t v) {
    if ((m_size + 1) * 2 > m_slots.size()) grow();
    if (m_seq == UINT32_MAX) renumber();
    place({key, v, ++m_seq});
    m_size++;
  }

  /// The newest entry of key for which accept(entry) holds; −1 none.
  template <class Accept>
  int32_t findNewest(uint64_t key, Accept accept) const {
    if (m_slots.empty()) return -1;
    int32_t best = -1;
    uint32_t bestSeq = 0;
    for (size_t i = home(key);; i = (i + 1) & m_mask) {
      const Slot& s = m_slots[i];
      if (s.v < 0) return best;
      if (s.key == key && s.seq > bestSeq && accept(s.v)) best = s.v, bestSeq = s.seq;
    }
  }
  /// The newest entry of key; −1 none.
  int32_t find(uint64_t key) const {
    return findNewest(key, [](int32_t) { return true; });
  }

  /// Starts fetching the first slot a look-up of key reads into the cache (no effect on any answer).
  void prefetch(uint64_t key) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[home(key)]);
  }

  /// Removes entry v of key; whether it was filed.
  bool erase(uint64_t key, int32_t v) {
    if (m_slots.empty()) return false;
    size_t i = home(key);
    for (;; i = (i + 1) & m_mask) {
      const Slot& s = m_slots[i];
      if (s.v < 0) return false;
      if (s.key == key && s.v == v) break;
    }
    // Backward shift: later slots of the run that may sit in the hole move into it.
    for (size_t j = (i + 1) & m_mask;; j = (j + 1) & m_mask) {
      const Slot& s = m_slots[j];
      if (s.v < 0) break;
      const size_t h = home(s.key);
      // s may move to i when its home does not lie cyclically in (i, j].
      if (((j - h) & m_mask) >= ((j - i) & m_mask)) {
        m_slots[i] = s;
        i = j;
      }
    }
    m_slots[i].v = -1;
    m_size--;
    return true;
  }

 private:
  struct Slot {
    uint64_t key;
    int32_t v;     ///< −1: empty
    uint32_t seq;  ///< order of filing, newest highest
  };
  /// Fibonacci hashing: the top bits of the product.
  size_t home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> m_shift); }
  void place(const Slot& s) {
    size_t i = home(s.key);
    while (m_slots[i].v >= 0) i = (i + 1) & m_mask;
    m_slots[i] = s;
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    const size_t n = std::max<size_t>(64, old.size() * 2);
    m_slots.assign(n, Slot{0, -1, 0});
    m_mask = n - 1;
    m_shift = 64 - std::countr_zero(n);
    for (const Slot& s : old)
      if (s.v >= 0) place(s);
  }
  /// The filing order as 1 .. size, so that the counter goes on.
  void renumber() {
    std::vector<Slot*> live;
    for (Slot& s : m_slots)
      if (s.v >= 0) live.push_back(&s);
    std::sort(live.begin(), live.end(), [](const Slot* a, const Slot* b) { return a->seq < b->seq; });
    m_seq = 0;
    for (Slot* s : live) s->seq = ++m_seq;
  }
  std::vector<Slot> m_slots;
  size_t m_size = 0, m_mask = 0;
  int m_shift = 64;
  uint32_t m_seq = 0;
};
