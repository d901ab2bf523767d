/** @file Graphics.cpp  Raster primitives and text of the in-memory back buffer. */
#include "gfx2d/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "gfx2d/GlyphCache.h"

namespace {

/// Floor of n / d for d > 0.
int64_t floorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
/// Ceiling of n / d for d > 0.
int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

/// Blends colour px over pixel dst with coverage a (0–255): each channel s × a + d × (255 − a), divided by 255
/// and rounded; red and blue are worked in one word.
inline uint32_t blend(uint32_t dst, uint32_t px, unsigned a) {
  unsigned na = 255 - a;
  uint32_t rb = (px & 0xFF00FF) * a + (dst & 0xFF00FF) * na + 0x800080;
  uint32_t g = (px & 0xFF00) * a + (dst & 0xFF00) * na + 0x8000;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  g = ((g + ((g >> 8) & 0xFF00)) >> 8) & 0xFF00;
  return rb | g;
}

/// Sets the n pixels at d to px: runs of 4 or more as 4-pixel stores, the last one overlapping the one
/// before (the same value either way), shorter ones pixel by pixel. Glyph strokes are mostly short, so
/// this beats a general fill loop with its set-up and tail.
inline void solidRun(uint32_t* d, int n, uint32_t px) {
#ifdef __SSE2__
  if (n >= 4) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(px));
    for (int k = 0; k + 4 < n; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), v);
    return;
  }
#endif
  for (int k = 0; k < n; k++) d[k] = px;
}

/// Blends px over the n pixels at d with the coverage values at c.
inline void blendRun(uint32_t* d, const uint8_t* c, int n, uint32_t px) {
  for (int k = 0; k < n; k++) d[k] = blend(d[k], px, c[k]);
}

}  // namespace

uint32_t Graphics::getPixel(int x, int y) const {
  flush();
  if (x < 0 || y < 0 || x >= m_iBufW || y >= m_iBufH) return 0;
  return m_pixels[static_cast<size_t>(y) * m_iBufW + x];
}

void Graphics::line(int x1, int y1, int x2, int y2, uint32_t px) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int x = x1, y = y1;
  if (dx >= dy) {
    int e = 2 * dy - dx;
    for (int i = 0; i < dx; i++) {
      plot(x, y, px);
      if (e > 0) {
        y += sy;
        e -= 2 * dx;
      }
      e += 2 * dy;
      x += sx;
    }
  } else {
    int e = 2 * dx - dy;
    for (int i = 0; i < dy; i++) {
      plot(x, y, px);
      if (e > 0) {
        x += sx;
        e -= 2 * dy;
      }
      e += 2 * dx;
      y += sy;
    }
  }
}

void Graphics::span(int y, int x0, int x1, uint32_t px) {
  if (y < 0 || y >= m_iBufH) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, m_iBufW);
  if (x0 >= x1) return;
  uint32_t* row = m_pixels.data() + static_cast<size_t>(y) * m_iBufW;
  if (px == 0)
    std::memset(row + x0, 0, sizeof(uint32_t) * (x1 - x0));  // black, the common background
  else
    std::fill(row + x0, row + x1, px);
}

void Graphics::drawLine(int x1, int y1, int x2, int y2) {
  uint32_t px = toPixel(m_iColor);
  if (queuing()) {
    m_cmds.push_back({Op::Line, x1, y1, x2, y2, px, 0, 0, {}});
    return;
  }
  drawLineNow(x1, y1, x2, y2, px);
}

void Graphics::drawLineNow(int x1, int y1, int x2, int y2, uint32_t px) {
  if (x1 == x2 && y1 == y2) return;
  if (y1 == y2) {  // there and back covers every pixel from one end to the other
    span(y1, std::min(x1, x2), std::max(x1, x2) + 1, px);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= m_iBufW) return;
    int a = std::max(std::min(y1, y2), 0), b = std::min(std::max(y1, y2), m_iBufH - 1);
    for (int y = a; y <= b; y++) m_pixels[static_cast<size_t>(y) * m_iBufW + x1] = px;
    return;
  }
  line(x1, y1, x2, y2, px);
  line(x2, y2, x1, y1, px);
}

void Graphics::drawLine(int x1, int y1, int x2, int y2, int d) {
  if (d <= 1) {
    drawLine(x1, y1, x2, y2);
    return;
  }
  flush();
  // A pen of width d: every pixel whose centre lies closer than d / 2 to the segment. Doubled
  // coordinates keep it integral; even widths sample half a pixel off so that they cover d rows.
  uint32_t px = toPixel(m_iColor);
  int off = (d & 1) ? 0 : 1;
  int64_t ax = 2 * static_cast<int64_t>(x1), ay = 2 * static_cast<int64_t>(y1);
  int64_t vx = 2 * static_cast<int64_t>(x2 - x1), vy = 2 * static_cast<int64_t>(y2 - y1);
  int64_t l2 = vx * vx + vy * vy, dd = static_cast<int64_t>(d) * d;
  int r = d / 2 + 1;
  int top = std::max(std::min(y1, y2) - r, 0), bottom = std::min(std::max(y1, y2) + r, m_iBufH - 1);
  int left = std::max(std::min(x1, x2) - r, 0), right = std::min(std::max(x1, x2) + r, m_iBufW - 1);
  for (int y = top; y <= bottom; y++) {
    for (int x = left; x <= right; x++) {
      int64_t qx = 2 * static_cast<int64_t>(x) + off - ax, qy = 2 * static_cast<int64_t>(y) + off - ay;
      int64_t t = qx * vx + qy * vy;
      bool in;
      if (t <= 0 || l2 == 0) {
        in = qx * qx + qy * qy < dd;
      } else if (t >= l2) {
        int64_t ex = qx - vx, ey = qy - vy;
        in = ex * ex + ey * ey < dd;
      } else {
        int64_t c = qx * vy - qy * vx;
        // c² / l2 < dd, compared without overflow for frame-sized coordinates
        in = static_cast<__int128>(c) * c < static_cast<__int128>(dd) * l2;
      }
      if (in) plot(x, y, px);
    }
  }
}

void Graphics::drawRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  uint32_t px = toPixel(m_iColor);
  if (queuing()) {
    m_cmds.push_back({Op::Rect, x, y, w, h, px, 0, 0, {}});
    return;
  }
  drawRectNow(x, y, w, h, px);
}

void Graphics::drawRectNow(int x, int y, int w, int h, uint32_t px) {
  span(y, x, x + w, px);
  if (h > 1) span(y + h - 1, x, x + w, px);
  for (int r = y + 1; r < y + h - 1; r++) {
    plot(x, r, px);
    if (w > 1) plot(x + w - 1, r, px);
  }
}

void Graphics::fillRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  uint32_t px = toPixel(m_iColor);
  if (queuing()) {
    m_cmds.push_back({Op::Fill, x, y, w, h, px, 0, 0, {}});
    return;
  }
  fillNow(x, y, w, h, px, -1);
}

namespace {

/// Sets n pixels at d to px with plain vector stores, which leave the rows in the cache for the text
/// drawn over them (the C library's block clear streams large blocks past the cache): 16 pixels a
/// step, the rest as in solidRun.
inline void fillPixels(uint32_t* d, size_t n, uint32_t px) {
#ifdef __SSE2__
  const __m128i v = _mm_set1_epi32(static_cast<int>(px));
  for (; n >= 16; n -= 16, d += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 12), v);
  }
#endif
  solidRun(d, static_cast<int>(n), px);
}

/// Fills columns x0 ≤ x < x1 of the rows y0 ≤ y < y1 of a buffer w pixels wide (whole rows as one block).
void fillRows(uint32_t* buf, int w, int y0, int y1, int x0, int x1, uint32_t px) {
  if (x0 == 0 && x1 == w) {
    size_t n = static_cast<size_t>(w) * (y1 - y0);
    uint32_t* d = buf + static_cast<size_t>(y0) * w;
    fillPixels(d, n, px);
    return;
  }
  for (int y = y0; y < y1; y++) fillPixels(buf + static_cast<size_t>(y) * w + x0, static_cast<size_t>(x1 - x0), px);
}

}  // namespace

void Graphics::fillNow(int x, int y, int w, int h, uint32_t px, int idx) {
  if (w <= 0 || h <= 0) return;
  int x0 = static_cast<int>(std::max<int64_t>(x, 0)), x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + w, m_iBufW));
  int y0 = static_cast<int>(std::max<int64_t>(y, 0)), y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + h, m_iBufH));
  if (x0 >= x1 || y0 >= y1) return;
  uint32_t* buf = m_pixels.data();
  if (idx < 0) {
    fillRows(buf, m_iBufW, y0, y1, x0, x1, px);
    return;
  }
  // Band by band of tile rows: the runs of tiles that no later fill covers.
  for (int r = y0 / TILE; r <= (y1 - 1) / TILE; r++) {
    int ry0 = std::max(y0, r * TILE), ry1 = std::min(y1, r * TILE + TILE);
    const int32_t* cov = m_cover.data() + static_cast<size_t>(r) * m_iTilesX;
    int c = x0 / TILE, cEnd = (x1 - 1) / TILE;
    while (c <= cEnd) {
      while (c <= cEnd && cov[c] > idx) c++;
      if (c > cEnd) break;
      int first = c;
      while (c <= cEnd && cov[c] <= idx) c++;
      fillRows(buf, m_iBufW, ry0, ry1, std::max(x0, first * TILE), std::min(x1, c * TILE), px);
    }
  }
}

bool Graphics::hidden(int x0, int y0, int x1, int y1, int idx) const {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, m_iBufW);
  y1 = std::min(y1, m_iBufH);
  if (x0 >= x1 || y0 >= y1) return true;
  for (int r = y0 / TILE; r <= (y1 - 1) / TILE; r++) {
    const int32_t* cov = m_cover.data() + static_cast<size_t>(r) * m_iTilesX;
    for (int c = x0 / TILE; c <= (x1 - 1) / TILE; c++)
      if (cov[c] <= idx) return false;
  }
  return true;
}

void Graphics::drawQueue() {
  if (m_pixels.empty()) {  // nothing to draw into (the buffer went with a size change)
    m_cmds.clear();
    m_text.clear();
    return;
  }
  const int W = m_iBufW, H = m_iBufH;
  m_iTilesX = (W + TILE - 1) / TILE;
  m_iTilesY = (H + TILE - 1) / TILE;
  m_cover.assign(static_cast<size_t>(m_iTilesX) * m_iTilesY, -1);
  // Each tile remembers the last fill that covers all of its pixels inside the frame.
  bool text = false;
  for (size_t i = 0; i < m_cmds.size(); i++) {
    const Cmd& k = m_cmds[i];
    text = text || k.op == Op::Text;
    if (k.op != Op::Fill) continue;
    int64_t x0 = std::max<int64_t>(k.a, 0), x1 = std::min<int64_t>(int64_t{k.a} + k.c, W);
    int64_t y0 = std::max<int64_t>(k.b, 0), y1 = std::min<int64_t>(int64_t{k.b} + k.d, H);
    if (x0 >= x1 || y0 >= y1) continue;
    int c0 = static_cast<int>((x0 + TILE - 1) / TILE), c1 = x1 == W ? m_iTilesX : static_cast<int>(x1 / TILE);
    int r0 = static_cast<int>((y0 + TILE - 1) / TILE), r1 = y1 == H ? m_iTilesY : static_cast<int>(y1 / TILE);
    if (c0 >= c1) continue;
    for (int r = r0; r < r1; r++)
      std::fill(m_cover.begin() + static_cast<ptrdiff_t>(r) * m_iTilesX + c0,
                m_cover.begin() + static_cast<ptrdiff_t>(r) * m_iTilesX + c1, static_cast<int32_t>(i));
  }
  std::unique_lock<std::mutex> lock;
  if (text) lock = std::unique_lock<std::mutex>(GlyphCache::get().mutex());
  for (size_t i = 0; i < m_cmds.size(); i++) {
    const Cmd& k = m_cmds[i];
    int idx = static_cast<int>(i);
    switch (k.op) {
      case Op::Fill:
        fillNow(k.a, k.b, k.c, k.d, k.px, idx);
        break;
      case Op::Rect:  // four one-pixel fills, hidden tiles left out
        fillNow(k.a, k.b, k.c, 1, k.px, idx);
        if (k.d > 1) fillNow(k.a, k.b + k.d - 1, k.c, 1, k.px, idx);
        if (k.d > 2) {
          fillNow(k.a, k.b + 1, 1, k.d - 2, k.px, idx);
          if (k.c > 1) fillNow(k.a + k.c - 1, k.b + 1, 1, k.d - 2, k.px, idx);
        }
        break;
      case Op::Line:
        if (k.a == k.c && k.b != k.d)  // upright: a one-pixel-wide fill
          fillNow(k.a, std::min(k.b, k.d), 1, std::abs(k.d - k.b) + 1, k.px, idx);
        else if (k.b == k.d && k.a != k.c)  // level: a one-pixel-high fill
          fillNow(std::min(k.a, k.c), k.b, std::abs(k.c - k.a) + 1, 1, k.px, idx);
        else
          drawLineNow(k.a, k.b, k.c, k.d, k.px);
        break;
      case Op::Pixel:
        plot(k.a, k.b, k.px);
        break;
      case Op::Text:
        drawBytesNow(m_text.data() + k.off, static_cast<int>(k.len), k.a, k.b, k.font, k.px, idx);
        break;
    }
  }
  m_cmds.clear();
  m_text.clear();
}

void Graphics::drawPolyline(const int* xs, const int* ys, int n) {
  if (!xs || !ys) return;
  flush();
  uint32_t px = toPixel(m_iColor);
  for (int i = 0; i + 1 < n; i++) line(xs[i], ys[i], xs[i + 1], ys[i + 1], px);
}

void Graphics::fillPolygon(const int* xs, const int* ys, int n) {
  if (!xs || !ys || n < 3 || m_pixels.empty()) return;
  flush();
  uint32_t px = toPixel(m_iColor);
  int top = *std::min_element(ys, ys + n), bottom = *std::max_element(ys, ys + n);
  top = std::max(top, 0);
  bottom = std::min(bottom, m_iBufH);
  for (int y = top; y < bottom; y++) {
    // Row centre y + 0.5 in doubled units; each edge counts on the half-open range [ya, yb).
    int64_t yc = 2 * static_cast<int64_t>(y) + 1;
    m_cross.clear();
    for (int i = 0; i < n; i++) {
      int j = i + 1 == n ? 0 : i + 1;
      int64_t xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
      if (ya == yb) continue;
      if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
      }
      if (yc < 2 * ya || yc >= 2 * yb) continue;
      int64_t dy = yb - ya;
      // first pixel whose centre is at or right of the crossing: ceil(crossing − 0.5)
      int64_t num = 2 * xa * dy - dy + (yc - 2 * ya) * (xb - xa);
      m_cross.push_back(ceilDiv(num, 2 * dy));
    }
    std::sort(m_cross.begin(), m_cross.end());
    for (size_t k = 0; k + 1 < m_cross.size(); k += 2) {
      int64_t a = std::max<int64_t>(m_cross[k], 0), b = std::min<int64_t>(m_cross[k + 1], m_iBufW);
      if (a < b) span(y, static_cast<int>(a), static_cast<int>(b), px);
    }
  }
}

void Graphics::setPixel(int x, int y) {
  if (queuing()) {
    m_cmds.push_back({Op::Pixel, x, y, 0, 0, toPixel(m_iColor), 0, 0, {}});
    return;
  }
  plot(x, y, toPixel(m_iColor));
}

void Graphics::setPixel(int x, int y, int32_t colorRef) {
  int32_t keep = m_iColor;
  m_iColor = colorRef;
  setPixel(x, y);
  m_iColor = keep;
}

void Graphics::drawString(const J_String& s, int x, int y) {
  if (s.byteLength() == 0) return;
  drawBytes(s.getBytes().data(), s.byteLength(), x, y);
}

void Graphics::drawString(const char* bytes, int x, int y) {
  if (!bytes || !*bytes) return;
  drawBytes(reinterpret_cast<const int8_t*>(bytes), static_cast<int>(std::strlen(bytes)), x, y);
}

void Graphics::blit(const GlyphBitmap& g, int gx, int gy, uint32_t px) {
  uint32_t* buf = m_pixels.data();
  const size_t stride = static_cast<size_t>(m_iBufW);
  if (gx >= 0 && gy >= 0 && gx + g.w <= m_iBufW && gy + g.h <= m_iBufH) {
    uint32_t* base = buf + gy * stride + gx;
    for (const GlyphBitmap::Run& r : g.runs) {
      uint32_t* d = base + r.row * stride + r.x;
      if (r.solid)
        solidRun(d, r.len, px);
      else
        blendRun(d, g.cov.data() + r.off, r.len, px);
    }
    return;
  }
  for (const GlyphBitmap::Run& r : g.runs) {  // partly outside the frame: clip every run
    int y = gy + r.row, x0 = gx + r.x, x1 = std::min(x0 + r.len, m_iBufW);
    const uint8_t* c = g.cov.data() + r.off;
    if (y < 0 || y >= m_iBufH) continue;
    if (x0 < 0) {
      c -= x0;
      x0 = 0;
    }
    if (x0 >= x1) continue;
    uint32_t* d = buf + y * stride + x0;
    if (r.solid)
      solidRun(d, x1 - x0, px);
    else
      blendRun(d, c, x1 - x0, px);
  }
}

void Graphics::drawBytes(const int8_t* bytes, int n, int x, int y) {
  int size = m_font.getHeight();
  if (!bytes || n <= 0 || size <= 0 || m_pixels.empty()) return;
  if (y >= m_iBufH || y + size <= 0 || x >= m_iBufW) return;
  uint32_t px = toPixel(m_iColor);
  if (queuing()) {
    int len = 0;
    while (len < n && bytes[len] != 0) len++;
    if (len == 0) return;
    m_cmds.push_back(
        {Op::Text, x, y, 0, 0, px, static_cast<uint32_t>(m_text.size()), static_cast<uint32_t>(len), m_font});
    m_text.insert(m_text.end(), bytes, bytes + len);
    return;
  }
  std::lock_guard<std::mutex> lock(GlyphCache::get().mutex());
  drawBytesNow(bytes, n, x, y, m_font, px, -1);
}

void Graphics::drawBytesNow(const int8_t* bytes, int n, int x, int y, const DJFont& f, uint32_t px, int idx) {
  int size = f.getHeight();
  if (!bytes || n <= 0 || size <= 0 || m_pixels.empty()) return;
  if (y >= m_iBufH || y + size <= 0 || x >= m_iBufW) return;
  GlyphCache& cache = GlyphCache::get();
  GlyphSet& set = cache.set(f.getPixelSize(), f.isBold());
  int base = y + (size - set.px) / 2 + set.ascent;
  int pen = x;
  for (int i = 0; i < n && pen < m_iBufW;) {
    int code = QVL::nextChar(bytes, n, i);
    if (code == 0) break;
    int cw = f.charWidth(code);
    if (pen + cw > 0) {
      if (const GlyphBitmap* g = cache.glyph(set, code)) {
        int gx = pen + (cw - g->adv) / 2 + g->left, gy = base - g->top;
        if (idx < 0 || !hidden(gx, gy, gx + g->w, gy + g->h, idx)) blit(*g, gx, gy, px);
      }
    }
    pen += cw;
  }
}

void Graphics::lock() {
  flush();
  m_bLocked = true;
  if (!m_pixels.empty() && !m_bDropped) return;
  int w = std::max(m_iSizeX, 0), h = std::max(m_iSizeY, 0);
  // The new buffer starts from what was shown last, cut or padded with black to the new size.
  std::vector<uint32_t> fresh(static_cast<size_t>(w) * h, 0);
  int cw = std::min(w, m_iBufW), ch = std::min(h, m_iBufH);
  for (int r = 0; r < ch; r++)
    std::memcpy(fresh.data() + static_cast<size_t>(r) * w, m_pixels.data() + static_cast<size_t>(r) * m_iBufW,
                sizeof(uint32_t) * cw);
  m_pixels.swap(fresh);
  m_iBufW = w;
  m_iBufH = h;
  m_bDropped = false;
}

void Graphics::unlock(bool /*forced*/) {
  flush();
  m_bLocked = false;
  if (m_present) m_present(*this);
}

void Graphics::_wm_size(int h, int w) {
  flush();
  m_iSizeY = h;
  m_iSizeX = w;
  m_bDropped = true;
}
