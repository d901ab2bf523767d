/** @file main.cpp  ensen-icon: draws the game's application icon at the sizes of the icon theme. */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PngFile.h"

namespace {

/// A colour with coverage, components 0..1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

Rgba rgb(int c, double a = 1) { return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, a}; }

/// Whether (x, y) lies in the rectangle (x0, y0)–(x1, y1) with corners rounded by radius r.
bool inRoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

/// The picture at (u, v) of the unit square, v downwards: a rounded tile of sky and fields, a house under a
/// hill, and a train on a straight track.
Rgba scene(double u, double v) {
  if (!inRoundRect(u, v, 0.02, 0.02, 0.98, 0.98, 0.18)) return {};
  const double horizon = 0.60;
  Rgba c;
  if (v < horizon) {
    double t = v / horizon;
    c = {0.45 + 0.40 * t, 0.72 + 0.20 * t, 0.95, 1};
  } else {
    c = rgb(0x62b04a);
  }
  // a hill behind the house, the sun
  double hill = horizon - 0.16 * std::exp(-std::pow((u - 0.30) / 0.22, 2));
  if (v >= hill && v < horizon) c = rgb(0x4f9a3c);
  if (std::hypot(u - 0.78, v - 0.20) < 0.09) c = rgb(0xffd34d);
  // the house: wall, roof, door
  if (u > 0.16 && u < 0.40 && v > 0.44 && v < horizon + 0.02) c = rgb(0xf4efe4);
  if (v > 0.30 && v <= 0.44 && std::fabs(u - 0.28) < (v - 0.30) * 1.05) c = rgb(0xc8463c);
  if (u > 0.25 && u < 0.31 && v > 0.51 && v < horizon + 0.02) c = rgb(0x7a5232);
  // the track: sleepers under two rails
  const double rail0 = 0.835, rail1 = 0.885;
  if (v > rail0 - 0.025 && v < rail1 + 0.025 && u > 0.04 && u < 0.96 && std::fmod(u + 1.0, 0.08) < 0.035)
    c = rgb(0x8a5a34);
  if ((std::fabs(v - rail0) < 0.010 || std::fabs(v - rail1) < 0.010) && u > 0.03 && u < 0.97) c = rgb(0x9aa0a8);
  // the train: body with a rounded nose, a window band, wheels
  const double top = 0.58, bottom = 0.82, left = 0.10, nose = 0.90;
  if (inRoundRect(u, v, left, top, nose, bottom, 0.035) ||
      (u > nose - 0.12 && u < nose && v > top && v < bottom &&
       std::hypot((u - (nose - 0.12)) / 0.12, (v - bottom) / (bottom - top)) < 1.0))
    c = rgb(0xf07a28);
  if (u > left + 0.02 && u < nose - 0.02 && std::fabs(v - (top + 0.015)) < 0.012) c = rgb(0xfff2d8);
  for (double x0 : {left + 0.05, left + 0.22, left + 0.39, left + 0.56})
    if (u > x0 && u < x0 + 0.12 && v > top + 0.045 && v < top + 0.115) c = rgb(0x1f3b66);
  if (u > left + 0.02 && u < nose - 0.04 && std::fabs(v - (bottom - 0.045)) < 0.010) c = rgb(0xfff2d8);
  for (double x0 : {0.22, 0.34, 0.62, 0.74})
    if (std::hypot(u - x0, v - (bottom + 0.012)) < 0.032) c = rgb(0x30343a);
  return c;
}

/// The icon of s × s pixels, 0xAARRGGBB; every pixel is the mean of 8 × 8 samples.
std::vector<uint32_t> drawIcon(int s) {
  constexpr int N = 8;
  std::vector<uint32_t> px(static_cast<size_t>(s) * s);
  for (int y = 0; y < s; y++)
    for (int x = 0; x < s; x++) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < N; j++)
        for (int i = 0; i < N; i++) {
          Rgba c = scene((x + (i + 0.5) / N) / s, (y + (j + 0.5) / N) / s);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      uint32_t o = 0;
      if (a > 0) {
        auto q = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        o = q(a / (N * N)) << 24 | q(r / a) << 16 | q(g / a) << 8 | q(b / a);
      }
      px[static_cast<size_t>(y) * s + x] = o;
    }
  return px;
}

}  // namespace

/// ensen-icon FOLDER: writes FOLDER/<s>x<s>/apps/ensen.png for s = 48, 128 and 256.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ensen-icon FOLDER\n");
    return 2;
  }
  for (int s : {48, 128, 256}) {
    std::string dir = std::string(argv[1]) + "/" + std::to_string(s) + "x" + std::to_string(s) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<uint32_t> px = drawIcon(s);
    std::string err;
    if (!writePngFile(dir + "/ensen.png", px.data(), s, s, true, err)) {
      std::fprintf(stderr, "ensen-icon: %s\n", err.c_str());
      return 1;
    }
  }
  return 0;
}
