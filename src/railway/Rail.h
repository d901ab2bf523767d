/** @file Rail.h  The track store: straight 3D segments, their geometry, queries, successors and display list. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "railway/FreeSlots.h"

/// Directed references: low 30 bits segment index, bit 30 = travelled from T to F.
constexpr int32_t RAIL_MASK = 0x3FFFFFFF;
constexpr int32_t RAIL_REV = 0x40000000;

/// Calls into the platform bookkeeping (the platform tables by default; tests may put others in).
struct RailPlatformHooks {
  /// Platform piece lying on segment ri, −1 none.
  static int (*searchIndex_Rail)(int ri);
  /// For investigateAntenna: the detector type the platform pieces at a point ask for (1), or −1.
  static int (*investigatePoint)(int z, int y, int x);
  /// Removes the platform pieces that use segment ri (before it is erased).
  static void (*remove_rail)(int ri);
  /// Re-derives the platform segments and platforms that use segment ri after its geometry changed.
  static void (*renew_rail)(int ri);
};

/// Track segments as a structure of static arrays indexed by segment number.
class Rail {
 public:
  // Saved arrays.
  static std::vector<int8_t> m_typ, m_spd, m_iRL;
  static std::vector<int16_t> m_iFZ, m_iTZ, m_iHS, m_iSS, m_iSE;
  static std::vector<int32_t> m_iFY, m_iFX, m_iTY, m_iTX;
  // Caches (not saved).
  static std::vector<int32_t> m_iLenC, m_ia4Con;
  /// Display list, 12 int32 per listed segment; read it through getPutList().
  static std::vector<int32_t> m_iaPutList;

  // ---- store ----
  static bool resize(int i);
  static void checkSize();
  static void init_ary();
  static int size() { return static_cast<int>(m_typ.size()); }
  static int count() { return s_count; }
  /// Whether the index (direction flag masked off) names a slot in use.
  static bool isValid(int i) {
    i &= RAIL_MASK;
    return i < size() && !(m_iFY[i] == m_iTY[i] && m_iFX[i] == m_iTX[i]);
  }
  static int add(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx);
  static int add_main(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx);
  static int extend(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx);
  static std::vector<int32_t> erase(int i);
  static void erase(const std::vector<int32_t>& list);
  static int division(int n, int z, int y, int x);
  static void division(int z, int y, int x);
  static int divisionSegment(int n, int fy, int fx, int ty, int tx);
  static int merge(int z, int y, int x);
  static void reverse(int n);
  static void setSpd(int n, int v);
  static int getSpd(int ref) { return m_spd[ref & RAIL_MASK]; }
  static int getMaxSP_km(int n) { return m_spd[n & RAIL_MASK] * 50; }
  static int getHS(int ref) { return m_iHS[ref & RAIL_MASK]; }
  static void setHS(int n, int v);
  static int getTyp(int ref) { return m_typ[ref & RAIL_MASK]; }
  static bool isElevated(int ref) { return m_typ[ref & RAIL_MASK] == 1; }
  static int getElevated(int ref) { return isElevated(ref) ? 1 : 0; }
  /// Colour of a speed class in the 2D view.
  static int getColor(int spd) { return 0x808000 | ((spd * 0x30810 + 0x1E7DFF) & 0x7F7FFF); }
  /// Price of 100 R units of track of a class.
  static int getCost(int spd) { return spd * spd; }
  static void renewPutList();
  /// The display list, rebuilt first when something changed since the last read.
  static const std::vector<int32_t>& getPutList();
  /// Counts the rebuilds of the display list (drawings of it compare it).
  static inline int64_t s_iPutVersion = 0;

  // ---- geometry of one segment (directed references unless noted) ----
  static int length_cm(int ref);
  static int length_h_cm(int ref);
  static int64_t length_um(int n) { return static_cast<int64_t>(length_cm(n)) * 72000; }
  static int getVectorZ(int ref);
  static int getVectorY(int ref);
  static int getVectorX(int ref);
  static std::vector<int32_t> getVectorZYX(int ref);
  static std::vector<int32_t> getVectorYX(int ref);
  static std::vector<int32_t> getVectorZYX(int n, int z, int y, int x);
  static std::vector<int32_t> getVectorYX(int n, int y, int x);
  static std::vector<int32_t> getVectorYX(int n, const std::vector<int32_t>& yx) {
    return getVectorYX(n, yx[0], yx[1]);
  }
  static int getAngleYX360(int n, int y, int x);
  static int getSZ(int ref);
  static int getSY(int ref);
  static int getSX(int ref);
  static int getEZ(int ref);
  static int getEY(int ref);
  static int getEX(int ref);
  static std::vector<int32_t> getStartZYX(int ref);
  static std::vector<int32_t> getStartRZYX(int ref) { return getStartZYX(ref); }
  static std::vector<int32_t> getEndZYX(int ref);
  static std::vector<int32_t> getEndRZYX(int ref) { return getEndZYX(ref); }
  static std::vector<int32_t> getStartRYX(int ref);
  static int getZ(int n, int y, int x);
  static int getPosRZ(int ref, int l);
  static int getPosRY(int ref, int l);
  static int getPosRX(int ref, int l);
  static std::vector<int32_t> getPosRYX(int ref, int l);
  static std::vector<int32_t> getPosRZYX_um(int ref, int64_t p);
  static std::vector<float> getPosRYXf(int ref, float l);
  static std::vector<float> getPosRZYXf_um(int ref, int64_t p);
  static float getPosRZf_um(int ref, int64_t p);
  static int getPos_cm(int ref, int z, int y, int x);
  static int getPos_cm_yx(int ref, int y, int x);
  static int getPos_h_cm(int ref, int y, int x);
  static int64_t getPos_um(int ref, int z, int y, int x);
  static int64_t getPos_um_ryx(int ref, int y, int x);
  static int64_t getPos_um(int ref, const std::vector<int32_t>& zyx) { return getPos_um(ref, zyx[0], zyx[1], zyx[2]); }
  static int getAngleYX360(int ref);
  static float getAngleYX360f(int ref);
  static float getAngle(int ref);
  static float getAngleZ(int ref);
  static int diffAngleYX360(int a, int b);
  static int diffAngleYX360(int y, int x, int n);
  static bool isParallel(int n, int w, int v);
  static bool isPointOnLine(int n, int y, int x);
  static bool isPointOnLine(int n, int z, int y, int x);
  static bool isStart(int n, int y, int x);
  static bool isStart(int n, int z, int y, int x);
  static bool isEnd(int n, int y, int x);
  static bool isEnd(int n, int z, int y, int x);
  static bool isStartEnd(int n, int y, int x) { return isStart(n, y, x) || isEnd(n, y, x); }
  static bool isStartEnd(int n, int z, int y, int x) { return isStart(n, z, y, x) || isEnd(n, z, y, x); }
  static bool isLineInRectangle2_yx(int n, int fy, int fx, int ty, int tx);
  static std::vector<int32_t> getCrossM(int n, int my, int mx);
  static std::vector<int32_t> getCrossOfSegment(int n, int fy, int fx, int ty, int tx);
  static int getRB_rzyxwv(int z, int y, int x, int w, int v);

  // ---- queries over the store ----
  static std::vector<int32_t> getAll_RZYX(int z, int y, int x);
  static std::vector<int32_t> getAll_RZYX(const std::vector<int32_t>& zyx) {
    return getAll_RZYX(zyx[0], zyx[1], zyx[2]);
  }
  static std::vector<int32_t> getAll_RYX(int y, int x);
  static std::vector<int32_t> getAll_StartEnd(const std::vector<int32_t>& zyx) {
    return getAll_StartEnd(zyx[0], zyx[1], zyx[2]);
  }
  static std::vector<int32_t> searchRailEnd(const std::vector<int32_t>& zyx) {
    return searchRailEnd(zyx[0], zyx[1], zyx[2]);
  }
  static std::vector<int32_t> getAll_StartEnd(int z, int y, int x);
  static std::vector<int32_t> getAll_StartEnd(int y, int x);
  static std::vector<int32_t> searchRailEnd(int z, int y, int x);
  static std::vector<int32_t> getAll_Cross(int fy, int fx, int ty, int tx);
  static std::vector<int32_t> getAll_Cross(int fy, int fx, int ty, int tx, int lo, int hi);
  /// Segments lying along a planar segment: on its line and sharing a stretch of positive length with it.
  static std::vector<int32_t> getAll_Along(int fy, int fx, int ty, int tx);
  static std::vector<int32_t> getAll_Region(int fy, int fx, int ty, int tx);
  static std::vector<int32_t> getAll_Region(int fy, int fx, int ty, int tx, int lo, int hi);
  static std::vector<int32_t> searchMP(int my, int mx);
  static std::vector<int32_t> searchMP(int my, int mx, int be);
  static std::vector<int32_t> searchMP(int my, int mx, int w, int v);
  static std::vector<int32_t> getAllM_main(int my, int mx, int lo, int hi);
  static std::vector<int32_t> getAllM(int my, int mx, int lo, int hi);
  static std::vector<int32_t> getAllM(int my, int mx, int be);
  static std::vector<int32_t> getAllR(int y, int x, int be);
  static std::vector<int32_t> getAllR(int fy, int fx, int ty, int tx, int be);
  static int searchIndex(int fz, int fy, int fx, int tz, int ty, int tx);
  static int getIndex(int fz, int fy, int fx, int tz, int ty, int tx);
  static std::vector<int32_t> getAllDVYX(int z, int y, int x);
  static std::vector<int32_t> getAllDVYX(int ri);

  // ---- connectivity ----
  static int getConnect(int ref, int i);
  static int getConnect(int n, bool b, int i) { return getConnect((n & RAIL_MASK) | (b ? RAIL_REV : 0), i); }
  static void setConnect(int ref, int i, int v);
  static void setConnect(int n, bool b, int i, int v) { setConnect((n & RAIL_MASK) | (b ? RAIL_REV : 0), i, v); }
  static void renewConnect(int ref);
  static void renewConnect(int n, bool b) { renewConnect((n & RAIL_MASK) | (b ? RAIL_REV : 0)); }
  static void renewConnect(int z, int y, int x);
  static int searchNext(int ref);
  static bool isStop(int ref) { return searchNext(ref) == -2; }
  /// Whether either end segment of platform fo is a buffer stop in either direction.
  static bool isStopForm(int fo);
  /// The free ends of platform fo, of every platform, and of the platforms on segment ri again (the
  /// platform tables keep them).
  static void renewFormRIRP(int fo);
  static void renewFormRIRP();
  static void renewFormRIRP_rail(int ri);

  // ---- blocks, signals and detectors ----
  static void getHeisoku(int n);
  static void changeHeisoku(int from, int to);
  static void changeHeisokuOne(int f, int t, int o);
  static void changeHeisokuOne(int f, int t);
  static std::vector<int32_t> blockMembers(int b);
  static int getSignal(int ref);
  static int addSignal(int ref);
  static int setSignal(int ref) { return addSignal(ref); }
  static bool removeSignal(int ref);
  static bool removeSignal(int z, int y, int x);
  static void setSignalAdd(int z, int y, int x);
  static std::vector<int32_t> getSignalAll(int b);
  static int investigateAntenna(int z, int y, int x);

  // ---- helpers ----
  /// Reduces a 3-vector as QVJLib::reduction does (GCD, then the sign rule of the last two components).
  static void reduction(int64_t v[3]);
  /// 2 equal, 1 opposite, 0 otherwise, after reduction.
  static int compareVector(const int64_t a[3], const int64_t b[3]);
  /// Crossing of two planar segments (shared end, or exact line intersection inside both midpoint circles).
  static bool crossOfSegment(int64_t fy0, int64_t fx0, int64_t ty0, int64_t tx0, int64_t fy1, int64_t fx1, int64_t ty1,
                             int64_t tx1, int64_t& y, int64_t& x);

 private:
  static int s_count;
  static bool s_putDirty;
  struct PointHash {
    size_t operator()(uint64_t k) const { return static_cast<size_t>(k * 0x9E3779B97F4A7C15ull >> 17); }
  };
  /// Grid buckets of segments (every bucket the segment passes), keyed by bucket (y, x).
  static std::unordered_map<uint64_t, std::vector<int32_t>, PointHash> s_grid;
  /// Segments with an end at a planar point.
  static std::unordered_map<uint64_t, std::vector<int32_t>, PointHash> s_ends;
  /// Free slots, lowest first.
  static FreeSlots s_free;
  static std::vector<uint32_t> s_stamp;
  static uint32_t s_stampGen;
  /// Members of each block and the position of each segment in its block's list.
  static std::vector<std::vector<int32_t>> s_blockSeg;
  static std::vector<int32_t> s_blockPos;

  static void indexInsert(int n);
  static void indexRemove(int n);
  static void rebuildIndex();
  static void buckets(int n, std::vector<uint64_t>& out);
  static void candidatesRect(int64_t fy, int64_t fx, int64_t ty, int64_t tx, std::vector<int32_t>& out);
  static const std::vector<int32_t>* bucketAt(int y, int x);
  static const std::vector<int32_t>* endsAt(int y, int x);
  static void blockUnlink(int n);
  static void blockLink(int n);
  static void rebuildPutList();
  static bool crossesSide(int n, int fy, int fx, int ty, int tx, bool useZ, int lo, int hi);
  static void getAll_RegionImpl(int fy, int fx, int ty, int tx, bool useZ, int lo, int hi, std::vector<int32_t>& out);
  static void setEnd(int n, bool atT, int z, int y, int x);
  friend struct RailTestAccess;
};
