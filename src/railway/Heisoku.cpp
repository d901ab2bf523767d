/** @file Heisoku.cpp  Blocks: new track, divisions at points, detector and signal upkeep, occupancy. */
#include "railway/Heisoku.h"

#include <algorithm>

#include "railway/Antenna.h"
#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "railway/Station.h"

namespace {
void noTrains() {}
int seg(int r) { return r & RAIL_MASK; }
}  // namespace

std::vector<int16_t> Heisoku::m_ti, Heisoku::m_si0, Heisoku::m_si1;
int32_t Heisoku::m_max = 32767;
void (*Heisoku::m_pfnRenewTrains)() = noTrains;
FreeSlots Heisoku::s_free;
std::vector<std::vector<int32_t>> Heisoku::s_held;

/// Blocks in use.
int Heisoku::count() {
  int c = 0;
  for (int16_t t : m_ti) c += t != -2;
  return c;
}

/// Resizes the store; new slots are free.
bool Heisoku::resize(int n) {
  if (n < 0 || n > m_max) return false;
  m_ti.resize(n, -2);
  m_si0.resize(n, -1);
  m_si1.resize(n, -1);
  init_ary();
  return true;
}

/// Rebuilds the free-slot pool.
void Heisoku::init_ary() {
  s_free.clear();
  s_held.clear();
  for (int i = 0; i < size(); i++) {
    if (m_ti[i] == -2) s_free.push(i);
    if (m_ti[i] >= 0) held(m_ti[i]).push_back(i);
  }
}

/// The blocks that train ti was given (a block freed elsewhere may still be listed).
std::vector<int32_t>& Heisoku::held(int ti) {
  if (static_cast<size_t>(ti) >= s_held.size()) s_held.resize(static_cast<size_t>(ti) + 1);
  return s_held[ti];
}

/// A free block in the lowest free slot, growing by one; −1 when full.
int Heisoku::add() {
  int n = s_free.pop([](int i) { return i < size() && m_ti[i] == -2; });
  if (n < 0) {
    if (size() >= m_max) return -1;
    m_ti.push_back(-2);
    m_si0.push_back(-1);
    m_si1.push_back(-1);
    n = size() - 1;
  }
  m_ti[n] = -1;
  m_si0[n] = -1;
  m_si1[n] = -1;
  return n;
}

/// Frees a block slot.
void Heisoku::remove(int n) {
  if (!isValid(n)) return;
  m_ti[n] = -2;
  m_si0[n] = -1;
  m_si1[n] = -1;
  s_free.push(n);
}

/// Stores a segment (or extends one) and gives it a block, detectors and signals; segment or −1.
int Heisoku::addRail(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx) {
  int n = Rail::add(typ, spd, fz, fy, fx, tz, ty, tx);
  if (n < 0) return -1;
  if (Rail::m_iHS[n] == -1) {
    int b = add();
    if (b >= 0) Rail::setHS(n, b);
    Antenna::add(0, Rail::m_iFZ[n], Rail::m_iFY[n], Rail::m_iFX[n]);
    Antenna::add(0, Rail::m_iTZ[n], Rail::m_iTY[n], Rail::m_iTX[n]);
  }
  for (int ref : {n, n | RAIL_REV}) {
    if (Antenna::getType(Rail::getSZ(ref), Rail::getSY(ref), Rail::getSX(ref)) > 0) {
      int s = Rail::addSignal(ref);
      if (Rail::m_iHS[n] >= 0 && s >= 0) addsi(Rail::m_iHS[n], s);
    }
  }
  return n;
}

/// Removes a segment: its switches, the segment, then both former end points are brought in line.
void Heisoku::removeRail(int ri) {
  if (!Rail::isValid(ri)) return;
  ri &= RAIL_MASK;
  Bunki::remove_rail(ri);
  const int b = Rail::m_iHS[ri];
  std::vector<int32_t> old = Rail::erase(ri);
  if (old.empty()) return;
  checkSignalAntennaHeisoku(old[0], old[1], old[2]);
  checkSignalAntennaHeisoku(old[3], old[4], old[5]);
  // A block that no segment belongs to any more is freed.
  if (isValid(b) && Rail::blockMembers(b).empty()) remove(b);
}

/// New speed class of a segment; both ends are re-checked, which may add or drop a class boundary.
void Heisoku::setSpd(int ri, int spd) {
  if (!Rail::isValid(ri)) return;
  ri &= RAIL_MASK;
  if (Rail::m_spd[ri] == spd) return;
  Rail::setSpd(ri, spd);
  std::vector<int32_t> ends = {Rail::m_iFZ[ri], Rail::m_iFY[ri], Rail::m_iFX[ri],
                               Rail::m_iTZ[ri], Rail::m_iTY[ri], Rail::m_iTX[ri]};
  checkSignalAntennaHeisoku(ends);
}

/// Makes the point a block boundary; the detector there, or −1 at a buffer stop or a switch.
int Heisoku::division(int z, int y, int x) {
  std::vector<int32_t> e = Rail::getAll_StartEnd(z, y, x);
  if (e.empty()) {
    Rail::division(z, y, x);
    e = Rail::getAll_StartEnd(z, y, x);
  }
  if (e.size() <= 1) return -1;
  int h0 = Rail::m_iHS[seg(e[0])], h1 = Rail::m_iHS[seg(e[1])];
  // A block whose segments all went to new blocks (a ring divided where its two ends meet) is freed.
  struct FreeEmptied {
    int b[3];
    ~FreeEmptied() {
      for (int h : b)
        if (isValid(h) && Rail::blockMembers(h).empty()) remove(h);
    }
  } freeEmptied{{h0, h1, e.size() >= 3 ? Rail::m_iHS[seg(e[2])] : -1}};
  if (e.size() == 2 && h0 != h1) {
    int d = Antenna::searchIndex(z, y, x);
    if (d < 0) d = Antenna::add(1, z, y, x);
    return d;
  }
  if (e.size() >= 3) {
    // A switch whose branches already are separate blocks stays as it is.
    int h2 = Rail::m_iHS[seg(e[2])];
    if (h0 != h1 && h0 != h2 && h1 != h2) return -1;
  }
  int d = Antenna::add(1, z, y, x);
  if (d < 0) d = Antenna::searchIndex(z, y, x);
  int nb = add();
  if (nb >= 0) {
    Rail::changeHeisokuOne(seg(e[1]), nb, seg(e[0]));
    // On a ring the walk comes round to e[0]'s segment: the first boundary leaves the ring one block, the
    // one it had, and the new block is not needed.
    if (Rail::m_iHS[seg(e[0])] == nb && h0 != nb && Rail::blockMembers(h0).empty()) {
      Rail::changeHeisokuOne(seg(e[1]), h0, seg(e[0]));
      remove(nb);
    }
  }
  Rail::addSignal(e[0]);
  Rail::addSignal(e[1]);
  renewsi(Rail::m_iHS[seg(e[0])]);
  renewsi(Rail::m_iHS[seg(e[1])]);
  if (e.size() == 2) return d;
  int s2 = Rail::addSignal(e[2]);
  addsi(Rail::m_iHS[seg(e[2])], s2);
  renewsi(Rail::m_iHS[seg(e[1])]);
  if (Rail::m_iHS[seg(e[0])] == Rail::m_iHS[seg(e[2])]) {
    int b = add();
    if (b >= 0) {
      Rail::changeHeisokuOne(seg(e[0]), b, seg(e[2]));
      renewsi(b);
    }
    Antenna::add(2, z, y, x);
  }
  if (Rail::m_iHS[seg(e[1])] == Rail::m_iHS[seg(e[2])]) {
    int b = add();
    if (b >= 0) {
      Rail::changeHeisokuOne(seg(e[1]), b, seg(e[2]));
      renewsi(b);
    }
    Antenna::add(2, z, y, x);
  }
  renewsi(Rail::m_iHS[seg(e[2])]);
  return -1;
}

/// Brings the detector, the signals and the blocks at a point in line with the track there; references
/// leaving a buffer stop (type 0) have no signal.
void Heisoku::checkSignalAntennaHeisoku(int z, int y, int x) {
  int a = Antenna::searchIndex(z, y, x);
  int k = Rail::investigateAntenna(z, y, x);
  if (a < 0) {
    if (k < 0)
      Rail::removeSignal(z, y, x);
    else
      addSignalAntennaHeisoku(z, y, x, k);
  } else if (Antenna::m_t[a] == k) {
    // Signals stand only at detectors above type 0: a buffer stop ends no block that a train enters.
    if (k > 0)
      Rail::setSignalAdd(z, y, x);
    else
      Rail::removeSignal(z, y, x);
  } else if (k < 0) {
    eraseSignalAntennaHeisoku(z, y, x);
  } else {
    Antenna::setType(a, k);
    if (k == 0)
      Rail::removeSignal(z, y, x);
    else
      Rail::setSignalAdd(z, y, x);
  }
}

/// The same for a list of (z, y, x) points.
void Heisoku::checkSignalAntennaHeisoku(const std::vector<int32_t>& zyx) {
  for (size_t i = 0; i + 2 < zyx.size(); i += 3) checkSignalAntennaHeisoku(zyx[i], zyx[i + 1], zyx[i + 2]);
}

/// The same at both ends of a segment.
void Heisoku::checkSignalAntennaHeisoku(int ri) {
  if (!Rail::isValid(ri)) return;
  ri &= RAIL_MASK;
  int fz = Rail::m_iFZ[ri], fy = Rail::m_iFY[ri], fx = Rail::m_iFX[ri];
  int tz = Rail::m_iTZ[ri], ty = Rail::m_iTY[ri], tx = Rail::m_iTX[ri];
  checkSignalAntennaHeisoku(fz, fy, fx);
  checkSignalAntennaHeisoku(tz, ty, tx);
}

/// Divides at the point and gives its detector type t; whether the point now has that type.
/// A buffer stop only takes type 0; a switch keeps type 2.
bool Heisoku::addSignalAntennaHeisoku(int z, int y, int x, int t) {
  size_t ends = Rail::getAll_StartEnd(z, y, x).size();
  int d = division(z, y, x);
  if (ends == 0) ends = Rail::getAll_StartEnd(z, y, x).size();
  if (ends == 0) return false;
  if (ends == 1) {
    if (t != 0) return false;
    d = Antenna::searchIndex(z, y, x);
    if (d < 0) d = Antenna::add(0, z, y, x);
    Antenna::setType(d, 0);
    return true;
  }
  if (ends >= 3) {
    d = Antenna::searchIndex(z, y, x);
    if (d < 0) d = Antenna::add(2, z, y, x);
    Antenna::setType(d, 2);
    return t == 2;
  }
  if (d < 0) return false;
  Antenna::setType(d, t);
  return true;
}

/// Removes a detector the point no longer needs and joins what it separated.
void Heisoku::eraseSignalAntennaHeisoku(int z, int y, int x) {
  if (Rail::investigateAntenna(z, y, x) >= 0) return;
  Antenna::remove(z, y, x);
  if (!Rail::removeSignal(z, y, x)) return;
  merge(z, y, x);
  int m = Rail::merge(z, y, x);
  if (m >= 0) checkSignalAntennaHeisoku(m);
}

/// Joins the blocks of all ends at a point into the block of the first end.
void Heisoku::merge(int z, int y, int x) {
  std::vector<int32_t> e = Rail::getAll_StartEnd(z, y, x);
  for (size_t i = 1; i < e.size(); i++) merge(e[0], e[i]);
}

/// Gives the segments of rt's block the block of rf and frees rt's former block.
void Heisoku::merge(int rf, int rt) {
  int bf = Rail::m_iHS[seg(rf)], bt = Rail::m_iHS[seg(rt)];
  if (bf == bt || bf < 0) return;
  Rail::changeHeisoku(bt, bf);
  if (bt >= 0) remove(bt);
  renewsi(bf);
}

/// Gives every segment without a block a new one, spread along the line.
void Heisoku::checkRail() {
  for (int n = 0; n < Rail::size(); n++)
    if (Rail::isValid(n) && Rail::m_iHS[n] == -1) {
      int b = add();
      if (b < 0) return;
      Rail::changeHeisokuOne(n, b);
    }
}

/// Frees every block the train occupies and updates their signals.
void Heisoku::delTrain(int ti) {
  if (ti < 0) return;
  std::vector<int32_t>& h = held(ti);
  for (int32_t b : h)
    if (b < size() && m_ti[b] == ti) {
      m_ti[b] = -1;
      renewSignal(b);
    }
  h.clear();
}

/// The block of segment ri, −1 for an invalid segment or block.
static int blockOf(int ri) {
  if (!Rail::isValid(ri)) return -1;
  const int b = Rail::m_iHS[seg(ri)];
  return Heisoku::isValid(b) ? b : -1;
}

bool Heisoku::renewTrain(int ti, const int32_t* refs, int cars) {
  // The blocks delTrain and then the car-by-car setting would give the train: every block of its cars
  // from the first, up to a car one of whose blocks another train holds.
  int32_t now[64];
  int n = 0;
  bool all = true;
  for (int c = 0; c < cars && all; c++) {
    const int b0 = blockOf(refs[2 * c]), b1 = blockOf(refs[2 * c + 1]);
    for (int b : {b0, b1})
      if (b >= 0 && m_ti[b] >= 0 && m_ti[b] != ti) all = false;
    if (!all) break;
    for (int b : {b0, b1})
      if (b >= 0 && std::find(now, now + n, b) == now + n) {
        if (n == 64) return false;
        now[n++] = b;
      }
  }
  (void)all;
  // Only the blocks that change hands change, and their signals: none when the train holds just these.
  std::vector<int32_t>& h = held(ti);
  if (static_cast<int>(h.size()) == n && std::equal(now, now + n, h.begin())) {
    bool same = true;
    for (int i = 0; i < n && same; i++) same = m_ti[now[i]] == ti;
    if (same) return true;
  }
  for (int32_t b : h)
    if (b < size() && m_ti[b] == ti && std::find(now, now + n, b) == now + n) {
      m_ti[b] = -1;
      renewSignal(b);
    }
  h.assign(now, now + n);
  for (int i = 0; i < n; i++)
    if (m_ti[now[i]] != ti) {
      m_ti[now[i]] = static_cast<int16_t>(ti);
      renewSignal(now[i]);
    }
  return true;
}

/// Sets the occupant of a segment's block.
void Heisoku::setTI_Rail(int ri, int ti) {
  if (!Rail::isValid(ri)) return;
  int b = Rail::m_iHS[seg(ri)];
  if (!isValid(b)) return;
  if (ti >= 0 && m_ti[b] != ti) held(ti).push_back(b);
  m_ti[b] = static_cast<int16_t>(ti);
  renewSignal(b);
}

/// Occupant of a segment's block, −1 free or none.
int Heisoku::getTI_ri(int ri) {
  if (!Rail::isValid(ri)) return -1;
  int b = Rail::m_iHS[seg(ri)];
  return isValid(b) ? m_ti[b] : -1;
}

/// Red while occupied, green otherwise.
void Heisoku::renewSignal(int b) {
  if (!isValid(b)) return;
  int st = m_ti[b] >= 0 ? 0 : 5;
  Signal::setSt(m_si0[b], st);
  Signal::setSt(m_si1[b], st);
}

/// Re-registers the two signals of a block.
void Heisoku::renewsi(int b) {
  if (!isValid(b)) return;
  std::vector<int32_t> s = Rail::getSignalAll(b);
  m_si0[b] = static_cast<int16_t>(s.size() > 0 ? s[0] : -1);
  m_si1[b] = static_cast<int16_t>(s.size() > 1 ? s[1] : -1);
}

/// Registers a signal with a block: into m_si0 when empty, else m_si1.
void Heisoku::addsi(int b, int s) {
  if (!isValid(b) || s < 0) return;
  if (m_si0[b] == -1)
    m_si0[b] = static_cast<int16_t>(s);
  else
    m_si1[b] = static_cast<int16_t>(s);
}

/// Divide at both points, the piece on the segment between them, then the old and new platform ends.
int Heisoku::addFoBuild(bool yard, int fz, int fy, int fx, int tz, int ty, int tx, int si, int fi, int gym) {
  Rail::division(fz, fy, fx);
  Rail::division(tz, ty, tx);
  int ri = Rail::getIndex(fz, fy, fx, tz, ty, tx);
  if (ri < 0) return -1;
  ri &= RAIL_MASK;
  int p = Station::addFoBuild(yard, ri, Rail::m_iFZ[ri], Rail::m_iFY[ri], Rail::m_iFX[ri], Rail::m_iTZ[ri],
                              Rail::m_iTY[ri], Rail::m_iTX[ri], si, fi, gym);
  if (p < 0) return -1;
  const int fo = FoBuild::m_fo[p];
  std::vector<int32_t> pts = Form::getRZYX(fo);
  Form::renewFormRIRP(fo);
  std::vector<int32_t> now = Form::getRZYX(fo);
  pts.insert(pts.end(), now.begin(), now.end());
  pts.insert(pts.end(), {fz, fy, fx, tz, ty, tx});
  checkSignalAntennaHeisoku(pts);
  return p;
}

/// The piece goes or is cut back; every point whose need for a detector may have changed is re-checked.
int Heisoku::removeFoBuild(int fz, int fy, int fx, int tz, int ty, int tx) {
  int p = FoBuild::findPiece(fz, fy, fx, ty, tx);
  if (p < 0) return -1;
  const int fo = FoBuild::m_fo[p];
  std::vector<int32_t> pts = {fz, fy, fx, tz, ty, tx};
  // Every piece of the platform may go (a middle piece takes them all): all their ends are re-checked.
  for (int32_t q : Form::getPieces(fo))
    pts.insert(pts.end(), {FoBuild::m_fz[q], FoBuild::m_fy[q], FoBuild::m_fx[q], FoBuild::m_tz[q], FoBuild::m_ty[q],
                           FoBuild::m_tx[q]});
  int len = Station::removeFoBuild(fz, fy, fx, tz, ty, tx);
  checkSignalAntennaHeisoku(pts);
  checkRail();
  return len;
}
