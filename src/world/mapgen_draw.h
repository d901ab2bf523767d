/** @file mapgen_draw.h  The game generator's draw inline, for the loops of map generation. */
#pragma once

#include <array>
#include <cstdint>

#include "shell/MainCanvas.h"

/// Division of a numerator in 0 … 2^31 − 1 by a fixed divisor in 1 … 2^16 as a multiplication and a
/// shift: with l = ⌈log2 d⌉ and m = ⌊2^(31 + l) / d⌋ + 1, ⌊a × m / 2^(31 + l)⌋ = ⌊a / d⌋ for every such a
/// (m × d exceeds 2^(31 + l) by at most d ≤ 2^l), and a × m stays below 2^64.
class Divisor {
 public:
  constexpr Divisor() = default;
  constexpr explicit Divisor(int d) : m_d(d) {
    int l = 0;
    while ((1 << l) < d) l++;
    m_shift = 31 + l;
    m_m = (uint64_t{1} << m_shift) / static_cast<uint64_t>(d) + 1;
  }
  constexpr int value() const { return m_d; }
  constexpr int32_t quotient(int32_t a) const {
    return static_cast<int32_t>((static_cast<uint64_t>(a) * m_m) >> m_shift);
  }
  constexpr int32_t remainder(int32_t a) const { return a - quotient(a) * m_d; }

 private:
  int m_d = 1;
  int m_shift = 31;
  uint64_t m_m = (uint64_t{1} << 31) + 1;
};

/// Divisors for every count RND_get divides by when it starts from a count in 0 … 2047.
constexpr int COUNT_DIVISORS = 2048;
inline const std::array<Divisor, COUNT_DIVISORS + 1> g_countDivisors = [] {
  std::array<Divisor, COUNT_DIVISORS + 1> a{};
  for (int d = 1; d <= COUNT_DIVISORS; d++) a[d] = Divisor(d);
  return a;
}();

/// A copy of the game generator's state (RND_type, RND_count), kept in registers by a drawing loop.
struct DrawState {
  int32_t type, count;
  explicit DrawState(const MainCanvas& mc) : type(mc.RND_type), count(mc.RND_count) {}
  void store(MainCanvas& mc) const {
    mc.RND_type = type;
    mc.RND_count = count;
  }
};

/// RND_get(n) on a copy of the game generator's state, inline for the loops of generation that draw
/// millions of times: the same steps and the same state after each draw, the divisions done by
/// multiplication. The range n is a Divisor made once for the loop.
inline int mapgenDraw(DrawState& g, const Divisor& n) {
  int32_t& type = g.type;
  int32_t& count = g.count;
  if (count < 1 || count > 2047) {
    count = count % 2047;
    type = static_cast<int32_t>(static_cast<uint32_t>(type) + 1u);
  }
  if (type < 0 || type > 4095) type = type % 4095;
  count = static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
  // type lies in −4094 … 4095 here, so the numerator is positive and below 2^31.
  const int32_t a = 1561650090 - type;
  const int32_t v = count >= 1 && count <= COUNT_DIVISORS ? g_countDivisors[count].quotient(a)
                                                          : a / (count != 0 ? count : 1);
  count = static_cast<int32_t>(static_cast<uint32_t>(count) + static_cast<uint32_t>(n.value()));
  return v >= 0 ? n.remainder(v) : v % n.value();
}

