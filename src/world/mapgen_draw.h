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


/// Draws of ranges n ≥ 2047 only, on a DrawState: each such draw leaves the count above 2047, so the next
/// one reduces it modulo 2047 and advances the type. The remainder is carried from draw to draw instead
/// of being divided out. Any state will do to start from (a draw from a count of 2047 or less, or from a
/// type outside 0 … 4095, is an ordinary one); after the state is changed elsewhere, sync() takes it up.
class WideDraws {
 public:
  explicit WideDraws(DrawState& g) : m_g(g) { sync(); }
  void sync() { m_rem = m_g.count > 2047 && m_g.type >= 0 && m_g.type <= 4095 ? m_g.count % 2047 : -1; }
  int draw(const Divisor& n) {
    if (m_rem < 0) {
      int v = mapgenDraw(m_g, n);
      sync();
      return v;
    }
    // The type goes from 0 … 4094 up by one, and from 4095 to 4096 % 4095 = 1.
    m_g.type = m_g.type < 4095 ? m_g.type + 1 : 1;
    const int32_t d = m_rem + 1;
    const int32_t v = g_countDivisors[d].quotient(1561650090 - m_g.type);
    m_g.count = d + n.value();
    // (d + n) % 2047 without a division: d + n = m_rem + (1 + n), both parts below 2047 once reduced.
    m_rem += (1 + n.value()) % 2047;
    if (m_rem >= 2047) m_rem -= 2047;
    return n.remainder(v);
  }

 private:
  DrawState& m_g;
  int32_t m_rem = -1;
};
