/** @file train_layer.cpp  Trains in the 2D map and the overview: car positions, car shapes and labels. */
#include <algorithm>
#include <cmath>

#include "gfx2d/Graphics.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

inline void setRGB(Graphics& g, int c) { g.setColor(Graphics::getColorOfRGB((c >> 16) & 255, (c >> 8) & 255, c & 255)); }

/// Text with a one-pixel shadow below right.
void shadowText(Graphics& g, const J_String& s, int x, int y, int fc, int sc) {
  setRGB(g, sc);
  g.drawString(s, x + 1, y + 1);
  setRGB(g, fc);
  g.drawString(s, x, y);
}

}  // namespace

/// Car positions before a paint; a train whose track is gone is taken off with its passengers. A followed
/// train moves the cursor and the view with it.
void MainCanvas::renewTrainPos2D() {
  for (int ti = 0; ti < Train::size(); ti++) {
    if (!Train::isArrange(ti)) continue;
    if (!Train_rs::renewRZYX_chain(Train::obj[ti].m_rs)) {
      Train::m_pfnReleasePassengers(ti);
      Train::setNonPlacement(ti);
    }
  }
  if (m_bTrainLock && Train::isArrange(m_iTrainIdx)) setCursorTrain();
  if (m_bTravelerLock) setCursorTraveler();
}

/// The cars of one layer (0 ground, 1 elevated); −1: the overview's pixels (with train colouring on).
void MainCanvas::putTrains2D(Graphics& g, int layer) {
  if (layer < 0) {
    if (m_sba[12] == 0) return;
    const int H = getHeight(), W = getWidth(), my = Map::m_my, mx = Map::m_mx;
    const int ms = std::max(1, static_cast<int>(Map::m_ms));
    const int ox = W / 2 - mx / 2, oyBottom = H / 2 - my / 2 + my - 1;
    for (int ti = 0; ti < Train::size(); ti++) {
      if (!Train::isArrange(ti)) continue;
      int32_t ref = Graphics::getColorOfRGB((Train::m_Clr[ti] >> 16) & 255, (Train::m_Clr[ti] >> 8) & 255,
                                            Train::m_Clr[ti] & 255);
      for (int c = Train::obj[ti].m_rs; c >= 0; c = Train_rs::next(c)) {
        int cy = Train_rs::m_ay[2 * c] / ms, cx = Train_rs::m_ax[2 * c] / ms;
        g.setPixel(ox + cx, oyBottom - cy, ref);
      }
    }
    return;
  }
  for (int ti = 0; ti < Train::size(); ti++)
    if (Train::isArrange(ti) && (Train::isElevated(ti) ? 1 : 0) == layer) putTrainRS(g, ti);
}

void MainCanvas::putTrainRS(Graphics& g, int ti) {
  const int H = getHeight(), W = getWidth(), b = m_iBlockSize;
  const int half = std::max(2, b - 1);
  const double hw = (2 * b / 3) / 2.0;
  const int color = Train::m_Clr[ti];
  int firstX = 0, firstY = 0;
  bool firstShown = false;
  // The R rectangle of the screen with a margin of the car's reach: cars wholly outside it are off the screen.
  const int mr = static_cast<int>((static_cast<int64_t>(half) + 2) * Map::m_ms / std::max(1, b)) + 1;
  const int ryLo = getRYfromPY(H) - mr, ryHi = getRYfromPY(0) + mr;
  const int rxLo = getRXfromSX(0) - mr, rxHi = getRXfromSX(W) + mr;
  for (int c = Train::obj[ti].m_rs; c >= 0; c = Train_rs::next(c)) {
    const int k = 2 * c;
    const int ay0 = Train_rs::m_ay[k], ay1 = Train_rs::m_ay[k + 1], ax0 = Train_rs::m_ax[k], ax1 = Train_rs::m_ax[k + 1];
    if ((ay0 < ryLo && ay1 < ryLo) || (ay0 > ryHi && ay1 > ryHi) || (ax0 < rxLo && ax1 < rxLo) ||
        (ax0 > rxHi && ax1 > rxHi)) {
      Train_rs::clearAS4(c);
      continue;
    }
    const int px = (getSXfromRX(Train_rs::m_ax[k]) + getSXfromRX(Train_rs::m_ax[k + 1])) / 2 + 1;
    const int py = (getPYfromRY(Train_rs::m_ay[k]) + getPYfromRY(Train_rs::m_ay[k + 1])) / 2 + 1;
    if (c == Train::obj[ti].m_rs) firstX = px, firstY = py;
    if (px < -half || py < -half || px >= W + half || py >= H + half) {
      Train_rs::clearAS4(c);
      continue;
    }
    if (c == Train::obj[ti].m_rs) firstShown = true;
    // Unit vector along the car on the screen (Y down) and its normal.
    double dx = static_cast<double>(Train_rs::m_ax[k]) - Train_rs::m_ax[k + 1];
    double dy = static_cast<double>(Train_rs::m_ay[k + 1]) - Train_rs::m_ay[k];
    double len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) dx = 1, dy = 0, len = 1;
    dx /= len, dy /= len;
    int xs[5], ys[5];
    const double hl = half;
    const double sx[4] = {hl, hl, -hl, -hl}, sn[4] = {hw, -hw, -hw, hw};
    for (int q = 0; q < 4; q++) {
      xs[q] = px + static_cast<int>(std::lround(dx * sx[q] - dy * sn[q]));
      ys[q] = py + static_cast<int>(std::lround(dy * sx[q] + dx * sn[q]));
    }
    xs[4] = xs[0], ys[4] = ys[0];
    setRGB(g, color);
    g.fillPolygon(xs, ys, 4);
    setRGB(g, 0x000000);
    g.drawPolyline(xs, ys, 5);
    // The outline for picking, in pixels (y, x).
    for (int q = 0; q < 4; q++) {
      Train_rs::m_as4[8 * c + 2 * q] = ys[q];
      Train_rs::m_as4[8 * c + 2 * q + 1] = xs[q];
    }
  }
  if (!firstShown) return;
  // The label at the first car.
  int fc = 0, sc = 0;
  J_String s = getTrainLabel(ti, fc, sc);
  if (s.byteCount() == 0) return;
  g.setFont(getDJFontSmall());
  shadowText(g, s, firstX, firstY, fc, sc);
  const int h = getFontSizeSmall();
  m_vMapLabels.push_back({0, s, firstY, firstX, h + 1, h * s.byteLength() / 2 + 1});
}

/// The label of a train in the 2D map by the display switches: its slot + 1 in two digits (black on
/// white), else "試" in a test run (cyan on blue) or the people on board coloured by the load per car
/// (on grey); empty when both switches are off.
J_String MainCanvas::getTrainLabel(int ti, int& fc, int& sc) const {
  if (m_sba[7] == 1) {
    fc = 0x000000, sc = 0xFFFFFF;
    return IntToString(ti + 1, 2, '0');
  }
  if (m_sba[8] != 1) return J_String();
  if (Train::isTestRun(ti)) {
    fc = 0x00FFFF, sc = 0x0000FF;
    return TX("試");
  }
  fc = getTrainLabelColor(Train::getTakeRate(ti));
  sc = 0xCCCCCC;
  J_String s;
  s += static_cast<int32_t>(Train::getTakeP(ti));
  return s;
}

/// Colour of the train occupying block hs; −1 when the block is free.
int MainCanvas::getBlockTrainColor(int hs) const {
  if (!Heisoku::isValid(hs)) return -1;
  int ti = Heisoku::m_ti[hs];
  return Train::isValid(ti) ? Train::m_Clr[ti] : -1;
}
