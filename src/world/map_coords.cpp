/** @file map_coords.cpp  Conversions between R, cell, screen and underlay-picture coordinates; the zoom. */
#include <algorithm>

#include "shell/MainCanvas.h"

namespace {
/// Truncates a 64-bit intermediate back to the 32-bit result.
inline int i32(int64_t v) { return static_cast<int>(v); }

/// a × b / c truncated toward zero, as in 64-bit arithmetic; 32-bit division when the product fits
/// (the map paint converts every track end, and a 64-bit division costs several times more).
inline int64_t mulDiv(int64_t a, int64_t b, int64_t c) {
  const int64_t p = a * b;
  if (p >= INT32_MIN && p <= INT32_MAX && c > 0 && c <= INT32_MAX)
    return static_cast<int32_t>(p) / static_cast<int32_t>(c);
  return p / c;
}
}  // namespace

/// Screen row (Y up) of an R row: y × blk / ms − CY × blk / ms + H / 2.
int MainCanvas::getSYfromRY(int y) const {
  const int64_t blk = m_iBlockSize, ms = Map::m_ms;
  return i32(mulDiv(y, blk, ms) - mulDiv(m_sdwa[15], blk, ms) + m_iHeight / 2);
}

/// Screen column of an R column.
int MainCanvas::getSXfromRX(int x) const {
  const int64_t blk = m_iBlockSize, ms = Map::m_ms;
  return i32(mulDiv(x, blk, ms) - mulDiv(m_sdwa[16], blk, ms) + m_iWidth / 2);
}

/// R row of a screen row: (y − H / 2) × ms / blk + CY.
int MainCanvas::getRYfromSY(int y) const {
  return i32(static_cast<int64_t>(y - m_iHeight / 2) * Map::m_ms / m_iBlockSize + m_sdwa[15]);
}

/// R column of a screen column.
int MainCanvas::getRXfromSX(int x) const {
  return i32(static_cast<int64_t>(x - m_iWidth / 2) * Map::m_ms / m_iBlockSize + m_sdwa[16]);
}

/// R row of a screen row in double precision.
double MainCanvas::getRYfromSYf(double y) const {
  return (y - m_iHeight / 2.0) * Map::m_ms / m_iBlockSize + m_sdwa[15];
}

/// R column of a screen column in double precision.
double MainCanvas::getRXfromSXf(double x) const { return (x - m_iWidth / 2.0) * Map::m_ms / m_iBlockSize + m_sdwa[16]; }

/// Screen row of cell row y: (y − CY / ms) × blk + H / 2.
int MainCanvas::getCursorY(int y) const { return (y - m_sdwa[15] / Map::m_ms) * m_iBlockSize + m_iHeight / 2; }

/// Screen column of cell column x.
int MainCanvas::getCursorX(int x) const { return (x - m_sdwa[16] / Map::m_ms) * m_iBlockSize + m_iWidth / 2; }

/// Row of the underlay picture (row 0 at the north edge) under pixel row y.
int MainCanvas::getBYfromPY(int y) const {
  double h = static_cast<double>(Map::m_ms) * Map::m_my;
  if (h == 0) return 0;
  return static_cast<int>((h - getRYfromPYf(y)) * m_iBmpHeight / h);
}

/// Column of the underlay picture under pixel column x.
int MainCanvas::getBXfromSX(int x) const {
  double w = static_cast<double>(Map::m_ms) * Map::m_mx;
  if (w == 0) return 0;
  return static_cast<int>(getRXfromSXf(x) * m_iBmpWidth / w);
}

/// Height in picture rows of h screen pixels.
int MainCanvas::getBHfromSH(int h) const {
  if (Map::m_my == 0) return 0;
  return i32(static_cast<int64_t>(m_iBmpHeight) * h / m_iBlockSize / Map::m_my);
}

/// Width in picture columns of w screen pixels.
int MainCanvas::getBWfromSW(int w) const {
  if (Map::m_mx == 0) return 0;
  return i32(static_cast<int64_t>(m_iBmpWidth) * w / m_iBlockSize / Map::m_mx);
}

/// Applies the zoom step a and derives the cell size from the zoom and the shorter window side, at
/// least the size at which the whole map height fits. The view centre moves so that the R cursor stays
/// on its pixel. Returns whether the picture changes (also at the smallest size when zooming out, and at
/// the largest zoom of the 3D views).
bool MainCanvas::renewBlockSize(int a) {
  if (Map::m_my == 0) return false;
  const int H = m_iHeight, W = m_iWidth;
  m_iDiaSizeX = m_iDiaSizeY = std::min(H / 106, W / 80);
  const int L = std::min(H, W);
  if (L == 0) return false;
  const bool view3d = m_sba[5] > 1;
  const int minimum = std::max(2, L / Map::m_my);
  // In the 2D views a zoom-out step at the smallest cell size changes nothing: the zoom value is kept,
  // so that repeated steps (wheel, keys) can never run it past its 16-bit range.
  const bool atMinimum = !view3d && a > 0 && m_iBlockSize == minimum;
  int zoom = atMinimum ? m_swa[2] : std::max(3, m_swa[2] + a);
  if (view3d) zoom = std::min(zoom, 116);
  zoom = std::min(zoom, 32767);
  m_swa[2] = static_cast<int16_t>(zoom);
  const int oldBlk = m_iBlockSize;
  const int sy0 = getSYfromRY(m_sdwa[13]), sx0 = getSXfromRX(m_sdwa[14]);
  m_iBlockSize = std::max(minimum, (L * 8 / zoom) / 10);
  const int sy1 = getSYfromRY(m_sdwa[13]), sx1 = getSXfromRX(m_sdwa[14]);
  m_sdwa[15] += i32(static_cast<int64_t>(sy1 - sy0) * Map::m_ms / m_iBlockSize);
  m_sdwa[16] += i32(static_cast<int64_t>(sx1 - sx0) * Map::m_ms / m_iBlockSize);
  m_la[15] = static_cast<int64_t>(m_sdwa[15]) * 1000;
  m_la[16] = static_cast<int64_t>(m_sdwa[16]) * 1000;
  // Zooming out leaves every 3D terrain tile stale.
  if (a > 0) clearGroundID();
  if (m_iBlockSize != oldBlk) return true;
  if (m_iBlockSize == minimum && a > 0) return true;
  return view3d && zoom == 116;
}
