/** @file QVJLib.cpp  Vectors, lengths, angles, exact 64-bit line and segment geometry and shape tests. */
#include "base/QVJLib.h"

#include <cmath>

#include "base/Math.h"
#include "base/alert.h"

namespace {

/// Truncates toward zero into 64 bits (NaN gives 0, values beyond the range are clamped).
int64_t d2l(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9.2233720368547758e18) return INT64_MAX;
  if (d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(d);
}

/// Truncates toward zero into 32 bits (NaN gives 0, values beyond the range are clamped).
int32_t d2i(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

constexpr float kPiF = 3.14159265f;

}  // namespace

/// Shows the out-of-memory message box.
void QVJLib::outOfMemory() { showMessageBox(TX("メモリが足りません")); }

// ------------------------------------------------------------------ small numbers

/// Rounds halves away from zero (32-bit result).
int32_t QVJLib::sisyagonyu(float f) { return f >= 0 ? d2i(f + 0.5f) : -d2i(-f + 0.5f); }

/// Rounds halves away from zero (64-bit result).
int64_t QVJLib::sisyagonyu(double f) { return f >= 0 ? d2l(f + 0.5) : -d2l(-f + 0.5); }

/// Greatest common divisor of |a| and |b| (1 for two zeros).
int64_t QVJLib::getGCD(int64_t a, int64_t b) {
  uint64_t x = a < 0 ? 0ull - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
  uint64_t y = b < 0 ? 0ull - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
  if (x == 0 && y == 0) return 1;
  while (y != 0) {
    uint64_t t = x % y;
    x = y;
    y = t;
  }
  return static_cast<int64_t>(x);
}

/// Smallest r with r × r ≥ a (0 for a ≤ 0).
int64_t QVJLib::sqrti_sqw_up(int64_t a) {
  if (a <= 0) return 0;
  auto sq = [](int64_t r) { return static_cast<__int128>(r) * r; };
  int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(a)));
  while (sq(r) < a) r++;
  while (r > 0 && sq(r - 1) >= a) r--;
  return r;
}

// ------------------------------------------------------------------ vectors

/// A new vector (pz + v[0], py + v[1], px + v[2]).
JArray<int32_t> QVJLib::addVector(int32_t pz, int32_t py, int32_t px, const JArray<int32_t>& v) {
  return JArray<int32_t>::of({pz + v[0], py + v[1], px + v[2]});
}

/// p + getVector_Len(v, l) as a new vector; null when p or v is missing.
JArray<int32_t> QVJLib::addVector(const JArray<int32_t>& p, const JArray<int32_t>& v, int32_t l) {
  if (p.isNull() || v.isNull()) return JArray<int32_t>();
  JArray<int32_t> d = getVector_Len(v, l);
  JArray<int32_t> r = arrayresize(p, p.length());
  return addVector(r, d);
}

/// v scaled to length l, each element rounded.
JArray<int32_t> QVJLib::getVector_Len(const JArray<int32_t>& v, int32_t l) {
  float len = getLength_f(v);
  JArray<int32_t> r(v.length());
  if (len == 0) return r;
  for (int i = 0; i < v.length(); i++) r[i] = sisyagonyu(static_cast<float>(v[i]) * static_cast<float>(l) / len);
  return r;
}

/// (vz, vy, vx) scaled to length l, each element rounded.
JArray<int32_t> QVJLib::getVector_Len(int32_t vz, int32_t vy, int32_t vx, int32_t l) {
  float len = getLength_f(int64_t{vz}, int64_t{vy}, int64_t{vx});
  JArray<int32_t> r(3);
  if (len == 0) return r;
  float fl = static_cast<float>(l);
  r[0] = sisyagonyu(static_cast<float>(vz) * fl / len);
  r[1] = sisyagonyu(static_cast<float>(vy) * fl / len);
  r[2] = sisyagonyu(static_cast<float>(vx) * fl / len);
  return r;
}

/// The planar vector of length l along (y, x), components truncated: √(y² l² / (y² + x²)) computed exactly in
/// integers (the truncated root of the truncated quotient is the truncated root of the quotient).
JArray<int32_t> QVJLib::getVector_Len(int64_t y, int64_t x, int64_t l) {
  JArray<int32_t> r(2);
  using I128 = __int128;
  I128 y2 = I128{y} * y, x2 = I128{x} * x, l2 = I128{l} * l;
  if (y2 + x2 == 0) return r;
  auto isqrt = [](I128 q) {
    int64_t k = static_cast<int64_t>(std::sqrt(static_cast<double>(q)));
    while (k > 0 && I128{k} * k > q) k--;
    while (I128{k + 1} * (k + 1) <= q) k++;
    return k;
  };
  r[0] = static_cast<int32_t>(getSign(y) * getSign(l) * isqrt(y2 * l2 / (y2 + x2)));
  r[1] = static_cast<int32_t>(getSign(x) * getSign(l) * isqrt(x2 * l2 / (y2 + x2)));
  return r;
}

/// v scaled to length l, without rounding.
JArray<float> QVJLib::getVector_Len_f(const JArray<float>& v, float l) {
  float len = getLength_f(v);
  JArray<float> r(v.length());
  if (len == 0) return r;
  for (int i = 0; i < v.length(); i++) r[i] = v[i] * l / len;
  return r;
}

/// p + getVector_Len_f(v, l) as a new vector; null when p or v is missing.
JArray<float> QVJLib::addVector_f(const JArray<float>& p, const JArray<float>& v, float l) {
  if (p.isNull() || v.isNull()) return JArray<float>();
  JArray<float> r = arrayresize(p, p.length());
  return addVector(r, getVector_Len_f(v, l));
}

// ------------------------------------------------------------------ lengths

/// Rounded planar distance.
int64_t QVJLib::getLength(int64_t y0, int64_t x0, int64_t y1, int64_t x1) {
  int64_t dy = y1 - y0, dx = x1 - x0;
  return d2l(Math::sqrt(dy * dy + dx * dx));
}

/// Rounded spatial distance over the rounded planar distance.
int64_t QVJLib::getLength(int64_t z0, int64_t y0, int64_t x0, int64_t z1, int64_t y1, int64_t x1) {
  int64_t h = getLength(y0, x0, y1, x1);
  int64_t dz = z1 - z0;
  return d2l(Math::sqrt(dz * dz + h * h));
}

/// Rounded planar distance in 32-bit arithmetic (the sum of squares wraps as 32-bit values do).
int32_t QVJLib::lengthYX(int32_t fy, int32_t fx, int32_t ty, int32_t tx) {
  uint32_t dy = static_cast<uint32_t>(ty) - static_cast<uint32_t>(fy);
  uint32_t dx = static_cast<uint32_t>(tx) - static_cast<uint32_t>(fx);
  int32_t sq = static_cast<int32_t>(dy * dy + dx * dx);
  return d2i(Math::sqrt(sq));
}

/// √(dy² + dx²) + 0.5 in single precision.
float QVJLib::getLength_f(int64_t y0, int64_t x0, int64_t y1, int64_t x1) {
  int64_t dy = y1 - y0, dx = x1 - x0;
  return static_cast<float>(Math::sqrt(dy * dy + dx * dx));
}

/// √(dz² + h²) over the planar getLength_f h.
float QVJLib::getLength_f(int64_t z0, int64_t y0, int64_t x0, int64_t z1, int64_t y1, int64_t x1) {
  float h = getLength_f(y0, x0, y1, x1);
  int64_t dz = z1 - z0;
  float s = static_cast<float>(dz * dz) + h * h;
  return static_cast<float>(std::sqrt(static_cast<double>(s)));
}

/// Length of (vz, vy, vx) with the 0.5 on its planar part.
float QVJLib::getLength_f(int64_t vz, int64_t vy, int64_t vx) { return getLength_f(0, 0, 0, vz, vy, vx); }

// ------------------------------------------------------------------ angles

/// Direction of an integer vector in degrees, from the vector divided by its GCD; −1 for (0, 0).
float QVJLib::getAngleYX360f(int64_t y, int64_t x) {
  if (y == 0 && x == 0) return -1;
  int64_t g = getGCD(y, x);
  y /= g;
  x /= g;
  double len =
      std::sqrt(static_cast<double>(y) * static_cast<double>(y) + static_cast<double>(x) * static_cast<double>(x));
  double c = std::clamp(static_cast<double>(x) / len, -1.0, 1.0);
  double d = std::acos(c) * 180.0 / Math::PI;
  return static_cast<float>(y >= 0 ? d : 360.0 - d);
}

/// Direction of a float vector in degrees; −1 for (0, 0).
float QVJLib::getAngleYX360f(float y, float x) {
  if (y == 0 && x == 0) return -1;
  double len = std::sqrt(static_cast<double>(y) * y + static_cast<double>(x) * x);
  double c = std::clamp(static_cast<double>(x) / len, -1.0, 1.0);
  double d = std::acos(c) * 180.0 / Math::PI;
  return static_cast<float>(y >= 0 ? d : 360.0 - d);
}

/// Whole-degree direction of an integer vector; −1 for (0, 0).
int QVJLib::getAngleYX360(int64_t y, int64_t x) {
  if (y == 0 && x == 0) return -1;
  return d2i(getAngleYX360f(y, x));
}

/// Direction angle 0 … 360 of (w, v) from the arc tangent.
float QVJLib::getAngle_f(float w, float v) {
  if (w == 0) return v > 0 ? 0.0f : 180.0f;
  if (w < 0) return getAngle_f(-w, -v) + 180.0f;
  return std::atan2(w, v) * 180.0f / kPiF;
}

/// Direction angle of (w, v) in radians, single precision.
float QVJLib::getAngleR_f(float w, float v) {
  if (w == 0) return v > 0 ? 0.0f : static_cast<float>(Math::PI);
  if (w < 0) return getAngleR_f(-w, -v) + static_cast<float>(Math::PI);
  return std::atan2(w, v);
}

/// Direction angle of (w, v) in radians, double precision.
double QVJLib::getAngleRd(double w, double v) {
  if (w == 0) return v > 0 ? 0.0 : Math::PI;
  if (w < 0) return getAngleRd(-w, -v) + Math::PI;
  return std::atan2(w, v);
}

/// Turn between two whole-degree directions, 0 … 180.
int QVJLib::diffAngle360(int a, int b) {
  int t1 = abs(a - b);
  int t2 = a < b ? abs(a + 360 - b) : abs(b + 360 - a);
  return std::min(t1, t2);
}

/// Angle between two undirected lines, 0 … 90.
int QVJLib::diffAngle90(int a, int b) {
  int t = diffAngle360(a, b) % 180;
  return std::min(t, 180 - t);
}

/// Turn between two float directions.
float QVJLib::diffAngle360f(float a, float b) {
  float t1 = abs(a - b);
  float t2 = a < b ? abs(a + 360.0f - b) : abs(b + 360.0f - a);
  return std::min(t1, t2);
}

/// Angle between two undirected float lines.
float QVJLib::diffAngle90f(float a, float b) {
  float t = diffAngle360f(a, b);
  if (t >= 180.0f) t -= 180.0f;
  return std::min(t, 180.0f - t);
}

// ------------------------------------------------------------------ lines and segments

/// The line through two points with A ≥ 0.
QVJLib::L3 QVJLib::getLineEquation_point_yx(int64_t y0, int64_t x0, int64_t y1, int64_t x1) {
  int64_t a = x1 - x0, b = y0 - y1, c = x0 * y1 - x1 * y0;
  if (a < 0) return L3::of({-a, -b, -c});
  return L3::of({a, b, c});
}

/// The line through (y, x) with coefficients A = w, B = v.
QVJLib::L3 QVJLib::getLineEquation_slant_yx(int64_t y, int64_t x, int64_t w, int64_t v) {
  return L3::of({w, v, -w * y - v * x});
}

/// Homogeneous intersection of two lines; null for parallel lines.
QVJLib::L3 QVJLib::getPointOfIntersection(const L3& a, const L3& b) {
  if (a.length() < 3 || b.length() < 3) return L3();
  int64_t w = a[1] * b[0] - a[0] * b[1];
  int64_t wy = a[2] * b[1] - a[1] * b[2];
  int64_t wx = a[0] * b[2] - a[2] * b[0];
  if (w == 0 && (wy != 0 || wx != 0)) return L3();
  return L3::of({w, wy, wx});
}

/// Foot of the perpendicular from p onto the line f–t, homogeneous.
QVJLib::L3 QVJLib::getPointOfSlant_yx(int64_t py, int64_t px, int64_t fy, int64_t fx, int64_t ty, int64_t tx) {
  L3 line = getLineEquation_point_yx(fy, fx, ty, tx);
  L3 perp = getLineEquation_slant_yx(py, px, ty - fy, tx - fx);
  return getPointOfIntersection(line, perp);
}

/// Signed numerator and squared denominator of the distance from (y, x) to the line.
QVJLib::L3 QVJLib::getPerpendicularLength2(int64_t y, int64_t x, const L3& line) {
  return L3::of({line[0] * y + line[1] * x + line[2], line[0] * line[0] + line[1] * line[1]});
}

/// Crossing of two segments (see the header), or null.
QVJLib::L3 QVJLib::getCrossOfSegment(int64_t fy0, int64_t fx0, int64_t ty0, int64_t tx0, int64_t fy1, int64_t fx1,
                                     int64_t ty1, int64_t tx1) {
  if ((fy0 == fy1 && fx0 == fx1) || (fy0 == ty1 && fx0 == tx1)) return L3::of({1, fy0, fx0});
  if ((ty0 == fy1 && tx0 == fx1) || (ty0 == ty1 && tx0 == tx1)) return L3::of({1, ty0, tx0});
  L3 p = getPointOfIntersection(getLineEquation_point_yx(fy0, fx0, ty0, tx0),
                                getLineEquation_point_yx(fy1, fx1, ty1, tx1));
  if (p.isNull() || p[0] == 0) return L3();
  double y = static_cast<double>(p[1] / p[0]);
  double x = static_cast<double>(p[2] / p[0]);
  auto inCircle = [y, x](int64_t fy, int64_t fx, int64_t ty, int64_t tx) {
    double my = (static_cast<double>(fy) + static_cast<double>(ty)) / 2.0;
    double mx = (static_cast<double>(fx) + static_cast<double>(tx)) / 2.0;
    double r = static_cast<double>(d2l(std::hypot(static_cast<double>(fy) - my, static_cast<double>(fx) - mx)));
    return std::hypot(y - my, x - mx) <= r;
  };
  if (!inCircle(fy0, fx0, ty0, tx0) || !inCircle(fy1, fx1, ty1, tx1)) return L3();
  return p;
}

/// Crossings of a segment with the four sides of a rectangle, concatenated.
QVJLib::L3 QVJLib::getCrossOfRect(int64_t rfy, int64_t rfx, int64_t rty, int64_t rtx, int64_t lfy, int64_t lfx,
                                  int64_t lty, int64_t ltx) {
  L3 r;
  r = arrayadd(r, getCrossOfSegment(lfy, lfx, lty, ltx, rfy, rfx, rfy, rtx));
  r = arrayadd(r, getCrossOfSegment(lfy, lfx, lty, ltx, rfy, rfx, rty, rfx));
  r = arrayadd(r, getCrossOfSegment(lfy, lfx, lty, ltx, rfy, rtx, rty, rtx));
  r = arrayadd(r, getCrossOfSegment(lfy, lfx, lty, ltx, rty, rfx, rty, rtx));
  return r;
}

/// Planar point in the rectangle f–t, bounds included.
bool QVJLib::isPointInRectangle_yx(int64_t py, int64_t px, int64_t fy, int64_t fx, int64_t ty, int64_t tx) {
  return between(py, fy, ty) && between(px, fx, tx);
}

/// Spatial point in the box f–t, bounds included.
bool QVJLib::isPointInRectangle_zyx(int64_t pz, int64_t py, int64_t px, int64_t fz, int64_t fy, int64_t fx, int64_t tz,
                                    int64_t ty, int64_t tx) {
  return between(pz, fz, tz) && between(py, fy, ty) && between(px, fx, tx);
}

/// False only when both end points lie beyond the same side of the rectangle.
bool QVJLib::lineInRectQuick(int64_t fy, int64_t fx, int64_t ty, int64_t tx, int64_t rfy, int64_t rfx, int64_t rty,
                             int64_t rtx) {
  int64_t y0 = std::min(rfy, rty), y1 = std::max(rfy, rty);
  int64_t x0 = std::min(rfx, rtx), x1 = std::max(rfx, rtx);
  if (fy < y0 && ty < y0) return false;
  if (fy > y1 && ty > y1) return false;
  if (fx < x0 && tx < x0) return false;
  if (fx > x1 && tx > x1) return false;
  return true;
}

/// p in the bounding box of f and t and exactly on their line.
bool QVJLib::isPointOnLine_yx(int64_t py, int64_t px, int64_t fy, int64_t fx, int64_t ty, int64_t tx) {
  if (!isPointInRectangle_yx(py, px, fy, fx, ty, tx)) return false;
  if (fy == ty && fx == tx) return py == fy && px == fx;
  L3 foot = getPointOfSlant_yx(py, px, fy, fx, ty, tx);
  if (foot.isNull() || foot[0] == 0) return false;
  return foot[1] == py * foot[0] && foot[2] == px * foot[0];
}

/// Point in a convex polygon; a point on the line of an edge counts as inside.
bool QVJLib::isPointInPolygon(int64_t y, int64_t x, const JArray<int32_t>& pyx, int idx, int len) {
  if (len < 2 || idx < 0 || idx + 2 * len > pyx.length()) return false;
  auto vy = [&](int k) { return int64_t{pyx[idx + 2 * k]}; };
  auto vx = [&](int k) { return int64_t{pyx[idx + 2 * k + 1]}; };
  int s0 = getSign(getCrossPointVector2(y, x, vy(0), vx(0), vy(1), vx(1)));
  if (s0 == 0) return true;
  for (int k = 1; k <= len - 2; k++) {
    int s = getSign(getCrossPointVector2(y, x, vy(k), vx(k), vy(k + 1), vx(k + 1)));
    if (s == 0) return true;
    if (s == -s0) return false;
  }
  int s = getSign(getCrossPointVector2(y, x, vy(len - 1), vx(len - 1), vy(0), vx(0)));
  return s != -s0;
}

/// The segment of half-length l centred on (y, x) along (w, v).
JArray<int32_t> QVJLib::getLine_CenterVectorLen(int32_t y, int32_t x, int32_t w, int32_t v, int32_t l) {
  JArray<int32_t> d = getVector_Len(int64_t{w}, int64_t{v}, int64_t{l});
  return JArray<int32_t>::of({y + d[0], x + d[1], y - d[0], x - d[1]});
}

/// The rectangle of width d around the segment, corners 0 and 1 at the start, 2 and 3 at the end.
JArray<int32_t> QVJLib::getPolygon_LineD(int32_t y0, int32_t x0, int32_t y1, int32_t x1, int32_t d) {
  double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return JArray<int32_t>();
  double a = dx * d / len / 2;
  double b = dy * d / len / 2;
  double ry = (y0 - a) != std::trunc(y0 - a) ? 1 : 0;
  double rx = (x0 - b) != std::trunc(x0 - b) ? 1 : 0;
  int32_t c0y = d2i(y0 - a + ry);
  int32_t c1y = d2i(c0y + 2 * a + 0.5);
  int32_t c1x = d2i(x0 - b + rx);
  int32_t c0x = d2i(c1x + 2 * b + 0.5);
  int32_t c3y = d2i(y1 - a + ry);
  int32_t c2y = d2i(c3y + 2 * a + 0.5);
  int32_t c2x = d2i(x1 - b + rx);
  int32_t c3x = d2i(c2x + 2 * b + 0.5);
  return JArray<int32_t>::of({c0y, c0x, c1y, c1x, c2y, c2x, c3y, c3x});
}

/// The rectangle of width d around the segment of half-length l centred on (y, x) along (w, v).
JArray<int32_t> QVJLib::getPolygon_CenterVectorLenD(int32_t y, int32_t x, int32_t w, int32_t v, int32_t l, int32_t d) {
  JArray<int32_t> s = getLine_CenterVectorLen(y, x, w, v, l);
  return getPolygon_LineD(s[0], s[1], s[2], s[3], d);
}
