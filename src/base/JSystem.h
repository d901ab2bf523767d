/** @file JSystem.h  Element copy between arrays of every element type the game uses. */
#pragma once

#include <cassert>
#include <vector>

#include "base/JArray.h"

/// System helpers.
class JSystem {
 public:
  /// Copies n elements of src from srcPos into dst from dstPos (overlapping ranges copy as if through a
  /// temporary). A range outside either array copies nothing.
  template <typename T>
  static void arraycopy(const JArray<T>& src, int srcPos, JArray<T>& dst, int dstPos, int n) {
    if (!inRange(src.length(), srcPos, n) || !inRange(dst.length(), dstPos, n) || n == 0) return;
    copy(src.data() + srcPos, dst.data() + dstPos, n);
  }
  template <typename T>
  static void arraycopy(const std::vector<T>& src, int srcPos, std::vector<T>& dst, int dstPos, int n) {
    if (!inRange(static_cast<int>(src.size()), srcPos, n) || !inRange(static_cast<int>(dst.size()), dstPos, n) ||
        n == 0)
      return;
    copy(src.data() + srcPos, dst.data() + dstPos, n);
  }

 private:
  static bool inRange(int len, int pos, int n) {
    bool ok = pos >= 0 && n >= 0 && pos <= len && n <= len - pos;
    assert(ok && "arraycopy range outside the array");
    return ok;
  }
  template <typename T>
  static void copy(const T* s, T* d, int n) {
    if (s == d) return;
    if (d < s || d >= s + n) {
      for (int i = 0; i < n; i++) d[i] = s[i];
    } else {
      for (int i = n - 1; i >= 0; i--) d[i] = s[i];
    }
  }
};
