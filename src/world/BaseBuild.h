/** @file BaseBuild.h  The placed-object interface read by the 3D placement: angle and centre of an object. */
#pragma once

#include <cstdint>
#include <vector>

/// Anything that stands on one map cell and is drawn by the 3D placement: buildings, station buildings.
class BaseBuild {
 public:
  virtual ~BaseBuild() = default;
  /// Turn of the object in radians.
  virtual double getAngle() const = 0;
  /// R coordinates of the object's centre.
  virtual int getRCY() const = 0;
  virtual int getRCX() const = 0;
};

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
