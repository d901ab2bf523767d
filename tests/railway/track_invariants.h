/** @file track_invariants.h  Consistency checks of the track, switch, block, detector and signal stores. */
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "railway/Antenna.h"
#include "railway/Bunki.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Signal.h"

namespace track_check {

using P3 = std::tuple<int, int, int>;

/// References leaving a 3D point, found by scanning every slot.
inline std::vector<int32_t> scanStartEnd(int z, int y, int x) {
  std::vector<int32_t> out;
  // Forward references for segments that start at the point, reversed ones for those that end
  // there, so each result leaves the point. Slot order is part of the result, because check()
  // compares whole vectors.
  for (int n = 0; n < Rail::size(); n++) {
    if (!Rail::isValid(n)) continue;
    if (Rail::isStart(n, z, y, x))
      out.push_back(n);
    else if (Rail::isEnd(n, z, y, x))
      out.push_back(n | RAIL_REV);
  }
  return out;
}

/// Segments containing a 3D point, highest first, by scanning.
inline std::vector<int32_t> scanRZYX(int z, int y, int x) {
  std::vector<int32_t> out;
  // Counting down gives the highest slot first, the order check() expects from Rail::getAll_RZYX.
  for (int n = Rail::size() - 1; n >= 0; n--)
    if (Rail::isPointOnLine(n, z, y, x)) out.push_back(n);
  return out;
}

/// getAll_Region by scanning every slot side by side.
inline std::vector<int32_t> scanRegion(int fy, int fx, int ty, int tx, int lo, int hi) {
  // Each row is one side of the rectangle as y, x, y, x. A segment passing right through meets two
  // sides and is collected twice; one that ends inside meets a single side and drops out below.
  int sides[4][4] = {{fy, fx, ty, fx}, {fy, fx, fy, tx}, {fy, tx, ty, tx}, {ty, fx, ty, tx}};
  std::vector<int32_t> all;
  for (auto& s : sides)
    for (int n = 0; n < Rail::size(); n++) {
      if (!Rail::isValid(n)) continue;
      int64_t y, x;
      if (!Rail::crossOfSegment(Rail::m_iFY[n], Rail::m_iFX[n], Rail::m_iTY[n], Rail::m_iTX[n], s[0], s[1], s[2], s[3],
                                y, x))
        continue;
      // The height window is tested at each crossing, so a sloping segment may count on one side
      // and not on the other.
      int z = Rail::getZ(n, static_cast<int>(y), static_cast<int>(x));
      if (z >= lo && z <= hi) all.push_back(n);
    }
  std::vector<int32_t> out;
  // Two crossings are needed, and the find() keeps the first appearance only. The result is
  // therefore ordered by side first and by slot within a side.
  for (int32_t n : all)
    if (std::count(all.begin(), all.end(), n) >= 2 && std::find(out.begin(), out.end(), n) == out.end())
      out.push_back(n);
  return out;
}

/// Whether the line leaving point P along e1 comes back to P along e0's segment without meeting
/// another detector, a switch or a buffer stop: a ring with one boundary is one block on both sides.
inline bool ring(int e0, int e1) {
  // prev starts as e0's segment, so the first step can tell by which end the walk entered e1's
  // segment.
  int s0 = e0 & RAIL_MASK, cur = e1 & RAIL_MASK, prev = s0;
  // The step limit ends a walk caught in a loop that does not lead back to s0.
  for (int k = 0; k <= Rail::size(); k++) {
    int ref = cur;
    // If T touches the segment just left, the walk came in at T and must go on towards F, hence
    // the reversed reference.
    if (Rail::isStartEnd(prev, Rail::m_iTZ[cur], Rail::m_iTY[cur], Rail::m_iTX[cur])) ref = cur | RAIL_REV;
    if (Antenna::searchIndex(Rail::getEZ(ref), Rail::getEY(ref), Rail::getEX(ref)) >= 0) return false;
    // A negative result means no single continuation, at a dead end or a facing switch, so this is
    // no ring.
    int nx = Rail::searchNext(ref);
    if (nx < 0) return false;
    if ((nx & RAIL_MASK) == s0) return true;
    prev = cur;
    cur = nx & RAIL_MASK;
  }
  return false;
}

/// Every broken rule, one line each; empty when the stores are consistent.
inline std::string check() {
  std::ostringstream err;
  std::set<P3> points;
  std::map<int, int> sigUse;
  std::set<int> usedBlocks;
  for (int n = 0; n < Rail::size(); n++) {
    if (!Rail::isValid(n)) continue;
    int b = Rail::m_iHS[n];
    if (!Heisoku::isValid(b)) err << "segment " << n << " has no block (" << b << ")\n";
    usedBlocks.insert(b);
    // The set holds a joint shared by several segments once, so the point rules below run once per
    // point.
    points.insert({Rail::m_iFZ[n], Rail::m_iFY[n], Rail::m_iFX[n]});
    points.insert({Rail::m_iTZ[n], Rail::m_iTY[n], Rail::m_iTX[n]});
    // A signal belongs to a directed reference and stands where that reference starts, so both
    // directions are looked at.
    for (int ref : {n, n | RAIL_REV}) {
      int s = Rail::getSignal(ref);
      if (s < 0) continue;
      sigUse[s]++;
      if (!Signal::isValid(s)) err << "segment " << n << " names a free signal " << s << "\n";
      int a = Antenna::searchIndex(Rail::getSZ(ref), Rail::getSY(ref), Rail::getSX(ref));
      if (a < 0)
        err << "signal " << s << " of segment " << n << " stands where no detector is\n";
      else if (Antenna::m_t[a] == 0)
        err << "signal " << s << " of segment " << n << " stands at a buffer stop\n";
    }
    for (int ref : {n, n | RAIL_REV}) {
      // Four cells per segment, two successors for each direction: segment 3 uses 12 and 13
      // forward, 14 and 15 reversed.
      size_t cell = 4 * static_cast<size_t>(n) + ((ref & RAIL_REV) ? 2 : 0);
      int c0 = Rail::m_ia4Con[cell], c1 = Rail::m_ia4Con[cell + 1];
      for (int c : {c0, c1})
        if (c >= 0 && !Rail::isValid(c)) err << "successor of " << ref << " names a free slot\n";
      if (c0 == -2) continue;
      // This overwrites the cells, which is why the old values were copied to c0 and c1 first. The
      // comparison shows whether the stored pair was out of date.
      Rail::renewConnect(ref);
      if (Rail::m_ia4Con[cell] != c0 || Rail::m_ia4Con[cell + 1] != c1)
        err << "stale successors of " << ref << ": " << c0 << "," << c1 << " now " << Rail::m_ia4Con[cell] << ","
            << Rail::m_ia4Con[cell + 1] << "\n";
    }
  }
  // operator[] yields 0 for a signal that no reference names, so orphans are reported as well as
  // signals used twice.
  for (int s = 0; s < Signal::size(); s++)
    if (Signal::isValid(s) && sigUse[s] != 1) err << "signal " << s << " is used " << sigUse[s] << " times\n";
  for (auto& [z, y, x] : points) {
    std::vector<int32_t> e = Rail::getAll_StartEnd(z, y, x);
    if (e != scanStartEnd(z, y, x)) err << "end index differs at " << y << "," << x << "\n";
    if (Rail::getAll_RZYX(z, y, x) != scanRZYX(z, y, x)) err << "point index differs at " << y << "," << x << "\n";
    int det = Antenna::searchIndex(z, y, x);
    bool differ = e.size() == 2 && Rail::m_iHS[e[0] & RAIL_MASK] != Rail::m_iHS[e[1] & RAIL_MASK];
    // A point bounds a block where one end stops, where three meet, or where two segments of
    // different blocks join.
    bool boundary = e.size() == 1 || e.size() == 3 || differ;
    if (boundary && det < 0) err << "boundary without detector at " << y << "," << x << " ends " << e.size() << "\n";
    if (!boundary && det >= 0 && !(e.size() == 2 && ring(e[0], e[1])))
      err << "detector inside a block at " << y << "," << x << "\n";
    int t = Antenna::getType(det);
    if (det >= 0 && e.size() == 1 && t != 0) err << "buffer stop detector of type " << t << "\n";
    if (det >= 0 && e.size() == 3 && t != 2) err << "switch detector of type " << t << "\n";
    if (e.size() == 2 && Rail::m_spd[e[0] & RAIL_MASK] != Rail::m_spd[e[1] & RAIL_MASK] && t != 3)
      err << "class change without type 3 at " << y << "," << x << "\n";
    if (e.size() > 3) err << "more than three ends at " << y << "," << x << "\n";
    // A switch record must exist exactly where three ends meet. A full switch store breaks this
    // rule, so a test that fills it cannot use check().
    bool sw = Bunki::searchIndex(z, y, x) >= 0;
    if (sw != (e.size() == 3))
      err << "switch " << sw << " where " << e.size() << " ends meet at " << y << "," << x << "\n";
  }
  for (int a = 0; a < Antenna::size(); a++)
    if (Antenna::isValid(a) && !points.count({Antenna::m_z[a], Antenna::m_y[a], Antenna::m_x[a]}))
      err << "detector " << a << " away from every segment end\n";
  for (int b = 0; b < Bunki::size(); b++)
    if (Bunki::isValid(b) && !points.count({Bunki::m_z[b], Bunki::m_y[b], Bunki::m_x[b]}))
      err << "switch " << b << " away from every segment end\n";
  // Free block slots are visited too, and their member list must be empty. Members are expected in
  // ascending slot order.
  for (int b = 0; b < Heisoku::size(); b++) {
    std::vector<int32_t> m;
    for (int n = 0; n < Rail::size(); n++)
      if (Rail::isValid(n) && Rail::m_iHS[n] == b) m.push_back(n);
    if (Rail::blockMembers(b) != m) err << "member list of block " << b << " differs\n";
  }
  for (int b = 0; b < Heisoku::size(); b++)
    if (Heisoku::isValid(b) && !usedBlocks.count(b)) err << "block " << b << " holds no segment\n";
  return err.str();
}

}  // namespace track_check
