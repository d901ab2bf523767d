/** @file queue_test.cpp  Queued drawing with hidden tiles left out gives the same pixels as drawing at once. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx2d/FontFile.h"
#include "gfx2d/Graphics.h"

namespace {

/// Small deterministic generator for the scenes.
struct Lcg {
  uint32_t s;
  int next(int n) {
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 8) % static_cast<uint32_t>(n));
  }
};

/// Draws scene `seed` into g: fills (many of them black, some whole-frame or off the frame), text in three
/// fonts, lines, frames, pixels, wide lines, polygons and a look at the buffer in between.
void scene(Graphics& g, uint32_t seed, int calls) {
  Lcg r{seed};
  const int W = g.width(), H = g.height();
  DJFont::setFrameSize(H, W);
  const DJFont fonts[] = {DJFont(DJFont::SIZE_MEDIUM), DJFont(DJFont::SIZE_SMALL), DJFont(DJFont::SIZE_TINY)};
  const char* texts[] = {"\x89\x77\x91\x4f ABC", "Wg|_", "\x8e\x91\x8b\xe0 123", "\x83\x81\x83\x6a\x83\x85\x81\x5b"};
  for (int i = 0; i < calls; i++) {
    int k = r.next(100);
    int c = r.next(4) == 0 ? 0 : r.next(0x1000000);
    g.setColor(c);
    int x = r.next(W + 40) - 20, y = r.next(H + 40) - 20;
    if (k < 35) {
      int w = r.next(3) == 0 ? W + 10 : r.next(W), h = r.next(3) == 0 ? H + 10 : r.next(H);
      if (r.next(4) == 0) x = y = r.next(2) ? 0 : -5;
      g.fillRect(x, y, w, h);
    } else if (k < 65) {
      g.setFont(fonts[r.next(3)]);
      g.drawString(texts[r.next(4)], x, y);
    } else if (k < 75) {
      int x2 = r.next(2) ? x : r.next(W), y2 = r.next(2) ? y : r.next(H);
      g.drawLine(x, y, x2, y2);
    } else if (k < 83) {
      g.drawRect(x, y, r.next(W / 2) - 2, r.next(H / 2) - 2);
    } else if (k < 90) {
      g.setPixel(x, y);
    } else if (k < 94) {
      g.drawLine(x, y, r.next(W), r.next(H), 2 + r.next(4));
    } else if (k < 97) {
      int xs[] = {x, r.next(W), r.next(W)}, ys[] = {y, r.next(H), r.next(H)};
      g.fillPolygon(xs, ys, 3);
    } else {
      const uint32_t* p = g.pixels();  // a reader in the middle of the paint sees what was drawn so far
      g.setPixel(x, y, static_cast<int32_t>(p[0] ^ 0x123456));
    }
  }
}

/// The picture of scene seed on a w × h frame, queued or drawn call by call; two paints, the second
/// over the picture of the first.
std::vector<uint32_t> paint(int w, int h, uint32_t seed, bool queued) {
  Graphics g;
  g.setQueued(queued);
  g._wm_size(h, w);
  for (int round = 0; round < 2; round++) {
    g.lock();
    scene(g, seed + static_cast<uint32_t>(round) * 7919u, 60);
    g.unlock();
  }
  const uint32_t* p = g.pixels();
  return std::vector<uint32_t>(p, p + static_cast<size_t>(w) * h);
}

TEST(GraphicsQueue, SameAsDrawingEachCallAtOnce) {
  // Frame sizes with and without partial tiles at the right and bottom edges.
  const struct { int w, h; } frames[] = {{160, 96}, {203, 150}, {33, 17}, {320, 240}};
  for (const auto& f : frames)
    for (uint32_t seed = 1; seed <= 24; seed++) {
      SCOPED_TRACE(testing::Message() << f.w << "x" << f.h << " seed " << seed);
      std::vector<uint32_t> a = paint(f.w, f.h, seed, true), b = paint(f.w, f.h, seed, false);
      size_t diff = 0;
      while (diff < a.size() && a[diff] == b[diff]) diff++;
      ASSERT_EQ(diff, a.size()) << "first different pixel at x " << diff % f.w << ", y " << diff / f.w;
    }
}

TEST(GraphicsQueue, HiddenDrawingLeavesNoTraceAndVisibleEdgesStay) {
  // Text and a frame under a later fill that covers whole tiles and part of another: only the parts
  // outside the fill may remain, exactly as drawn.
  for (bool queued : {true, false}) {
    Graphics g;
    g.setQueued(queued);
    g._wm_size(48, 64);
    g.lock();
    DJFont::setFrameSize(480, 640);
    g.setFont(DJFont(DJFont::SIZE_MEDIUM));  // 48 pixels
    g.setColor(0xFFFFFF);
    g.drawString("\x89\x77", 0, 0);
    g.drawRect(0, 0, 64, 48);
    g.setColor(0x0000FF);
    g.fillRect(1, 1, 40, 46);
    EXPECT_EQ(g.getPixel(0, 20), 0xFFFFFFu) << queued;  // the frame's left edge, outside the fill
    EXPECT_EQ(g.getPixel(63, 47), 0xFFFFFFu) << queued;
    for (int y = 1; y < 47; y++)
      for (int x = 1; x < 41; x++) ASSERT_EQ(g.getPixel(x, y), 0xFF0000u) << x << "," << y;
    g.unlock();
  }
}

/// Gives the test the glyph stroke copier.
struct GlyphProbe : Graphics {
  using Graphics::blit;
};

TEST(GraphicsGlyphs, StrokesMatchAPixelByPixelCopy) {
  // One-bit glyphs of many widths (strokes of every length) at places inside the frame and across
  // each of its edges, over a patterned background.
  Lcg r{7};
  const int W = 40, H = 30;
  const struct { int x, y; } places[] = {{3, 2}, {0, 0}, {-5, 4}, {30, 3}, {6, -4}, {8, 24}, {-3, -3}, {36, 27}};
  for (int w = 1; w <= 24; w++)
    for (const auto& at : places) {
      GlyphBitmap g;
      g.w = static_cast<int16_t>(w);
      g.h = 9;
      g.cov.resize(static_cast<size_t>(w) * g.h);
      for (uint8_t& c : g.cov) c = r.next(3) ? 255 : 0;
      g.makeRuns();
      GlyphProbe p;
      p._wm_size(H, W);
      p.lock();
      uint32_t* px = p.pixels();
      for (int i = 0; i < W * H; i++) px[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
      std::vector<uint32_t> want(px, px + W * H);
      for (int y = 0; y < g.h; y++)
        for (int x = 0; x < w; x++) {
          int fx = at.x + x, fy = at.y + y;
          if (g.cov[static_cast<size_t>(y) * w + x] && fx >= 0 && fy >= 0 && fx < W && fy < H)
            want[static_cast<size_t>(fy) * W + fx] = 0x123456;
        }
      p.blit(g, at.x, at.y, 0x123456);
      ASSERT_EQ(std::vector<uint32_t>(px, px + W * H), want) << "width " << w << " at " << at.x << "," << at.y;
    }
}

}  // namespace
