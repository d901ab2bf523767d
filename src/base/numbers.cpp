/** @file numbers.cpp  The game's random generator and the number helpers of the game object. */
#include <algorithm>

#include "base/QVJLib.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"

/// Draws the next value in 0 … n − 1: the count wraps into 1 … 2047, the type into 0 … 4095, and the value is a
/// fixed constant less the type, divided by the count. All steps wrap as 32-bit values.
int MainCanvas::RND_get(int n) {
  if (RND_count < 1 || RND_count > 2047) {
    RND_count = RND_count % 2047;
    RND_type = static_cast<int32_t>(static_cast<uint32_t>(RND_type) + 1u);
  }
  if (RND_type < 0 || RND_type > 4095) RND_type = RND_type % 4095;
  RND_count = static_cast<int32_t>(static_cast<uint32_t>(RND_count) + 1u);
  int32_t v = (1561650090 - RND_type) / (RND_count != 0 ? RND_count : 1);
  RND_count = static_cast<int32_t>(static_cast<uint32_t>(RND_count) + static_cast<uint32_t>(n));
  return n > 0 ? v % n : 0;
}

void MainCanvas::RND_skip(int64_t k, int n) {
  while (k > 0) {
    // While the count stays within 1 … 2047 at the start of each draw and the type within 0 … 4095, a draw
    // only adds n + 1 to the count.
    if (n >= 0 && RND_count >= 1 && RND_count <= 2047 && RND_type >= 0 && RND_type <= 4095) {
      const int64_t m = std::min<int64_t>(k, (2047 - RND_count) / (n + 1) + 1);
      RND_count = static_cast<int32_t>(RND_count + m * (n + 1));
      k -= m;
    } else {
      RND_get(n);
      k--;
    }
  }
}

// The formatting helpers forward to QVJLib, which holds the one definition of each.
int MainCanvas::getKeta(int64_t n) { return QVJLib::getKeta(n); }
int MainCanvas::getKetaHex(int64_t n) { return QVJLib::getKetaHex(n); }
J_String MainCanvas::IntToString(int64_t n, int p, int c) { return QVJLib::IntToString(n, p, c); }
J_String MainCanvas::LongToFundString(int64_t n, int p) { return QVJLib::LongToFundString(n, p); }
J_String MainCanvas::toAsterString(const ByteArray& a, int len) { return QVJLib::toAsterString(a, len); }
J_String MainCanvas::toAsterString(const ByteArray& a) { return QVJLib::toAsterString(a); }
J_String MainCanvas::IntToHex(int64_t n, int p, int c) { return QVJLib::IntToHex(n, p, c); }
int MainCanvas::m_strlen(const ByteArray& a) { return QVJLib::m_strlen(a); }
J_String MainCanvas::toString(const ByteArray& a) { return QVJLib::toString(a); }
void MainCanvas::setSByteA(ByteArray a, int off, int len, const J_String& s) { QVJLib::setSByteA(a, off, len, s); }
void MainCanvas::setSByteA(ByteArray a, const J_String& s) { QVJLib::setSByteA(a, s); }
int MainCanvas::getByteFromInt(int v, int k) { return QVJLib::getByteFromInt(v, k); }
int MainCanvas::getClrR(int c) { return QVJLib::getClrR(c); }
int MainCanvas::getClrG(int c) { return QVJLib::getClrG(c); }
int MainCanvas::getClrB(int c) { return QVJLib::getClrB(c); }
int32_t MainCanvas::abs(int32_t n) { return QVJLib::abs(n); }
int64_t MainCanvas::abs(int64_t n) { return QVJLib::abs(n); }
float MainCanvas::abs(float f) { return QVJLib::abs(f); }
double MainCanvas::abs(double f) { return QVJLib::abs(f); }
int MainCanvas::getSign(int32_t n) { return QVJLib::getSign(n); }
int MainCanvas::getSign(int64_t n) { return QVJLib::getSign(n); }
int MainCanvas::getSign(float f) { return QVJLib::getSign(f); }
int MainCanvas::getSign(double f) { return QVJLib::getSign(f); }
int32_t MainCanvas::pow_2(int n) { return QVJLib::pow_2(n); }
int64_t MainCanvas::pow_2_SQWORD(int n) { return QVJLib::pow_2_SQWORD(n); }
int64_t MainCanvas::pow_2_8(int n) { return QVJLib::pow_2_8(n); }
int64_t MainCanvas::pow_2_16(int n) { return QVJLib::pow_2_16(n); }

/// The frame height less three times the big font size.
int MainCanvas::getMainHeight() const { return getHeight() - 3 * getFontSizeBig(); }

/// The turn between (w, v) and the single track through (z, y, x); −1 without track, −2 with several.
int MainCanvas::getDiffAngle(int z, int y, int x, int w, int v) const {
  std::vector<int32_t> at = Rail::getAll_RZYX(z, y, x);
  if (at.empty()) return -1;
  if (at.size() > 1) return -2;
  return Rail::diffAngleYX360(w, v, at[0]);
}
