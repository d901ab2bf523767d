/** @file MultiIndex.h  A flat hash index from a 32-bit key to an ascending list of table slots. */
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

/// Key → ascending slot numbers. Most keys hold one slot, kept in the open-addressed table itself (one
/// probe sequence in one array); keys with several slots keep their list beside it.
class MultiIndex {
 public:
  /// The slots of one key; valid until the index changes.
  struct Span {
    const int32_t* p = nullptr;
    int n = 0;
    const int32_t* begin() const { return p; }
    const int32_t* end() const { return p + n; }
    bool empty() const { return n == 0; }
    int32_t front() const { return n > 0 ? p[0] : -1; }
    std::vector<int32_t> copy() const { return std::vector<int32_t>(p, p + n); }
  };

  /// Key of mesh cell (my, mx): my << 16 | mx.
  static uint32_t cellKey(int my, int mx) {
    return (static_cast<uint32_t>(my) << 16) | static_cast<uint32_t>(mx & 0xFFFF);
  }
  /// Inserts v into an ascending list once.
  static void insertSorted(std::vector<int32_t>& a, int32_t v) {
    auto it = std::lower_bound(a.begin(), a.end(), v);
    if (it == a.end() || *it != v) a.insert(it, v);
  }
  /// Removes v from an ascending list.
  static void eraseSorted(std::vector<int32_t>& a, int32_t v) {
    auto it = std::lower_bound(a.begin(), a.end(), v);
    if (it != a.end() && *it == v) a.erase(it);
  }

  void clear() {
    m_slots.clear();
    m_size = 0;
    m_many.clear();
  }

  Span get(uint32_t key) const {
    const Slot* s = find(key);
    if (!s) return {};
    if (!(s->value & MANY)) return {&s->value, 1};
    auto it = m_many.find(key);
    return it == m_many.end() ? Span{} : Span{it->second.data(), static_cast<int>(it->second.size())};
  }

  /// The lowest slot of a key, −1 none: one probe sequence, also for keys with several slots.
  int32_t first(uint32_t key) const {
    const Slot* s = find(key);
    return s ? (s->value & ~MANY) : -1;
  }

  /// Adds v (below 2^30) to the key's slots.
  void insert(uint32_t key, int32_t v) {
    if ((m_size + 1) * 2 > m_slots.size()) grow();
    size_t i = home(key);
    for (;; i = (i + 1) & mask()) {
      Slot& s = m_slots[i];
      if (s.key == EMPTY) {
        s.key = key;
        s.value = v;
        m_size++;
        return;
      }
      if (s.key != key) continue;
      if (!(s.value & MANY)) {
        if (s.value == v) return;
        m_many[key] = s.value < v ? std::vector<int32_t>{s.value, v} : std::vector<int32_t>{v, s.value};
      } else {
        insertSorted(m_many[key], v);
      }
      s.value = m_many[key].front() | MANY;
      return;
    }
  }

  void erase(uint32_t key, int32_t v) {
    if (m_slots.empty()) return;
    for (size_t i = home(key);; i = (i + 1) & mask()) {
      Slot& s = m_slots[i];
      if (s.key == EMPTY) return;
      if (s.key != key) continue;
      if (!(s.value & MANY)) {
        if (s.value == v) removeAt(i);
        return;
      }
      std::vector<int32_t>& a = m_many[key];
      eraseSorted(a, v);
      if (a.size() == 1) {
        s.value = a[0];
        m_many.erase(key);
      } else {
        s.value = a.front() | MANY;
      }
      return;
    }
  }

 private:
  static constexpr uint32_t EMPTY = 0xFFFFFFFFu;
  /// Flag of a slot value: the key has several slots (listed in m_many); the value keeps the lowest.
  static constexpr int32_t MANY = 0x40000000;
  struct Slot {
    uint32_t key = EMPTY;
    int32_t value = -1;
  };
  std::vector<Slot> m_slots;
  size_t m_size = 0;
  std::unordered_map<uint32_t, std::vector<int32_t>> m_many;

  int m_shift = 31;

  size_t mask() const { return m_slots.size() - 1; }

  const Slot* find(uint32_t key) const {
    if (m_slots.empty()) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & mask()) {
      const Slot& s = m_slots[i];
      if (s.key == EMPTY) return nullptr;
      if (s.key == key) return &s;
    }
  }
  /// Keys are scrambled in groups of eight: the eight neighbours of a group (cells of one row, segment
  /// numbers) share a cache line of slots, and groups spread over the table.
  size_t home(uint32_t key) const {
    uint32_t g = (key >> 3) * 0x9E3779B1u;
    return ((static_cast<size_t>(g >> m_shift) << 3) | (key & 7u)) & mask();
  }

  void grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    // g >> m_shift keeps log2(size) − 3 bits: the group part of the slot number.
    m_shift = 35;
    for (size_t n = m_slots.size(); n > 1; n >>= 1) m_shift--;
    for (const Slot& s : old) {
      if (s.key == EMPTY) continue;
      size_t i = home(s.key);
      while (m_slots[i].key != EMPTY) i = (i + 1) & mask();
      m_slots[i] = s;
    }
  }

  /// Linear-probing removal: later entries of the run move back into the gap.
  void removeAt(size_t i) {
    m_slots[i] = Slot{};
    m_size--;
    for (size_t j = (i + 1) & mask(); m_slots[j].key != EMPTY; j = (j + 1) & mask()) {
      size_t h = home(m_slots[j].key);
      // Entry j may move to the gap i when its home does not lie cyclically in (i, j].
      bool stays = i <= j ? (h > i && h <= j) : (h > i || h <= j);
      if (stays) continue;
      m_slots[i] = m_slots[j];
      m_slots[j] = Slot{};
      i = j;
    }
  }
};
