/** @file numbers_interim.cpp  Digit counting and money text used by the accounts (interim until the number helpers
 * land). */
#include "shell/MainCanvas.h"

/// Returns the number of decimal digits of |n|: 1 below 10 … 11 below 10^11, else 12.
int MainCanvas::getKeta(int64_t n) {
  uint64_t a = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t lim = 10;
  for (int k = 1; k < 12; k++, lim *= 10)
    if (a < lim) return k;
  return 12;
}

/// Returns the money text of n right-aligned in p characters (no fill for p = 0).
J_String MainCanvas::LongToFundString(int64_t n, int p) {
  int d = getKeta(n);
  int w = d + (d - 1) / 3;
  if (n < 0) p--;
  J_String s;
  for (int i = w; i < p; i++) s += ' ';
  uint64_t a = static_cast<uint64_t>(n);
  if (n < 0) {
    s += '-';
    a = 0 - a;
  }
  std::string digits = std::to_string(a);
  int len = static_cast<int>(digits.size());
  for (int i = 0; i < len; i++) {
    s += digits[i];
    int rest = len - 1 - i;
    if (rest > 0 && rest % 3 == 0) s += ',';
  }
  return s;
}
