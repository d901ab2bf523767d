/** @file rail_blocks.cpp  Block, signal and detector operations of the track store. */
#include <algorithm>

#include "railway/Antenna.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Signal.h"

/// Whether the neighbour reference r (from searchNext) may pass its block to a new segment.
static bool blockGiver(int r) {
  if (r < 0) return false;
  int s = r & RAIL_MASK;
  return Rail::m_iHS[s] >= 0 && RailPlatformHooks::searchIndex_Rail(s) == -1;
}

/// Gives a new segment the block of its plain-joint neighbours: T's first; when F's neighbour
/// qualifies too its whole block joins T's; with only F's, F's block; else the block stays −1.
void Rail::getHeisoku(int n) {
  int t = searchNext(n & RAIL_MASK), f = searchNext((n & RAIL_MASK) | RAIL_REV);
  bool bt = blockGiver(t), bf = blockGiver(f);
  if (bt) {
    int b = m_iHS[t & RAIL_MASK];
    setHS(n, b);
    if (bf) changeHeisoku(m_iHS[f & RAIL_MASK], b);
  } else if (bf) {
    setHS(n, m_iHS[f & RAIL_MASK]);
  }
}

/// Gives every segment of block `from` the block `to`.
void Rail::changeHeisoku(int from, int to) {
  if (from < 0 || from == to || from >= static_cast<int>(s_blockSeg.size())) return;
  std::vector<int32_t> members = s_blockSeg[from];
  for (int32_t m : members) setHS(m, to);
  // The emptied block is freed, so joined blocks leave no unused block behind.
  if (s_blockSeg[from].empty()) Heisoku::remove(from);
}

/// Whether the end of segment cur at (z, y, x) touches segment o.
static bool touches(int o, int z, int y, int x) { return o >= 0 && Rail::isValid(o) && Rail::isStartEnd(o, z, y, x); }

/// Spreads block t from segment f along the line, away from segment o: stops at a buffer stop,
/// a switch, a point with a detector, or on returning to f.
void Rail::changeHeisokuOne(int f, int t, int o) {
  f &= RAIL_MASK;
  if (!isValid(f)) return;
  int cur = f, prev = o < 0 ? -1 : (o & RAIL_MASK);
  for (;;) {
    setHS(cur, t);
    // Leave through the end that does not lead back to prev.
    int ref = cur;  // forward: the end at T
    bool tBack = touches(prev, m_iTZ[cur], m_iTY[cur], m_iTX[cur]);
    if (tBack) ref = cur | RAIL_REV;
    int ez = getEZ(ref), ey = getEY(ref), ex = getEX(ref);
    if (Antenna::searchIndex(ez, ey, ex) >= 0) return;
    int nx = searchNext(ref);
    if (nx < 0) return;
    int next = nx & RAIL_MASK;
    if (next == f || next == cur) return;
    prev = cur;
    cur = next;
  }
}

/// Spreads block t from f both ways (toward F's neighbour and T's neighbour).
void Rail::changeHeisokuOne(int f, int t) {
  f &= RAIL_MASK;
  if (!isValid(f)) return;
  setHS(f, t);
  for (int ref : {f | RAIL_REV, f}) {
    if (Antenna::searchIndex(getEZ(ref), getEY(ref), getEX(ref)) >= 0) continue;
    int nx = searchNext(ref);
    if (nx < 0 || (nx & RAIL_MASK) == f) continue;
    changeHeisokuOne(nx & RAIL_MASK, t, f);
  }
}

/// The signal of a reference (the one at its start), −1 none.
int Rail::getSignal(int ref) {
  int n = ref & RAIL_MASK;
  if (!isValid(n)) return -1;
  return (ref & RAIL_REV) ? m_iSE[n] : m_iSS[n];
}

/// The signal of the reference, creating a green one when missing; −1 for an invalid segment.
int Rail::addSignal(int ref) {
  int n = ref & RAIL_MASK;
  if (!isValid(n)) return -1;
  int16_t& cell = (ref & RAIL_REV) ? m_iSE[n] : m_iSS[n];
  if (cell < 0) {
    int s = Signal::add();
    if (s < 0) return -1;
    cell = static_cast<int16_t>(s);
    s_putDirty = true;
  }
  return cell;
}

/// Frees the signal of the reference (and its registration with the block); whether there was one.
bool Rail::removeSignal(int ref) {
  int n = ref & RAIL_MASK;
  if (!isValid(n)) return false;
  int16_t& cell = (ref & RAIL_REV) ? m_iSE[n] : m_iSS[n];
  if (cell < 0) return false;
  int s = cell;
  Signal::remove(s);
  int b = m_iHS[n];
  if (Heisoku::isValid(b)) {
    if (Heisoku::m_si0[b] == s) Heisoku::m_si0[b] = -1;
    if (Heisoku::m_si1[b] == s) Heisoku::m_si1[b] = -1;
  }
  cell = -1;
  s_putDirty = true;
  return true;
}

/// Frees the signals of every reference leaving a point; whether one was freed.
bool Rail::removeSignal(int z, int y, int x) {
  bool any = false;
  for (int32_t r : getAll_StartEnd(z, y, x)) any |= removeSignal(r);
  return any;
}

/// Gives every reference leaving the point a signal.
void Rail::setSignalAdd(int z, int y, int x) {
  for (int32_t r : getAll_StartEnd(z, y, x)) addSignal(r);
}

/// Up to two signals of block b: m_iSS then m_iSE of its segments, scanning upward.
std::vector<int32_t> Rail::getSignalAll(int b) {
  std::vector<int32_t> out;
  for (int32_t n : blockMembers(b)) {
    if (m_iSS[n] >= 0) out.push_back(m_iSS[n]);
    if (out.size() == 2) break;
    if (m_iSE[n] >= 0) out.push_back(m_iSE[n]);
    if (out.size() == 2) break;
  }
  return out;
}

/// Which detector a point needs: −2 no track there; 0 one end; 2 three ends; 3 two ends of different
/// classes; otherwise what the platform pieces there ask for (1), or −1.
int Rail::investigateAntenna(int z, int y, int x) {
  if (getAll_RZYX(z, y, x).empty()) return -2;
  std::vector<int32_t> e = getAll_StartEnd(z, y, x);
  if (e.size() == 1) return 0;
  if (e.size() == 3) return 2;
  if (e.size() == 2 && m_spd[e[0] & RAIL_MASK] != m_spd[e[1] & RAIL_MASK]) return 3;
  return RailPlatformHooks::investigatePoint(z, y, x);
}
