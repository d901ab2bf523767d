/** @file Math.h  Square roots that round integer values, radian trigonometry, and degree-based FastMath. */
#pragma once

#include <cmath>
#include <cstdint>

/// Double-precision helpers. The square root of an integer is √x + 0.5, so that truncating it rounds.
class Math {
 public:
  static constexpr double PI = 3.141592653589793;

  /// Square root of a float.
  static float sqrt(float x) { return std::sqrt(x); }
  /// Square root of a double.
  static double sqrt(double x) { return std::sqrt(x); }
  /// √x + 0.5 of a 32-bit integer (truncate the result to round the root).
  static double sqrt(int32_t x) { return std::sqrt(static_cast<double>(x)) + 0.5; }
  /// √x + 0.5 of a 64-bit integer (truncate the result to round the root).
  static double sqrt(int64_t x) { return std::sqrt(static_cast<double>(x)) + 0.5; }
  /// √x + 0.5 of a 64-bit integer written as long long.
  static double sqrt(long long x) { return sqrt(static_cast<int64_t>(x)); }

  /// Sine of an angle in radians.
  static double sin(double a) { return std::sin(a); }
  /// Cosine of an angle in radians.
  static double cos(double a) { return std::cos(a); }
  /// Two-argument arc tangent in radians.
  static double atan2(double y, double x) { return std::atan2(y, x); }
  /// Largest whole number not above x.
  static double floor(double x) { return std::floor(x); }
  /// Smallest whole number not below x.
  static double ceil(double x) { return std::ceil(x); }
  /// Absolute values.
  static int32_t abs(int32_t n) { return n < 0 ? -n : n; }
  static int64_t abs(int64_t n) { return n < 0 ? -n : n; }
  static float abs(float f) { return std::fabs(f); }
  static double abs(double f) { return std::fabs(f); }
  /// Smaller and larger of two values.
  template <typename T>
  static T min(T a, T b) {
    return b < a ? b : a;
  }
  template <typename T>
  static T max(T a, T b) {
    return a < b ? b : a;
  }
};

/// Single-precision trigonometry in degrees.
class FastMath {
 public:
  /// Sine of a degrees.
  static float sin(float a) { return std::sin(a * (3.14159265f / 180.0f)); }
  /// Cosine of a degrees.
  static float cos(float a) { return std::cos(a * (3.14159265f / 180.0f)); }
  /// Arc sine in degrees.
  static float asin(float v) { return std::asin(v) * (180.0f / 3.14159265f); }
  /// Arc cosine in degrees.
  static float acos(float v) { return std::acos(v) * (180.0f / 3.14159265f); }
  /// Angle in degrees of the vector (x = a, y = b): the two-argument arc tangent of (b, a), −180 … 180.
  static float atan2(float a, float b) { return std::atan2(b, a) * (180.0f / 3.14159265f); }
  /// Square root.
  static float sqrt(float v) { return std::sqrt(v); }
  /// Absolute value.
  static float abs(float v) { return std::fabs(v); }
};
