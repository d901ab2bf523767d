/** @file Map.h  The terrain grid: land-use type and two parameters per cell, elevation per cell corner. */
#pragma once

#include <cstdint>
#include <new>

#include "base/JArray.h"

/// The one terrain map of the process (all static). Cell arrays are row-major (index my × m_mx + mx);
/// the elevation nodes are the cell corners, (m_my + 1) × (m_mx + 1), index gy × (m_mx + 1) + gx,
/// node (gy, gx) at R (gy × ms, gx × ms). Elevations are R units (0.1 m); −32768 marks a node without
/// ground data.
class Map {
 public:
  /// Elevation of a node without ground data.
  static constexpr int16_t NO_DATA = -32768;
  /// Elevation that getZ_RYX returns outside the map.
  static constexpr float NO_GROUND = -99999.0f;

  static int m_my, m_mx;                  // map size in cells
  static int m_ms;                        // mesh size in R units
  static int m_bms;                       // cells per block side (800 / ms)
  static int m_puy, m_pux;                // 8 × 8-cell ground patches per axis
  static int m_gs, m_gy, m_gx;            // grid unit and grid point counts
  static int m_rfy, m_rfx, m_rty, m_rtx;  // R bounds of the area the view shows (inclusive)
  static JArray<int8_t> m_aTyp;           // land-use type per cell
  static JArray<int16_t> m_aPrm;          // two parameters per cell
  static JArray<int16_t> m_aSLv;          // elevation per node
  static JArray<int8_t> m_aTyC;           // compressed copy of m_aTyp while saving or loading
  static JArray<int16_t> m_aSLC;          // compressed copy of m_aSLv while saving or loading

  /// The three terrain arrays of a map, allocated before they replace the live ones.
  struct Arrays {
    JArray<int8_t> typ;
    JArray<int16_t> prm;
    JArray<int16_t> slv;
  };

  /// Bytes that new arrays may take at most; −1 leaves the limit to the memory the system has available.
  static int64_t m_lMemoryLimit;
  /// Whether `bytes` more can be allocated now (the limit above and the system's available memory).
  static bool isAllocatable(int64_t bytes);
  /// Allocates n zeroed elements into a; false (a untouched) when n is negative, too large or memory runs out.
  template <typename T>
  static bool allocate(JArray<T>& a, int64_t n) {
    if (n < 0 || n > INT32_MAX) return false;
    try {
      a = JArray<T>(static_cast<int>(n));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  /// Asks the C library to hand freed memory back to the system.
  static void reclaimMemory();

  /// Bytes of the terrain arrays of an my × mx map.
  static int64_t getNeedBytes(int my, int mx);
  /// Allocates the terrain arrays of an my × mx map (every node at elevation 80, every type 0);
  /// false when memory runs out. The live map is not touched.
  static bool allocate(int my, int mx, Arrays& a);
  /// Sets the dimensions and derived values and makes the given arrays the live map.
  static void init(int my, int mx, int ms, int gs, Arrays&& a);
  /// Replaces the map by a new one of my × mx cells; false (old map kept) when memory runs out.
  static bool init(int my, int mx, int ms, int gs);
  /// Sets the grid unit and the grid point counts.
  static void init_gs(int gs);

  static int getRYMax() { return m_my * m_ms; }
  static int getRXMax() { return m_mx * m_ms; }
  /// Map area m_my × m_mx × ms / 10.
  static int64_t getArea() { return static_cast<int64_t>(m_my) * m_mx * m_ms / 10; }

  static bool isInMap(int my, int mx) { return my >= 0 && mx >= 0 && my < m_my && mx < m_mx; }
  /// Land-use type of a cell, −1 outside the map.
  static int getTyp(int my, int mx) { return isInMap(my, mx) ? m_aTyp[my * m_mx + mx] : -1; }
  /// Sets the type of a cell; cells outside the map are ignored.
  static void setTyp(int my, int mx, int v) {
    if (isInMap(my, mx)) m_aTyp[my * m_mx + mx] = static_cast<int8_t>(v);
  }
  /// Sets the type of every (my, mx) pair of a list.
  static void setTyp(const JArray<int32_t>& list, int v);
  /// Parameter i (0, 1) of a cell, −1 outside the map.
  static int getPrm(int my, int mx, int i) { return isInMap(my, mx) ? m_aPrm[(my * m_mx + mx) * 2 + i] : -1; }
  static void setPrm(int my, int mx, int i, int v) {
    if (isInMap(my, mx)) m_aPrm[(my * m_mx + mx) * 2 + i] = static_cast<int16_t>(v);
  }
  /// Parameter i of cell number n.
  static void setPrm(int n, int i, int v) {
    if (n >= 0 && n < m_my * m_mx) m_aPrm[n * 2 + i] = static_cast<int16_t>(v);
  }
  /// Sets both parameters of a cell to v.
  static void setPrmAll(int my, int mx, int v) {
    setPrm(my, mx, 0, v);
    setPrm(my, mx, 1, v);
  }

  static bool isRoad(int t) { return t >= 8 && t <= 23; }
  /// Road crossing types: three or four connections (15, 19, 21, 22, 23).
  static bool isRoadCross(int t) { return t == 15 || t == 19 || t == 21 || t == 22 || t == 23; }
  static bool isRoadCross(int my, int mx) { return isRoadCross(getTyp(my, mx)); }
  static bool isRoadCell(int my, int mx) { return isRoad(getTyp(my, mx)); }
  /// First direction from d4 upward (d4..3) whose neighbour is a road, −1 if none.
  static int searchRoadNei4(int my, int mx, int d4);
  /// Axis angle of a road cell: 0 east–west (13), 90 north–south (18), 45 for the corners 14 and 17, else 135.
  static int getRoadD(int my, int mx);
  /// Travel angle on a road cell for a travel direction d (degrees): the axis angle if within 90 degrees
  /// of d, else the axis angle + 180.
  static int getRoadNextD360(int my, int mx, int d);
  /// Arriving in direction d4: the lowest-numbered connection of the cell that does not lead back, −1 if none.
  static int getRoadNextD4(int my, int mx, int d4);
  /// Sets the crossing reference of the cell for travel angle d: parameter 0 below 180, else 1.
  static void setRoadCrossing(int my, int mx, int d, int ci);
  /// Writes ci along the road leaving (my, mx) in direction d4, up to and including the next crossing.
  static void setRoadCrossingFollow(int my, int mx, int d4, int ci);
  /// The two crossing references (parameters 0 and 1) of a cell: first, second.
  static int getCrossingShortest(int my, int mx, int i) { return getPrm(my, mx, i); }
  static bool isHouse(int t) { return t >= 25 && t <= 36; }
  static bool isOffice(int t) { return t >= 37 && t <= 48; }

  /// Elevation of node (gy, gx); callers stay inside 0..m_my, 0..m_mx.
  static int getSLv(int gy, int gx) { return m_aSLv[gy * (m_mx + 1) + gx]; }
  static int getZ(int gy, int gx) { return m_aSLv[gy * (m_mx + 1) + gx]; }
  /// Sets a node; nodes outside 0..m_my, 0..m_mx are ignored.
  static void setSLv(int gy, int gx, int v) {
    if (gy >= 0 && gx >= 0 && gy <= m_my && gx <= m_mx) m_aSLv[gy * (m_mx + 1) + gx] = static_cast<int16_t>(v);
  }
  /// Weighted update of a node: (old × bef + v × now) / (bef + now); plain set when bef is 0.
  static void setSLvBlend(int gy, int gx, int v, double bef, double now);
  /// Elevation along the west edge of column gx at R row y.
  static float getZ_RY(int y, int gx);
  /// Elevation along the south edge of row gy at R column x.
  static float getZ_RX(int gy, int x);
  /// Elevation at the R point (y, x) on the plane through the cell's south-west, north-west and
  /// south-east corners; NO_GROUND outside the map.
  static float getZ_RYX(int y, int x);
  /// Integer mean of the four corners of a cell.
  static int getAZ(int my, int mx);
  /// Slope of a cell along the direction (vy, vx): twice the rise per cell.
  static float getZAngle(int my, int mx, float vy, float vx);
  /// Whether the four corners of a cell are at the same elevation.
  static bool isHorizontal(int my, int mx);
  /// Every cell whose four corners have no ground data becomes sea (type 0).
  static void checkTypSea();
  /// FNV-1a 32-bit hash of the land-use types in row-major order (basis 2166136261, prime 16777619).
  static uint32_t getTypHash();

  /// Fills the compressed copies from the live type and elevation arrays (for saving).
  static void compress();
  /// Replaces the live type and elevation arrays by the decoded copies, then frees the copies. A copy
  /// that is broken or does not decode to exactly the map's size leaves the live arrays as they are;
  /// the result is false then.
  static bool decompress();
  /// Empties both compressed copies.
  static void freeCompressArea() {
    m_aTyC = JArray<int8_t>();
    m_aSLC = JArray<int16_t>();
  }

  /// Draw index of the block under an R point in the 49 × 49 ring of the 3D cache.
  static int getDI_ryx(int ry, int rx) { return ((ry / 800) % 49) * 49 + ((rx / 800) % 49); }
  /// Draw index of the block under the corner of a cell.
  static int getDI_myx(int my, int mx) { return getDI_ryx(my * m_ms, mx * m_ms); }
  /// Draw index of a block.
  static int getDI_dyx(int by, int bx) { return (by % 49) * 49 + (bx % 49); }
};
