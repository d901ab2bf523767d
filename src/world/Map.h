/** @file Map.h  The terrain map: dimensions, mesh size and the area the view shows. */
#pragma once

#include <cstdint>

/// Static map state (one map per process).
class Map {
 public:
  static int32_t m_my, m_mx, m_ms, m_gs, m_gy, m_gx;
  /// R bounds (inclusive) of the area currently shown by the view.
  static int32_t m_rfy, m_rfx, m_rty, m_rtx;
  /// Map height in R units: m_my × m_ms.
  static int32_t getRYMax();
  /// Map width in R units: m_mx × m_ms.
  static int32_t getRXMax();
};
