/** @file main.cpp  ensen-res: draws the game's texture images (roads, platform, building atlas, train bases)
 * as BMP files into a folder; the build runs it, so every build writes the same bytes. */
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "view3d/model_shapes.h"

namespace {

/// A picture of w × h values (0xRRGGBB or palette indices), rows top down.
struct Picture {
  int w, h;
  std::vector<uint32_t> px;
  Picture(int width, int height, uint32_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  void set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  uint32_t get(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  /// Fills x0 … x1, y0 … y1 (inclusive).
  void fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) set(x, y, c);
  }
};

void le16(std::vector<uint8_t>& b, int at, uint32_t v) {
  b[at] = v & 255;
  b[at + 1] = (v >> 8) & 255;
}
void le32(std::vector<uint8_t>& b, int at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = (v >> (8 * i)) & 255;
}

/// The file and info headers (40 bytes) of a w × h image of the depth with n palette entries.
std::vector<uint8_t> header(int w, int h, int bits, int entries, size_t pixelBytes) {
  std::vector<uint8_t> b(54 + 4 * static_cast<size_t>(entries), 0);
  b[0] = 'B', b[1] = 'M';
  le32(b, 2, static_cast<uint32_t>(b.size() + pixelBytes));
  le32(b, 10, static_cast<uint32_t>(b.size()));
  le32(b, 14, 40);
  le32(b, 18, static_cast<uint32_t>(w));
  le32(b, 22, static_cast<uint32_t>(h));
  le16(b, 26, 1);
  le16(b, 28, static_cast<uint32_t>(bits));
  le32(b, 34, static_cast<uint32_t>(pixelBytes));
  le32(b, 38, 2835), le32(b, 42, 2835);  // 72 dpi
  le32(b, 46, static_cast<uint32_t>(entries));
  return b;
}

/// A 24-bit BMP of the picture (rows bottom up, width a multiple of 4).
std::vector<uint8_t> bmp24(const Picture& p) {
  std::vector<uint8_t> b = header(p.w, p.h, 24, 0, static_cast<size_t>(p.w) * p.h * 3);
  for (int y = p.h - 1; y >= 0; y--)
    for (int x = 0; x < p.w; x++) {
      const uint32_t c = p.get(x, y);
      b.push_back(c & 255), b.push_back((c >> 8) & 255), b.push_back((c >> 16) & 255);
    }
  return b;
}

/// An 8-bit BMP of the index picture with the palette (0xRRGGBB each).
std::vector<uint8_t> bmp8(const Picture& p, const std::vector<uint32_t>& palette) {
  const int entries = static_cast<int>(palette.size());
  std::vector<uint8_t> b = header(p.w, p.h, 8, entries, static_cast<size_t>(p.w) * p.h);
  for (int i = 0; i < entries; i++) {
    b[54 + 4 * i] = palette[i] & 255;
    b[54 + 4 * i + 1] = (palette[i] >> 8) & 255;
    b[54 + 4 * i + 2] = (palette[i] >> 16) & 255;
  }
  for (int y = p.h - 1; y >= 0; y--)
    for (int x = 0; x < p.w; x++) b.push_back(static_cast<uint8_t>(p.get(x, y)));
  return b;
}

// ---------------------------------------------------------------- road tiles

/// A road tile: asphalt where inRoad holds, a white edge line along its border, dashed centre lines on
/// the arms (outside the junction square).
Picture road(const std::function<bool(int, int)>& inRoad, bool horizontal, bool vertical) {
  constexpr uint32_t VERGE = 0x8C8C84, ASPHALT = 0x585858, LINE = 0xE8E8E8, CENTRE = 0xF0F0F0;
  Picture p(64, 64, VERGE);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      if (!inRoad(x, y)) continue;
      bool edge = false;
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < 64 && ny < 64 && !inRoad(nx, ny)) edge = true;
      }
      p.set(x, y, edge ? LINE : ASPHALT);
    }
  auto junction = [&](int x, int y) { return horizontal && vertical && x >= 14 && x <= 49 && y >= 14 && y <= 49; };
  for (int i = 0; i < 64; i++) {
    if (i % 16 >= 8) continue;
    for (int k : {31, 32}) {
      if (horizontal && inRoad(i, k) && !junction(i, k)) p.set(i, k, CENTRE);
      if (vertical && inRoad(k, i) && !junction(k, i)) p.set(k, i, CENTRE);
    }
  }
  return p;
}

bool band(int v) { return v >= 14 && v <= 49; }

// ---------------------------------------------------------------- platform

Picture platform() {
  Picture p(64, 64, 0xC8C0B0);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 64; x++)
      if (x % 8 == 0 || y % 8 == 7) p.set(x, y, 0xB8B0A0);
  p.fill(0, 0, 63, 1, 0xF0F0F0);    // the edge on the track side
  p.fill(0, 3, 63, 4, 0xE8C020);    // the guide line
  p.fill(0, 32, 63, 47, 0x9A9080);  // deck sides and canopy edges
  p.fill(0, 32, 63, 33, 0xB0A898);
  for (int y = 48; y < 64; y++)
    for (int x = 0; x < 64; x++) p.set(x, y, x % 4 == 0 ? 0x90A8B8 : 0x7890A0);  // roof sheets
  return p;
}

// ---------------------------------------------------------------- building atlas

/// A framed window of glass.
void window(Picture& p, int x0, int y0, int x1, int y1, uint32_t glass, uint32_t frame = 0xF4F4EC) {
  p.fill(x0, y0, x1, y1, frame);
  p.fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, glass);
}

/// Horizontal rows of two tones, period rows apart.
void rows(Picture& p, int x0, int y0, int x1, int y1, uint32_t a, uint32_t b, int period) {
  for (int y = y0; y <= y1; y++) p.fill(x0, y, x1, y, (y - y0) % period == period - 1 ? b : a);
}

Picture atlas() {
  Picture p(256, 256, 0x000000);  // black: transparent
  // house 0 (0, 0): cream walls with two windows and a door, tiled roof
  p.fill(0, 0, 63, 31, 0xE8DCC0);
  window(p, 8, 14, 20, 24, 0x405870);
  window(p, 43, 14, 55, 24, 0x405870);
  p.fill(27, 16, 36, 31, 0x805030);
  rows(p, 0, 32, 63, 63, 0xA04030, 0x7A2C20, 4);
  // house 1 (0, 64): two storeys of windows, slate roof, porch
  p.fill(64, 0, 127, 31, 0xF0EEE0);
  for (int x0 : {70, 90, 110}) {
    window(p, x0, 4, x0 + 10, 12, 0x4A6078);
    window(p, x0, 18, x0 + 10, 26, 0x4A6078);
  }
  rows(p, 64, 32, 127, 55, 0x506878, 0x3C5060, 4);
  p.fill(64, 56, 95, 63, 0xD8D0C0);
  p.fill(74, 57, 85, 63, 0x704828);
  p.fill(96, 56, 103, 63, 0xD0C8B8);
  p.fill(104, 56, 127, 63, 0x686868);
  // house 2 (0, 128): flats, three floors of windows, flat roof, balcony fronts
  p.fill(128, 0, 191, 47, 0xD8D4C8);
  for (int y0 : {4, 20, 36})
    for (int x0 = 130; x0 < 190; x0 += 8) window(p, x0, y0, x0 + 5, y0 + 7, 0x5A7088, 0xC8C4B8);
  rows(p, 128, 48, 191, 55, 0x909090, 0x808080, 4);
  for (int x = 128; x < 192; x++) p.fill(x, 56, x, 63, x % 4 == 0 ? 0xB0B0B0 : 0xF0F0F0);
  // office 0 (64, 0): shop front under a plain band, roof, red sign board
  p.fill(0, 64, 63, 95, 0xD0C8B8);
  p.fill(0, 64, 63, 71, 0xC0B8A8);
  window(p, 4, 78, 59, 95, 0x6080A0, 0x707880);
  rows(p, 0, 96, 63, 111, 0x8A8A8A, 0x7A7A7A, 4);
  p.fill(0, 112, 63, 127, 0xD03030);
  for (int x0 = 6; x0 < 60; x0 += 12) p.fill(x0, 116, x0 + 7, 123, 0xF8F8F8);
  // office 1 (64, 64): window band over a glass store front, roof, tower sign, canopy
  p.fill(64, 64, 127, 95, 0xE0D8C0);
  for (int x0 = 66; x0 < 124; x0 += 10) window(p, x0, 70, x0 + 7, 78, 0x4A6078, 0xE8E8E0);
  window(p, 66, 82, 125, 95, 0x6088A8, 0x808890);
  rows(p, 64, 96, 127, 111, 0x7A7A7A, 0x6A6A6A, 4);
  p.fill(64, 112, 95, 127, 0xF0C020);
  for (int y0 = 114; y0 < 126; y0 += 4) p.fill(70, y0, 89, y0 + 1, 0xC02020);
  p.fill(96, 112, 99, 127, 0xC09010);
  p.fill(104, 112, 127, 119, 0x30A050);
  p.fill(104, 120, 127, 127, 0x208040);
  // office 2 (64, 128): office grid, roof, blue glass
  p.fill(128, 64, 191, 111, 0xB8C0C8);
  for (int y0 = 66; y0 < 110; y0 += 6)
    for (int x0 = 130; x0 < 190; x0 += 6) p.fill(x0, y0, x0 + 3, y0 + 3, 0x486078);
  rows(p, 128, 112, 191, 119, 0x8C8C8C, 0x7C7C7C, 4);
  for (int y = 120; y < 128; y++)
    for (int x = 128; x < 192; x++) p.set(x, y, (x + y) % 9 == 0 ? 0x90B8E0 : 0x5080B0);
  // rice field (128, 0): rows of rice over water, earth on the dike
  for (int y = 128; y < 184; y++)
    for (int x = 0; x < 64; x++) p.set(x, y, y % 4 == 3 ? 0x5A8A48 : (x % 3 == 0 ? 0x4E8A20 : 0x6CA830));
  rows(p, 0, 184, 63, 191, 0x8A6A40, 0x7A5C36, 3);
  return p;
}

// ---------------------------------------------------------------- train base images

/// Index layout of a car side, its ends and roof. bands: (first row, last row, entry) of the side from
/// the top; windows: the window rows with the glass and pillar entries; door: the door entry.
struct CarLayout {
  std::vector<std::array<int, 3>> bands;
  int winTop, winBottom, glass, pillar, door, roof, light;
};

Picture car(const CarLayout& l) {
  using T = TrainTexels;
  Picture p(T::W, T::H, 0);
  auto bands = [&](int x0, int x1) {
    for (const auto& b : l.bands) p.fill(x0, b[0], x1, b[1], static_cast<uint32_t>(b[2]));
  };
  bands(0, T::SIDE_U1);
  // windows of 12 between pillars of 4, doors of 12 at three places
  for (int x = 4; x + 12 <= T::SIDE_U1; x += 16)
    p.fill(x, l.winTop, x + 11, l.winBottom, static_cast<uint32_t>(l.glass));
  for (int x0 : {16, 88, 160}) {
    p.fill(x0, l.winTop - 1, x0 + 13, T::SIDE_V1 - 2, static_cast<uint32_t>(l.door));
    p.fill(x0 + 2, l.winTop + 1, x0 + 5, l.winBottom - 2, static_cast<uint32_t>(l.glass));
    p.fill(x0 + 8, l.winTop + 1, x0 + 11, l.winBottom - 2, static_cast<uint32_t>(l.glass));
  }
  // the cab end: the same bands, one windscreen, two lamps
  bands(T::END_U0, T::END_U1);
  p.fill(T::END_U0 + 4, l.winTop, T::END_U1 - 4, l.winBottom, static_cast<uint32_t>(l.glass));
  p.fill(T::END_U0 + 3, 18, T::END_U0 + 6, 20, static_cast<uint32_t>(l.light));
  p.fill(T::END_U1 - 6, 18, T::END_U1 - 3, 20, static_cast<uint32_t>(l.light));
  // roof with a walkway down the middle
  p.fill(0, 32, T::SIDE_U1, 63, static_cast<uint32_t>(l.roof));
  p.fill(0, 46, T::SIDE_U1, 49, static_cast<uint32_t>(l.door));
  return p;
}

struct Output {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<Output> resources() {
  std::vector<Output> out;
  out.push_back({"road_h.bmp", bmp24(road([](int, int y) { return band(y); }, true, false))});
  out.push_back({"road_l.bmp",
                 bmp24(road([](int x, int y) { return (band(y) && x <= 49) || (band(x) && y >= 14); }, true, true))});
  out.push_back({"road_t.bmp", bmp24(road([](int x, int y) { return band(y) || (band(x) && y <= 49); }, true, true))});
  out.push_back({"road_c.bmp", bmp24(road([](int x, int y) { return band(x) || band(y); }, true, true))});
  out.push_back({"platform.bmp", bmp24(platform())});
  out.push_back({"map.bmp", bmp24(atlas())});
  // t_110: entries 1–3 take the body colour (upper band, window pillars, lower body)
  out.push_back({"t_110.bmp", bmp8(car({{{0, 2, 1}, {3, 13, 2}, {14, 27, 3}}, 4, 12, 4, 2, 5, 6, 7}),
                                   {0x000000, 0x9C2A2A, 0x9C2A2A, 0x9C2A2A, 0x2A3848, 0x5A5A5A, 0x6E6E6E, 0xFFF0B0})});
  // t_205: 1 body, 2 and 3 the stripes, 4 the lower band
  out.push_back(
      {"t_205.bmp",
       bmp8(car({{{0, 2, 1}, {3, 13, 1}, {14, 15, 2}, {16, 21, 4}, {22, 23, 3}, {24, 27, 1}}, 4, 12, 5, 1, 6, 7, 8}),
            {0x000000, 0xF08020, 0x80C241, 0x80C241, 0xE8E8E0, 0x2A3848, 0x707070, 0x808080, 0xFFF0B0})});
  // t_E231: 6 roof line, 5 top band, 3 pillars, 2 stripe, 1 lower body, 4 skirt
  out.push_back(
      {"t_E231.bmp",
       bmp8(car({{{0, 1, 6}, {2, 3, 5}, {4, 13, 3}, {14, 15, 2}, {16, 23, 1}, {24, 27, 4}}, 5, 12, 7, 3, 8, 9, 10}),
            {0x000000, 0xC8CCD0, 0x22AA44, 0xC8CCD0, 0x22AA44, 0xE0E0E0, 0xC0C4C8, 0x2A3848, 0x9098A0, 0x7C8084,
             0xFFF0B0})});
  return out;
}

}  // namespace

/// ensen-res OUTDIR: writes the nine images; exit 0, 1 when a file cannot be written, 2 on bad usage.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: ensen-res OUTDIR\n", stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const Output& o : resources()) {
    const std::filesystem::path path = dir / o.name;
    const std::filesystem::path tmp = dir / (std::string(o.name) + ".tmp");
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(o.bytes.data()), static_cast<std::streamsize>(o.bytes.size()));
    f.close();
    if (!f || (std::filesystem::rename(tmp, path, ec), ec)) {
      std::fprintf(stderr, "ensen-res: cannot write %s: %s\n", path.c_str(),
                   ec ? ec.message().c_str() : std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
