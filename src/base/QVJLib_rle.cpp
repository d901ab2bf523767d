/** @file QVJLib_rle.cpp  Run-length code of 8- and 16-bit arrays (the coded sections of the save file). */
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

/// Decodes the run-length code; null when a count is negative or the result would exceed maxLen.
template <typename T>
JArray<T> decode(const JArray<T>& a, int maxToken, int maxLen) {
  std::vector<T> out;
  bool havePrev = false;
  T prev = 0;
  int i = 0;
  const int n = a.length();
  auto put = [&](T v, int64_t k) {
    if (static_cast<int64_t>(out.size()) + k > maxLen) return false;
    out.insert(out.end(), static_cast<size_t>(k), v);
    return true;
  };
  while (i < n) {
    T t = a[i++];
    if (!put(t, 1)) return JArray<T>();
    if (havePrev && t == prev) {
      while (i < n) {
        int c = a[i++];
        if (c < 0) return JArray<T>();
        if (!put(t, c)) return JArray<T>();
        if (c != maxToken) break;
      }
      havePrev = false;
    } else {
      prev = t;
      havePrev = true;
    }
  }
  return JArray<T>(out.data(), static_cast<int>(out.size()));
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
