/** @file Integer.cpp  Decimal parsing of byte strings. */
#include "base/Integer.h"

/// Parses the leading decimal number of s; 0 without digits.
int32_t Integer::parseInt(const J_String& s) {
  const ByteArray& a = s.getBytes();
  int n = s.byteCount();
  int i = 0;
  while (i < n && (a[i] == ' ' || (a[i] >= '\t' && a[i] <= '\r'))) i++;
  bool neg = false;
  if (i < n && (a[i] == '-' || a[i] == '+')) neg = a[i++] == '-';
  uint32_t v = 0;
  for (; i < n && a[i] >= '0' && a[i] <= '9'; i++) v = v * 10u + static_cast<uint32_t>(a[i] - '0');
  return static_cast<int32_t>(neg ? 0u - v : v);
}
