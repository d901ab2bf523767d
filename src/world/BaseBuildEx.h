/** @file BaseBuildEx.h  Placed objects with their own position and angle: the rice-field scenery. */
#pragma once

#include <cstdint>
#include <vector>

#include "railway/BaseBuild.h"

/// A lightweight placed object with its own position and angle (rice-field scenery).
class BaseBuildEx : public BaseBuild {
 public:
  BaseBuildEx(int ry, int rx, double an) : m_ry(ry), m_rx(rx), m_an(an) {}
  double getAngle() const override { return m_an; }
  int getRCY() const override { return m_ry; }
  int getRCX() const override { return m_rx; }

  /// One object for every cell of type typ in the R rectangle from (y, x) of size (ly, lx) that is not
  /// listed in ex (flat (my, mx) pairs), at the cell centre, turned (mx odd ? 90 : 0) degrees, or 270
  /// minus that when my is odd.
  static std::vector<BaseBuildEx> getList(int y, int x, int ly, int lx, const std::vector<int32_t>& ex, int typ);

  int32_t m_ry, m_rx;
  double m_an;
};
