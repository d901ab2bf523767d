/** @file geometry_interim.cpp  Minimal definitions of the geometry helpers used by the track store. */
#include <cmath>
#include <cstdlib>

#include "base/QVJLib.h"

/// Rounded planar distance.
int64_t QVJLib::getLength(int64_t y0, int64_t x0, int64_t y1, int64_t x1) {
  int64_t dy = y1 - y0, dx = x1 - x0;
  return static_cast<int64_t>(std::sqrt(static_cast<double>(dy * dy + dx * dx)) + 0.5);
}

/// Rounded spatial distance over the rounded planar distance.
int64_t QVJLib::getLength(int64_t z0, int64_t y0, int64_t x0, int64_t z1, int64_t y1, int64_t x1) {
  int64_t h = getLength(y0, x0, y1, x1), dz = z1 - z0;
  return static_cast<int64_t>(std::sqrt(static_cast<double>(dz * dz + h * h)) + 0.5);
}

/// Planar length plus one half, single precision.
float QVJLib::getLength_f(int64_t y0, int64_t x0, int64_t y1, int64_t x1) {
  int64_t dy = y1 - y0, dx = x1 - x0;
  return static_cast<float>(std::sqrt(static_cast<double>(dy * dy + dx * dx)) + 0.5);
}

/// Direction angle after dividing by the GCD, −1 for the zero vector.
float QVJLib::getAngleYX360f(int64_t y, int64_t x) {
  if (y == 0 && x == 0) return -1;
  int64_t g = getGCD(y, x);
  y /= g;
  x /= g;
  double d = std::acos(static_cast<double>(x) / std::sqrt(static_cast<double>(y * y + x * x))) * 180.0 / M_PI;
  if (y < 0) d = 360.0 - d;
  return static_cast<float>(d);
}

/// Truncated direction angle.
int QVJLib::getAngleYX360(int64_t y, int64_t x) { return static_cast<int>(getAngleYX360f(y, x)); }

/// Turn between two directions.
int QVJLib::diffAngle360(int a, int b) {
  int d = std::abs(a - b);
  int e = a < b ? std::abs(a + 360 - b) : std::abs(a - (b + 360));
  return d < e ? d : e;
}

/// Turn between two directions, float form.
float QVJLib::diffAngle360f(float a, float b) {
  float d = std::fabs(a - b);
  float e = a < b ? std::fabs(a + 360 - b) : std::fabs(a - (b + 360));
  return d < e ? d : e;
}

/// Angle between two undirected lines.
int QVJLib::diffAngle90(int a, int b) {
  int t = diffAngle360(a, b) % 180;
  return t < 180 - t ? t : 180 - t;
}

/// Angle between two undirected lines, float form.
float QVJLib::diffAngle90f(float a, float b) {
  float d = diffAngle360f(a, b);
  if (d >= 180) d -= 180;
  return d < 180 - d ? d : 180 - d;
}

/// Sector of 22.5 degrees, shifted by 11.
int QVJLib::getAngle16from360(int d) { return ((d + 11) * 16) / 360; }

/// Euclid on absolute values.
int64_t QVJLib::getGCD(int64_t a, int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  if (a == 0 && b == 0) return 1;
  while (b != 0) {
    int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

/// Half away from zero.
int64_t QVJLib::sisyagonyu(double f) {
  return f >= 0 ? static_cast<int64_t>(f + 0.5) : -static_cast<int64_t>(-f + 0.5);
}
