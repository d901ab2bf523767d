/** @file QVJLib.h  Shared static helpers: growable arrays, tuple searches, byte fields, number texts, vectors,
 * angles, exact 64-bit line and segment geometry and shape tests. */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <numeric>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/JArray.h"
#include "base/J_String.h"

/// Stateless helpers used by the whole program. Arrays are JArray values; an array without storage is the
/// missing (null) array and counts as empty. Coordinates are R units, angles whole or float degrees.
class QVJLib {
 public:
  template <typename T>
  using Id = std::type_identity_t<T>;
  using L3 = JArray<int64_t>;  ///< a line (A, B, C) or a homogeneous point (w, wy, wx)

  // ---------------------------------------------------------------- arrays

  /// A new array of n elements: the first min(n, src length) of src, the rest 0.
  template <typename T>
  static JArray<T> arrayresize(const JArray<T>& src, int n) {
    JArray<T> a(n);
    int k = std::min(n, src.length());
    for (int i = 0; i < k; i++) a[i] = src[i];
    return a;
  }
  /// The same with the new elements set to v; shows "メモリが足りません" and returns null when memory runs out.
  template <typename T>
  static JArray<T> arrayresize(const JArray<T>& src, int n, Id<T> v) {
    JArray<T> a;
    try {
      a = JArray<T>(n);
    } catch (const std::bad_alloc&) {
      outOfMemory();
      return JArray<T>();
    }
    int k = std::min(n, src.length());
    for (int i = 0; i < k; i++) a[i] = src[i];
    for (int i = k; i < a.length(); i++) a[i] = v;
    return a;
  }
  /// A new array of n elements holding up to n elements of src from index i (the rest 0); null when memory runs
  /// out (after the message box).
  template <typename T>
  static JArray<T> arrayresize_idx(const JArray<T>& src, int i, int n) {
    JArray<T> a;
    try {
      a = JArray<T>(n);
    } catch (const std::bad_alloc&) {
      outOfMemory();
      return JArray<T>();
    }
    if (i < 0) i = 0;
    int k = std::min(std::min(n, src.length()), src.length() - i);
    for (int j = 0; j < k; j++) a[j] = src[i + j];
    return a;
  }

  /// A new array one to four elements longer, with the values appended in order.
  template <typename T>
  static JArray<T> arrayadd(const JArray<T>& a, Id<T> v0) {
    JArray<T> r = arrayresize(a, a.length() + 1);
    r[a.length()] = v0;
    return r;
  }
  template <typename T>
  static JArray<T> arrayadd(const JArray<T>& a, Id<T> v0, Id<T> v1) {
    JArray<T> r = arrayresize(a, a.length() + 2);
    r[a.length()] = v0;
    r[a.length() + 1] = v1;
    return r;
  }
  template <typename T>
  static JArray<T> arrayadd(const JArray<T>& a, Id<T> v0, Id<T> v1, Id<T> v2) {
    JArray<T> r = arrayresize(a, a.length() + 3);
    r[a.length()] = v0;
    r[a.length() + 1] = v1;
    r[a.length() + 2] = v2;
    return r;
  }
  template <typename T>
  static JArray<T> arrayadd(const JArray<T>& a, Id<T> v0, Id<T> v1, Id<T> v2, Id<T> v3) {
    JArray<T> r = arrayresize(a, a.length() + 4);
    r[a.length()] = v0;
    r[a.length() + 1] = v1;
    r[a.length() + 2] = v2;
    r[a.length() + 3] = v3;
    return r;
  }
  /// Concatenation; when one array is missing the other one itself (not a copy), null when both are.
  template <typename T>
  static JArray<T> arrayadd(const JArray<T>& a, const JArray<T>& b) {
    if (b.isNull()) return a;
    if (a.isNull()) return b;
    return arrayadd(a, b, 0, b.length());
  }
  /// a followed by n elements of b from index i (cut at the end of b).
  template <typename T>
  static JArray<T> arrayadd(const JArray<T>& a, const JArray<T>& b, int i, int n) {
    if (i < 0) i = 0;
    int k = std::max(0, std::min(n, b.length() - i));
    JArray<T> r = arrayresize(a, a.length() + k);
    for (int j = 0; j < k; j++) r[a.length() + j] = b[i + j];
    return r;
  }
  /// Reverses a in place and returns it.
  template <typename T>
  static JArray<T> arrayreverse(JArray<T> a) {
    std::reverse(a.begin(), a.end());
    return a;
  }
  /// Sets every element of a to v.
  template <typename T>
  static void fillArray(JArray<T> a, Id<T> v) {
    std::fill(a.begin(), a.end(), v);
  }
  /// a followed by the elements of b that do not occur in a (repeats within b stay).
  template <typename T>
  static JArray<T> composeArray(const JArray<T>& a, const JArray<T>& b) {
    std::vector<T> add;
    for (const T& v : b)
      if (searchIndex(a, v) < 0) add.push_back(v);
    JArray<T> r = arrayresize(a, a.length() + static_cast<int>(add.size()));
    for (size_t j = 0; j < add.size(); j++) r[a.length() + static_cast<int>(j)] = add[j];
    return r;
  }

  /// Index of the first element equal to v among the first s elements (all by default); −1 if none.
  template <typename T>
  static int searchIndex(const JArray<T>& a, Id<T> v, int s = 0x7FFFFFFF) {
    int n = std::min(s, a.length());
    for (int i = 0; i < n; i++)
      if (a[i] == v) return i;
    return -1;
  }
  /// Index of the first pair (y, x), stepping by 2 over the first s elements; −1 if none.
  template <typename T>
  static int searchIndex2(const JArray<T>& a, Id<T> y, Id<T> x, int s) {
    for (int i = 0; i < s && i + 1 < a.length(); i += 2)
      if (a[i] == y && a[i + 1] == x) return i;
    return -1;
  }
  /// Index of the first pair (y, x) of the whole array; −1 if none, −2 for a missing array.
  template <typename T>
  static int searchIndex2(const JArray<T>& a, Id<T> y, Id<T> x) {
    if (a.isNull()) return -2;
    return searchIndex2(a, y, x, a.length());
  }
  /// Index of the first quadruple (x0, x1, x2, x3), stepping by 4 over the first s elements; −1 if none.
  template <typename T>
  static int searchIndex4(const JArray<T>& a, Id<T> x0, Id<T> x1, Id<T> x2, Id<T> x3, int s) {
    for (int i = 0; i < s && i + 3 < a.length(); i += 4)
      if (a[i] == x0 && a[i + 1] == x1 && a[i + 2] == x2 && a[i + 3] == x3) return i;
    return -1;
  }
  /// Index of the first n-tuple of a (stepping by n over the first s elements) equal to b[bi … bi + n − 1].
  template <typename T>
  static int searchIndexN(const JArray<T>& a, const JArray<T>& b, int bi, int n, int s) {
    if (n <= 0 || bi < 0 || bi + n > b.length()) return -1;
    for (int i = 0; i < s && i + n <= a.length(); i += n) {
      int k = 0;
      while (k < n && a[i + k] == b[bi + k]) k++;
      if (k == n) return i;
    }
    return -1;
  }
  /// Row number of the first row (rows of size elements) whose element clm equals x; −1 if none.
  template <typename T>
  static int searchIndexColumn(const JArray<T>& a, int size, int clm, Id<T> x) {
    if (size <= 0 || clm < 0 || clm >= size) return -1;
    for (int r = 0; (r + 1) * size <= a.length(); r++)
      if (a[r * size + clm] == x) return r;
    return -1;
  }
  /// Number of elements equal to v.
  template <typename T>
  static int getCount(const JArray<T>& a, Id<T> v) {
    return static_cast<int>(std::count(a.begin(), a.end(), v));
  }
  /// The values of a with later repeats dropped, in order of first occurrence.
  template <typename T>
  static JArray<T> eraseRepeat(const JArray<T>& a) {
    return eraseRepeatN(a, 1);
  }
  /// The pairs of a with later repeats dropped; null for a missing array.
  template <typename T>
  static JArray<T> eraseRepeat2(const JArray<T>& a) {
    if (a.isNull()) return a;
    return eraseRepeatN(a, 2);
  }
  /// The n-tuples of a with later repeats dropped, in order of first occurrence.
  template <typename T>
  static JArray<T> eraseRepeatN(const JArray<T>& a, int n) {
    if (n <= 0) return JArray<T>();
    std::set<std::vector<T>> seen;
    std::vector<T> out;
    for (int i = 0; i + n <= a.length(); i += n) {
      std::vector<T> key(a.begin() + i, a.begin() + i + n);
      if (seen.insert(key).second) out.insert(out.end(), key.begin(), key.end());
    }
    return fromVector(out);
  }
  /// The values occurring at least cnt times, each once, in order of first occurrence.
  template <typename T>
  static JArray<T> getManyList(const JArray<T>& a, int cnt) {
    std::map<T, int> count;
    for (const T& v : a) count[v]++;
    std::vector<T> out;
    for (const T& v : a) {
      auto it = count.find(v);
      if (it != count.end() && it->second >= cnt) {
        out.push_back(v);
        count.erase(it);
      }
    }
    return fromVector(out);
  }
  /// A new array of the rows of a (rows of size elements) ordered by element clm, ascending or, with desc,
  /// descending; rows with equal keys keep their order. A trailing partial row stays at the end.
  template <typename T>
  static JArray<T> sortAry(const JArray<T>& a, int size, int clm, bool desc) {
    if (size <= 0 || clm < 0 || clm >= size) return arrayresize(a, a.length());
    int rows = a.length() / size;
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int p, int q) {
      return desc ? a[q * size + clm] < a[p * size + clm] : a[p * size + clm] < a[q * size + clm];
    });
    JArray<T> r = arrayresize(a, a.length());
    for (int k = 0; k < rows; k++)
      for (int j = 0; j < size; j++) r[k * size + j] = a[order[k] * size + j];
    return r;
  }

  // ---------------------------------------------------------------- byte fields

  /// Copies the bytes of s (before its first zero byte) into sba from idx, at most len bytes and never past the
  /// end of sba; a double-byte character that would not fit whole is left out. Returns the number copied.
  static int toByteAry(ByteArray sba, int idx, const J_String& s, int len);
  /// Copies the Shift-JIS form of a wide text, with its terminating zero byte when that fits; returns the count.
  static int toByteAry(ByteArray sba, int idx, const wchar_t* s, int len);
  /// toByteAry, then a zero byte after the copied bytes when fewer than len were copied; returns sba.
  static ByteArray toByteAryNull(ByteArray sba, int idx, const J_String& s, int len);
  /// Compares the byte strings from idx1 and idx2 as signed bytes: −1, 0 or 1 (count 0: no limit).
  static int m_strncmp(const ByteArray& str1, int idx1, const ByteArray& str2, int idx2, int count);

  // ---------------------------------------------------------------- number texts and small numbers

  /// Number of decimal digits of |n|, 1 … 12 (12 for every larger value).
  static int getKeta(int64_t n);
  /// Number of hexadecimal digits of |n|, 1 … 8.
  static int getKetaHex(int64_t n);
  /// Fill (the character c repeated p − digits times, one less for a negative n), then the decimal text of n.
  static J_String IntToString(int64_t n, int p, int c);
  /// Money text: fill spaces to width p, "-" for a negative n, the digits with "," between groups of three.
  static J_String LongToFundString(int64_t n, int p);
  /// One "*" per byte of a before its first zero byte, then spaces up to len characters.
  static J_String toAsterString(const ByteArray& a, int len);
  /// One "*" per byte of a before its first zero byte.
  static J_String toAsterString(const ByteArray& a);
  /// c repeated (p − hex digits) times, then the upper-case hexadecimal digits of n.
  static J_String IntToHex(int64_t n, int p, int c);
  /// Index of the first zero byte of a, or its length.
  static int m_strlen(const ByteArray& a);
  /// The bytes of a before its first zero byte, as a string.
  static J_String toString(const ByteArray& a);
  /// Writes s into the len-byte field of a at off, zero-filled; a double-byte character that would not fit
  /// whole is left out, so the field never ends in half a character.
  static void setSByteA(ByteArray a, int off, int len, const J_String& s);
  /// Writes s into the whole of a.
  static void setSByteA(ByteArray a, const J_String& s);
  /// Byte k of v: 0 → v & 255, 1 → (v >> 8) & 255, otherwise v >> 16.
  static int getByteFromInt(int v, int k);
  /// Red, green and blue of a colour 0xRRGGBB.
  static int getClrR(int c) { return getByteFromInt(c, 2); }
  static int getClrG(int c) { return getByteFromInt(c, 1); }
  static int getClrB(int c) { return getByteFromInt(c, 0); }
  /// 2^n in 32 bits (1 for n ≤ 0).
  static int32_t pow_2(int n);
  /// 2^n in 64 bits (1 for n ≤ 0).
  static int64_t pow_2_SQWORD(int n);
  /// About 256 × 2^(n / 8) from the eighth-octave table (256 for n ≤ 0).
  static int64_t pow_2_8(int n);
  /// About 256 × 2^(n / 16).
  static int64_t pow_2_16(int n);

  /// Absolute values.
  static int32_t abs(int32_t n) { return n < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n; }
  static int64_t abs(int64_t n) { return n < 0 ? static_cast<int64_t>(0ull - static_cast<uint64_t>(n)) : n; }
  static float abs(float f) { return f < 0 ? -f : f; }
  static double abs(double f) { return f < 0 ? -f : f; }
  /// 1, −1 or 0; the float form gives 0 within ±0.01.
  static int getSign(int32_t n) { return n > 0 ? 1 : n < 0 ? -1 : 0; }
  static int getSign(int64_t n) { return n > 0 ? 1 : n < 0 ? -1 : 0; }
  static int getSign(float f) { return f > 0.01f ? 1 : f < -0.01f ? -1 : 0; }
  static int getSign(double f) { return getSign(static_cast<float>(f)); }
  /// f rounded to the nearest integer, halves away from zero.
  static int32_t sisyagonyu(float f);
  static int64_t sisyagonyu(double f);
  /// Greatest common divisor of |a| and |b|; 1 when both are 0, the other one when one is 0.
  static int64_t getGCD(int64_t a, int64_t b);
  static int32_t getGCD(int32_t a, int32_t b) { return static_cast<int32_t>(getGCD(int64_t{a}, int64_t{b})); }
  /// GCD of the first two elements, or of all three for a three-element vector.
  template <typename T>
  static T getGCD(const JArray<T>& v) {
    if (v.length() < 2) return v.length() == 1 ? static_cast<T>(getGCD(int64_t(v[0]), int64_t{0})) : T(1);
    int64_t g = getGCD(int64_t(v[0]), int64_t(v[1]));
    if (v.length() == 3) g = getGCD(g, int64_t(v[2]));
    return static_cast<T>(g);
  }
  /// Divides v by its GCD in place; then a 0 last element makes the one before it its sign, and a 0
  /// second-to-last element makes the last one its sign. Returns v.
  template <typename T>
  static JArray<T> reduction(JArray<T> v) {
    int n = v.length();
    if (n == 0) return v;
    T g = getGCD(v);
    for (int i = 0; i < n; i++) v[i] = static_cast<T>(v[i] / g);
    if (n >= 2) {
      if (v[n - 1] == 0) v[n - 2] = static_cast<T>(getSign(int64_t(v[n - 2])));
      if (v[n - 2] == 0) v[n - 1] = static_cast<T>(getSign(int64_t(v[n - 1])));
    }
    return v;
  }
  /// Compares the directions of two vectors after reduction (of copies): 2 equal, 1 opposite, 0 otherwise.
  template <typename T>
  static int compareVector(const JArray<T>& a, const JArray<T>& b) {
    if (a.length() != b.length()) return 0;
    JArray<T> ra = reduction(arrayresize(a, a.length()));
    JArray<T> rb = reduction(arrayresize(b, b.length()));
    bool same = true, opposite = true;
    for (int i = 0; i < ra.length(); i++) {
      same = same && ra[i] == rb[i];
      opposite = opposite && ra[i] == -rb[i];
    }
    return same ? 2 : opposite ? 1 : 0;
  }
  /// p + v element by element, written into p and returned.
  template <typename T>
  static JArray<T> addVector(JArray<T> p, const JArray<T>& v) {
    for (int i = 0; i < p.length() && i < v.length(); i++) p[i] = static_cast<T>(p[i] + v[i]);
    return p;
  }
  /// v0 − v1 element by element, written into v0 and returned.
  template <typename T>
  static JArray<T> subVector(JArray<T> v0, const JArray<T>& v1) {
    for (int i = 0; i < v0.length() && i < v1.length(); i++) v0[i] = static_cast<T>(v0[i] - v1[i]);
    return v0;
  }
  /// A new vector (pz + v[0], py + v[1], px + v[2]).
  static JArray<int32_t> addVector(int32_t pz, int32_t py, int32_t px, const JArray<int32_t>& v);
  /// A new vector p + getVector_Len(v, l); null if p or v is missing.
  static JArray<int32_t> addVector(const JArray<int32_t>& p, const JArray<int32_t>& v, int32_t l);
  /// v scaled to length l, each element rounded with sisyagonyu (|v| = getLength_f(v)).
  static JArray<int32_t> getVector_Len(const JArray<int32_t>& v, int32_t l);
  /// (vz, vy, vx) scaled to length l, rounded (|v| = getLength_f(vz, vy, vx)).
  static JArray<int32_t> getVector_Len(int32_t vz, int32_t vy, int32_t vx, int32_t l);
  /// The planar vector of length l along (y, x), each component truncated.
  static JArray<int32_t> getVector_Len(int64_t y, int64_t x, int64_t l);
  /// v scaled to length l, without rounding.
  static JArray<float> getVector_Len_f(const JArray<float>& v, float l);
  /// p + getVector_Len_f(v, l) as a new vector; null if p or v is missing.
  static JArray<float> addVector_f(const JArray<float>& p, const JArray<float>& v, float l);

  /// Planar distance rounded to the nearest integer (squares in 64 bits, √ + 0.5 truncated).
  static int64_t getLength(int64_t y0, int64_t x0, int64_t y1, int64_t x1);
  /// Spatial distance: the rounded planar distance h, then √(dz² + h²) + 0.5 truncated.
  static int64_t getLength(int64_t z0, int64_t y0, int64_t x0, int64_t z1, int64_t y1, int64_t x1);
  /// getLength in 32-bit arithmetic.
  static int32_t lengthYX(int32_t fy, int32_t fx, int32_t ty, int32_t tx);
  /// √(dy² + dx²) + 0.5 in single precision (truncate it to round).
  static float getLength_f(int64_t y0, int64_t x0, int64_t y1, int64_t x1);
  /// √(dz² + h²) with h the planar getLength_f above (no further 0.5).
  static float getLength_f(int64_t z0, int64_t y0, int64_t x0, int64_t z1, int64_t y1, int64_t x1);
  /// getLength_f(0, 0, 0, vz, vy, vx).
  static float getLength_f(int64_t vz, int64_t vy, int64_t vx);
  /// Exact distance between two points of two or three coordinates.
  template <typename T>
  static float getLength_f(const JArray<T>& a, const JArray<T>& b) {
    double s = 0;
    for (int i = 0; i < a.length() && i < b.length() && i < 3; i++) {
      double d = static_cast<double>(b[i]) - static_cast<double>(a[i]);
      s += d * d;
    }
    return static_cast<float>(std::sqrt(s));
  }
  /// Exact length of a vector.
  template <typename T>
  static float getLength_f(const JArray<T>& v) {
    double s = 0;
    for (const T& e : v) s += static_cast<double>(e) * static_cast<double>(e);
    return static_cast<float>(std::sqrt(s));
  }
  /// y0 × y1 + x0 × x1.
  static int64_t getInnerProduct(int64_t y0, int64_t x0, int64_t y1, int64_t x1) { return y0 * y1 + x0 * x1; }
  /// The smallest r with r × r ≥ a.
  static int64_t sqrti_sqw_up(int64_t a);

  // ---------------------------------------------------------------- angles

  /// Direction of (y, x) in degrees 0 … 360 from arccos, after dividing by the GCD; −1 for (0, 0).
  static float getAngleYX360f(int64_t y, int64_t x);
  static float getAngleYX360f(int32_t y, int32_t x) { return getAngleYX360f(int64_t{y}, int64_t{x}); }
  static float getAngleYX360f(float y, float x);
  static float getAngleYX360f(double y, double x) { return getAngleYX360f(float(y), float(x)); }
  template <typename T>
  static float getAngleYX360f(const JArray<T>& v) {
    return getAngleYX360f(v[0], v[1]);
  }
  /// getAngleYX360f truncated; −1 for (0, 0).
  static int getAngleYX360(int64_t y, int64_t x);
  template <typename T>
  static int getAngleYX360(const JArray<T>& v) {
    return getAngleYX360(int64_t(v[0]), int64_t(v[1]));
  }
  /// Direction angle (0 … 360) of the vector with y component w and x component v.
  static float getAngle_f(float w, float v);
  /// getAngle_f of integers, and of the vector from (y0, x0) to (y1, x1).
  static float getAngle(int64_t w, int64_t v) { return getAngle_f(float(w), float(v)); }
  static float getAngle(int64_t y0, int64_t x0, int64_t y1, int64_t x1) { return getAngle(y1 - y0, x1 - x0); }
  /// getAngle_f in radians; getAngleRd the same in double precision.
  static float getAngleR_f(float w, float v);
  static double getAngleRd(double w, double v);
  /// The 16-way sector ((d + 11) × 16) / 360 of a direction (16 for 349 … 359).
  static int getAngle16from360(int d) { return ((d + 11) * 16) / 360; }
  /// Turn between two directions, 0 … 180.
  static int diffAngle360(int a, int b);
  /// Angle between two undirected lines, 0 … 90.
  static int diffAngle90(int a, int b);
  static float diffAngle360f(float a, float b);
  static float diffAngle90f(float a, float b);

  // ---------------------------------------------------------------- lines, segments and shapes

  /// The line (A, B, C) through two points, A ≥ 0.
  static L3 getLineEquation_point_yx(int64_t y0, int64_t x0, int64_t y1, int64_t x1);
  /// The line through (y, x) with A = w, B = v.
  static L3 getLineEquation_slant_yx(int64_t y, int64_t x, int64_t w, int64_t v);
  /// Homogeneous intersection (w, wy, wx) of two lines; null for parallel lines, (0, 0, 0) for identical ones.
  static L3 getPointOfIntersection(const L3& a, const L3& b);
  /// Whether the lines through the origin along v0 and v1 are parallel.
  template <typename T>
  static bool isParallel(const JArray<T>& v0, const JArray<T>& v1) {
    return int64_t(v0[0]) * int64_t(v1[1]) == int64_t(v0[1]) * int64_t(v1[0]);
  }
  /// Foot of the perpendicular from p to the line f–t, as a homogeneous point.
  static L3 getPointOfSlant_yx(int64_t py, int64_t px, int64_t fy, int64_t fx, int64_t ty, int64_t tx);
  template <typename T>
  static L3 getPointOfSlant(const JArray<T>& p, const JArray<T>& f, const JArray<T>& t) {
    return getPointOfSlant_yx(p[0], p[1], f[0], f[1], t[0], t[1]);
  }
  /// (A y + B x + C, A² + B²): signed numerator and squared denominator of the distance to the line.
  static L3 getPerpendicularLength2(int64_t y, int64_t x, const L3& line);
  /// Crossing of two segments as a homogeneous point, or null: a shared end point, else the truncated
  /// intersection of the lines when it lies in the circle around each segment's midpoint through its first point.
  static L3 getCrossOfSegment(int64_t fy0, int64_t fx0, int64_t ty0, int64_t tx0, int64_t fy1, int64_t fx1, int64_t ty1,
                              int64_t tx1);
  /// Crossings of the segment l with the sides y = rfy, x = rfx, x = rtx, y = rty, concatenated (null if none).
  static L3 getCrossOfRect(int64_t rfy, int64_t rfx, int64_t rty, int64_t rtx, int64_t lfy, int64_t lfx, int64_t lty,
                           int64_t ltx);
  /// getLength from (y, x) to the centre ≤ r.
  static bool isPointInCircle(int64_t y, int64_t x, int64_t cy, int64_t cx, int64_t r) {
    return getLength(y, x, cy, cx) <= r;
  }
  /// Every coordinate of p between those of f and t, bounds included, in either order.
  static bool isPointInRectangle_yx(int64_t py, int64_t px, int64_t fy, int64_t fx, int64_t ty, int64_t tx);
  static bool isPointInRectangle_zyx(int64_t pz, int64_t py, int64_t px, int64_t fz, int64_t fy, int64_t fx, int64_t tz,
                                     int64_t ty, int64_t tx);
  template <typename T>
  static bool isPointInRectangle(const JArray<T>& p, const JArray<T>& f, const JArray<T>& t) {
    for (int i = 0; i < p.length() && i < f.length() && i < t.length(); i++)
      if (!between(int64_t(p[i]), int64_t(f[i]), int64_t(t[i]))) return false;
    return true;
  }
  /// Quick reject: false only when both end points of line (fy, fx, ty, tx) lie beyond the same side of rect.
  template <typename T>
  static bool isLineInRectangle_yx(const JArray<T>& line, const JArray<T>& rect) {
    return lineInRectQuick(line[0], line[1], line[2], line[3], rect[0], rect[1], rect[2], rect[3]);
  }
  /// An end point lies in rect, or the segment crosses one of its sides.
  template <typename T>
  static bool isLineInRectangle2_yx(const JArray<T>& line, const JArray<T>& rect) {
    if (isPointInRectangle_yx(line[0], line[1], rect[0], rect[1], rect[2], rect[3]) ||
        isPointInRectangle_yx(line[2], line[3], rect[0], rect[1], rect[2], rect[3]))
      return true;
    return isCrossOfRectangle(line, rect);
  }
  /// Whether the segment crosses one of the four sides of rect.
  template <typename T>
  static bool isCrossOfRectangle(const JArray<T>& line, const JArray<T>& rect) {
    return !getCrossOfRect(rect[0], rect[1], rect[2], rect[3], line[0], line[1], line[2], line[3]).isNull();
  }
  /// p in the bounding box of f and t, and exactly on the line f–t.
  static bool isPointOnLine_yx(int64_t py, int64_t px, int64_t fy, int64_t fx, int64_t ty, int64_t tx);
  template <typename T>
  static bool isPointOnLine(const JArray<T>& p, const JArray<T>& f, const JArray<T>& t) {
    return isPointOnLine_yx(p[0], p[1], f[0], f[1], t[0], t[1]);
  }
  /// (tx − fx)(y − fy) − (ty − fy)(x − fx): the side of (y, x) relative to f→t, 0 on the line.
  static int64_t getCrossPointVector2(int64_t y, int64_t x, int64_t fy, int64_t fx, int64_t ty, int64_t tx) {
    return (tx - fx) * (y - fy) - (ty - fy) * (x - fx);
  }
  /// Whether (y, x) lies in the convex polygon of len (y, x) vertices from pyx[idx] (edge lines count inside).
  static bool isPointInPolygon(int64_t y, int64_t x, const JArray<int32_t>& pyx, int idx, int len);
  /// The segment of half-length l centred on (y, x) along (w, v): (y + dy, x + dx, y − dy, x − dx).
  static JArray<int32_t> getLine_CenterVectorLen(int32_t y, int32_t x, int32_t w, int32_t v, int32_t l);
  /// The four corners (eight values) of the rectangle of width d around a segment; null for length 0.
  static JArray<int32_t> getPolygon_LineD(int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t d);
  /// getPolygon_LineD of getLine_CenterVectorLen(y, x, w, v, l) with width d.
  static JArray<int32_t> getPolygon_CenterVectorLenD(int32_t y, int32_t x, int32_t w, int32_t v, int32_t l, int32_t d);
  /// Midpoint of two planar points.
  template <typename T>
  static JArray<float> getCenter(const JArray<T>& a, const JArray<T>& b) {
    return JArray<float>::of({(float(a[0]) + float(b[0])) / 2.0f, (float(a[1]) + float(b[1])) / 2.0f});
  }

  /// Run-length code of a byte array: a value that repeats is written twice and followed by count tokens
  /// (127 adds 127 more copies, a smaller token adds that many and ends the run).
  static JArray<int8_t> compressSB(const JArray<int8_t>& a);
  /// The same code for 16-bit arrays, with 32767 as the largest count token.
  static JArray<int16_t> compressSW(const JArray<int16_t>& a);
  /// Decodes compressSB; a null array when the code is broken (a negative count) or would decode to more
  /// than maxLen elements.
  static JArray<int8_t> decompressSB(const JArray<int8_t>& a, int maxLen = 0x7FFFFFFF);
  /// Decodes compressSW, with the same checks.
  static JArray<int16_t> decompressSW(const JArray<int16_t>& a, int maxLen = 0x7FFFFFFF);

 private:
  static void outOfMemory();
  template <typename T>
  static JArray<T> fromVector(const std::vector<T>& v) {
    JArray<T> r(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); i++) r[static_cast<int>(i)] = v[i];
    return r;
  }
  static bool between(int64_t p, int64_t a, int64_t b) { return a <= b ? a <= p && p <= b : b <= p && p <= a; }
  static bool lineInRectQuick(int64_t fy, int64_t fx, int64_t ty, int64_t tx, int64_t rfy, int64_t rfx, int64_t rty,
                              int64_t rtx);
};
