/** @file Sub.h  Map dimensions for code without the game object, cell-set and arithmetic helpers. */
#pragma once

#include <cstdint>

#include "base/JArray.h"

/// Static helpers shared by the world and railway code: copies of the map dimensions, the settings
/// arrays of the game object (shared, not copied), cell lists built from R coordinates, and small
/// integer formulas. Cell lists are flat int32 arrays of (my, mx) pairs; point lists of
/// `divisionMesh` are flat (z, y, x) triples.
class Sub {
 public:
  // Map size in cells, mesh size in R units, cells per block side and the block grid.
  static int m_iMY, m_iMX, m_iMS, m_iBM, m_iBY, m_iBX;
  // The settings arrays of the game object (they share the elements with it).
  static JArray<int8_t> m_sba;
  static JArray<int16_t> m_swa;
  static JArray<int32_t> m_sdwa;
  static JArray<int64_t> m_la;
  // Shuffle generator state (never seeded).
  static int32_t RND_type, RND_count;

  /// Sets the map size, the mesh size and the derived block grid.
  static void init(int my, int mx, int ms);
  /// Keeps the four settings arrays of the game object.
  static void create(const JArray<int8_t>& sba, const JArray<int16_t>& swa, const JArray<int32_t>& sdwa,
                     const JArray<int64_t>& la);

  // Unit steps (y or x component) of a four-way direction, an angle of 0/90/180/270, an eight-way direction.
  /// Y step of a four-way direction (0 east, 1 north, 2 west, 3 south); 0 for other values.
  static int getVY4(int d4) { return d4 == 1 ? 1 : (d4 == 3 ? -1 : 0); }
  /// X step of a four-way direction; 0 for other values.
  static int getVX4(int d4) { return d4 == 0 ? 1 : (d4 == 2 ? -1 : 0); }
  static int getVY360(int an);
  static int getVX360(int an);
  static int getVY8(int d8);
  static int getVX8(int d8);

  /// Whether cell (my, mx) lies inside the map.
  static bool isInMap(int my, int mx) { return my >= 0 && mx >= 0 && my < m_iMY && mx < m_iMX; }

  /// The cells touching the R point (y, x): its own cell, and the cells below, left and diagonal when
  /// the point lies on their edges.
  static JArray<int32_t> RtoM(int y, int x);
  /// The cell and its neighbours inside the map: centre, then (−1,−1), (−1,0), (−1,+1), (0,−1), (0,+1),
  /// (+1,−1), (+1,0), (+1,+1).
  static JArray<int32_t> extendMesh9(int my, int mx);
  /// The union of `extendMesh9` over a cell list, first occurrences kept.
  static JArray<int32_t> extendMesh9(const JArray<int32_t>& list);
  /// The cells crossed by the line between two R points (end point excluded), without direct repeats.
  static JArray<int32_t> getUseMeshLine(int fy, int fx, int ty, int tx);
  /// The cells used by a track segment: the band of width len + 19 around it, lengthened by len at
  /// both ends; the four cells around the point for a zero-length segment.
  static JArray<int32_t> getUseMeshRail(int fy, int fx, int ty, int tx, int len);
  /// The 3D segment split at every crossing with a cell edge: (z, y, x) of the start, of every
  /// crossing in order, and of the end.
  static JArray<int32_t> divisionMesh(int fz, int fy, int fx, int tz, int ty, int tx);

  /// 2^n for n ≥ 0, 1 otherwise.
  static int pow_2(int n);
  /// Integer approximation of 256 × 2^(n / 8).
  static int pow_2_8(int n);
  /// Integer approximation of 256 × 2^(n / 16).
  static int pow_2_16(int n);
  /// Each 8-bit channel of the colour c multiplied by r.
  static int toDark(int c, float r);
  /// Book value after m months of an item worth v with a life of l years.
  static int64_t getAssets(int64_t v, int l, int m);
  /// Braking distance from speed sp down to ts with deceleration ac.
  static int64_t getBrakingDistance(int64_t ac, int64_t sp, int64_t ts);
  /// The 10-minute slot of the day (0..143) of the game clock.
  static int getDiaIndex();
  /// Planar length rounded to whole R units, in fine position units (× 72000).
  static int64_t getLength_um(int fy, int fx, int ty, int tx);

  /// Next value of the shuffle generator, 0..n − 1.
  static int RND_get(int n);
  /// A permutation of 0..n − 1 drawn with the shuffle generator.
  static JArray<int32_t> RND_getAry(int n);
};
