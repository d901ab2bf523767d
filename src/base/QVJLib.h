/** @file QVJLib.h  Shared geometry helpers: lengths, angles, greatest common divisors and rounding. */
#pragma once

#include <cstdint>

/// Static geometry helpers on R-unit coordinates.
class QVJLib {
 public:
  /// Planar distance rounded to the nearest integer: √(dy² + dx²) + 0.5 truncated, squares in 64-bit.
  static int64_t getLength(int64_t y0, int64_t x0, int64_t y1, int64_t x1);
  /// Spatial distance: the rounded planar distance h, then √(dz² + h²) + 0.5 truncated.
  static int64_t getLength(int64_t z0, int64_t y0, int64_t x0, int64_t z1, int64_t y1, int64_t x1);
  /// √(dy² + dx²) + 0.5 in single precision (truncating it gives the rounded length).
  static float getLength_f(int64_t y0, int64_t x0, int64_t y1, int64_t x1);
  /// Direction of (y, x) in degrees 0..360 counter-clockwise from +X; −1 for the zero vector.
  static float getAngleYX360f(int64_t y, int64_t x);
  /// getAngleYX360f truncated to an integer; −1 for the zero vector.
  static int getAngleYX360(int64_t y, int64_t x);
  /// Circular difference of two directions, 0..180.
  static int diffAngle360(int a, int b);
  static float diffAngle360f(float a, float b);
  /// Difference of two undirected lines, 0..90.
  static int diffAngle90(int a, int b);
  static float diffAngle90f(float a, float b);
  /// The 16-way sector of a direction: ((d + 11) × 16) / 360.
  static int getAngle16from360(int d);
  /// Greatest common divisor of the absolute values; 1 when both are 0, the other one when one is 0.
  static int64_t getGCD(int64_t a, int64_t b);
  /// Rounds to the nearest integer, halves away from zero.
  static int64_t sisyagonyu(double f);
};
