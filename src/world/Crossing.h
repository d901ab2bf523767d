/** @file Crossing.h  The road crossing graph: crossing cells with the crossing reached along each road. */
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

/// Crossings (road cells with three or four connections) as static arrays. A negative row marks a free
/// entry. m_aNI[4n + d] is the crossing reached along the road leaving n in direction d (−1 none),
/// m_aNT[4n + d] the cost of that link: 2 × the Manhattan distance between the two cells.
class Crossing {
 public:
  static std::vector<int16_t> m_my, m_mx;
  static std::vector<int16_t> m_aNI, m_aNT;

  /// n free entries (an empty table for n = 0).
  static void init(int n);
  static int size() { return static_cast<int>(m_my.size()); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && m_my[n] >= 0; }
  /// The crossing at the cell, re-scanned, or a new one scanned; returns its index (−1 when full).
  static int add(int my, int mx);
  /// Follows the four roads of crossing n and links the crossings found.
  static void scanNeighbor(int n);
  /// Index of the crossing at the cell, −1 if none.
  static int searchIndex(int my, int mx);
  static int getNI(int n, int d) { return isValid(n) && d >= 0 && d < 4 ? m_aNI[4 * n + d] : -1; }
  static int getNT(int n, int d) { return isValid(n) && d >= 0 && d < 4 ? m_aNT[4 * n + d] : 0; }
  /// First direction 0..3 of n whose link is t, −1 if none.
  static int searchNI(int n, int t);
  /// Clears the crossing references of every road cell, then writes them along every link.
  static void setRoadCrossingAll();
  /// Writes the references along the links of crossing n (all four, or direction d4).
  static void setRoadCrossing(int n);
  static void setRoadCrossing(int n, int d4);
  /// [cost, si, …, di]: the cheapest crossing path found by the level sweep; empty when di is not reached
  /// or the path has fewer than two links.
  static std::vector<int32_t> getTimeNeed(int si, int di);
  /// The cheapest crossing path between the crossing references of two road cells, followed by the
  /// direction at its last crossing toward the target cell; empty if none.
  static std::vector<int32_t> getViaList(int fmy, int fmx, int tmy, int tmx);
  /// Rebuilds the cell index and the count from the arrays (after loading).
  static void init_ary();

  /// Largest number of crossings.
  static constexpr int MAX = 32767;

 private:
  /// Follows the road leaving n in direction d; returns the crossing reached (its back direction in back)
  /// or −1.
  static int scanNeighbor_main(int n, int d, int& back);
  static int64_t key(int my, int mx) { return (static_cast<int64_t>(my) << 32) | static_cast<uint32_t>(mx); }
  static std::unordered_map<int64_t, int32_t> s_cell;
  static int s_count;
};

/// Road-growth agents of station buildings: the owner (−1 a free entry), the cell and the direction.
class RoadExtend {
 public:
  static std::vector<int16_t> m_sb, m_my, m_mx;
  static std::vector<int8_t> m_vy, m_vx;

  static int size() { return static_cast<int>(m_sb.size()); }
  static int count();
  static bool isValid(int n) { return n >= 0 && n < size() && m_sb[n] >= 0; }
  static void resize(int n);
  /// A new agent in the first free entry (or appended); returns its entry.
  static int add(int sb, int my, int mx, int vy, int vx);
  /// One cell ahead.
  static void advance(int n);
  /// Frees entry n.
  static void erase(int n);
  static void remove(int n) { erase(n); }
  /// Frees every agent standing on the cell.
  static void erase(int my, int mx);
  /// Frees every agent of station building sb.
  static void removeStBuild(int sb);
};
