/** @file Integer.h  Decimal parsing of byte strings. */
#pragma once

#include <cstdint>

#include "base/J_String.h"

/// Integer helpers.
class Integer {
 public:
  /// Decimal value of the leading part of s: optional white space and sign, then digits up to the first
  /// other character; 0 when there are no digits. Values beyond 32 bits wrap around.
  static int32_t parseInt(const J_String& s);
  /// The largest 32-bit value (marks an absent direction arrow).
  static constexpr int32_t MAX_VALUE = 0x7FFFFFFF;
  static constexpr int32_t MIN_VALUE = -0x7FFFFFFF - 1;
};
