/** @file Money.h  Money arithmetic that holds at the ends of the 64-bit range instead of wrapping. */
#pragma once

#include <cstdint>

/// Amounts of money (and the cost-unit counters) are signed 64-bit values within ±MAX. Sums, differences
/// and products that would leave that range stay at its end; results inside it are exact, so every amount
/// that fits comes out as plain 64-bit arithmetic gives it.
namespace money {

/// The largest amount; −MAX is the smallest, so that every amount can be negated.
constexpr int64_t MAX = INT64_MAX;

/// v held within ±MAX.
constexpr int64_t clamp(__int128 v) { return v > MAX ? MAX : v < -MAX ? -MAX : static_cast<int64_t>(v); }
/// Whether v is an amount (not below −MAX).
constexpr bool isAmount(int64_t v) { return v >= -MAX; }
constexpr int64_t add(int64_t a, int64_t b) { return clamp(static_cast<__int128>(a) + b); }
constexpr int64_t sub(int64_t a, int64_t b) { return clamp(static_cast<__int128>(a) - b); }
constexpr int64_t mul(int64_t a, int64_t b) { return clamp(static_cast<__int128>(a) * b); }
constexpr int64_t neg(int64_t a) { return clamp(-static_cast<__int128>(a)); }
/// a × b / c (c ≠ 0), truncated towards zero, with the product taken in 128 bits.
constexpr int64_t mulDiv(int64_t a, int64_t b, int64_t c) { return clamp(static_cast<__int128>(a) * b / c); }
/// a += b, held within ±MAX.
inline void addTo(int64_t& a, int64_t b) { a = add(a, b); }

/// A 32-bit counter (passengers of a month, development points) plus v, held at the ends of the 32-bit
/// range.
constexpr int32_t add32(int32_t a, int64_t v) {
  const int64_t r = static_cast<int64_t>(a) + (v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
  return static_cast<int32_t>(r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : r);
}

}  // namespace money
