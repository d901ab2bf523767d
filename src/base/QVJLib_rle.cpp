/** @file QVJLib_rle.cpp  Run-length code of 8- and 16-bit arrays (the coded sections of the save file). */
#include <algorithm>
#include <vector>

#include "base/QVJLib.h"

namespace {

/// Encodes a: a value equal to the one copied before it starts a run whose further copies are counted.
template <typename T>
JArray<T> encode(const JArray<T>& a, int maxToken) {
  std::vector<T> out;
  out.reserve(static_cast<size_t>(a.length()) / 4 + 16);
  enum { FRESH, SINGLE, RUN } state = FRESH;
  T last = 0;
  int count = 0;
  for (int i = 0; i < a.length(); i++) {
    T e = a[i];
    if (state == RUN) {
      if (e == last) {
        if (++count == maxToken) {
          out.push_back(static_cast<T>(maxToken));
          count = 0;
        }
        continue;
      }
      out.push_back(static_cast<T>(count));
      out.push_back(e);
      last = e;
      state = SINGLE;
      continue;
    }
    out.push_back(e);
    if (state == SINGLE && e == last) {
      state = RUN;
      count = 0;
    } else {
      state = SINGLE;
      last = e;
    }
  }
  if (state == RUN && count > 0) out.push_back(static_cast<T>(count));
  return JArray<T>(out.data(), static_cast<int>(out.size()));
}

/// Decodes the run-length code; null when a count is negative or the result would exceed maxLen. The result
/// is written straight into an array of maxLen elements when that is bounded (the loader knows the size).
template <typename T>
JArray<T> decode(const JArray<T>& a, int maxToken, int maxLen) {
  const int n = a.length();
  const T* in = a.data();
  // Output size: counted first when maxLen is not a real bound.
  int64_t cap = maxLen;
  if (maxLen == 0x7FFFFFFF) {
    int64_t total = 0;
    bool havePrev = false;
    T prev = 0;
    for (int i = 0; i < n;) {
      T t = in[i++];
      total++;
      if (havePrev && t == prev) {
        while (i < n) {
          int c = in[i++];
          if (c < 0) return JArray<T>();
          total += c;
          if (c != maxToken) break;
        }
        havePrev = false;
      } else {
        prev = t;
        havePrev = true;
      }
    }
    if (total > maxLen) return JArray<T>();
    cap = total;
  }
  JArray<T> out(static_cast<int>(cap));
  T* o = out.data();
  int64_t len = 0;
  bool havePrev = false;
  T prev = 0;
  for (int i = 0; i < n;) {
    T t = in[i++];
    if (len >= cap) return JArray<T>();
    o[len++] = t;
    if (havePrev && t == prev) {
      while (i < n) {
        int c = in[i++];
        if (c < 0 || len + c > cap) return JArray<T>();
        std::fill_n(o + len, c, t);
        len += c;
        if (c != maxToken) break;
      }
      havePrev = false;
    } else {
      prev = t;
      havePrev = true;
    }
  }
  if (len == cap) return out;
  return JArray<T>(o, static_cast<int>(len));
}

}  // namespace

/// Run-length code of a byte array (largest count token 127).
JArray<int8_t> QVJLib::compressSB(const JArray<int8_t>& a) { return encode(a, 127); }

/// Run-length code of a 16-bit array (largest count token 32767).
JArray<int16_t> QVJLib::compressSW(const JArray<int16_t>& a) { return encode(a, 32767); }

/// Decodes a byte array; null for a broken code or one longer than maxLen.
JArray<int8_t> QVJLib::decompressSB(const JArray<int8_t>& a, int maxLen) { return decode(a, 127, maxLen); }

/// Decodes a 16-bit array; null for a broken code or one longer than maxLen.
JArray<int16_t> QVJLib::decompressSW(const JArray<int16_t>& a, int maxLen) { return decode(a, 32767, maxLen); }
