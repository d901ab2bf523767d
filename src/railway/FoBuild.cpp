/** @file FoBuild.cpp  Platform pieces: slots, the segment and cell indexes, neighbours, removal and prices. */
#include <algorithm>
#include <climits>

#include "base/QVJLib.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "world/Sub.h"

std::vector<int8_t> FoBuild::m_typ;
std::vector<int16_t> FoBuild::m_fo;
std::vector<int32_t> FoBuild::m_ri;
std::vector<int16_t> FoBuild::m_fz, FoBuild::m_tz;
std::vector<int32_t> FoBuild::m_fy, FoBuild::m_fx, FoBuild::m_ty, FoBuild::m_tx;
std::vector<int16_t> FoBuild::m_gym;
std::vector<uint32_t> FoBuild::m_uiDL;
std::vector<uint8_t> FoBuild::m_bDL;
int32_t FoBuild::m_max = 16384;
int FoBuild::s_count = 0;
FreeSlots FoBuild::s_free;
MultiIndex FoBuild::s_rail, FoBuild::s_cell;

namespace {
/// The end points of piece n, as given (the indexes are the caller's).
void storeEnds(int n, int fz, int fy, int fx, int tz, int ty, int tx) {
  FoBuild::m_fz[n] = static_cast<int16_t>(fz);
  FoBuild::m_fy[n] = fy;
  FoBuild::m_fx[n] = fx;
  FoBuild::m_tz[n] = static_cast<int16_t>(tz);
  FoBuild::m_ty[n] = ty;
  FoBuild::m_tx[n] = tx;
  Form::s_geometry++;
}
}  // namespace

/// Resizes every array; new slots are free.
bool FoBuild::resize(int n) {
  if (n < 0 || n > m_max) return false;
  for (int i = n; i < size(); i++)
    if (m_fo[i] != -1) {
      indexRemove(i);
      s_count--;
    }
  m_typ.resize(n, 0);
  m_fo.resize(n, -1);
  m_ri.resize(n, -1);
  m_fz.resize(n, 0);
  m_tz.resize(n, 0);
  m_fy.resize(n, 0);
  m_fx.resize(n, 0);
  m_ty.resize(n, 0);
  m_tx.resize(n, 0);
  m_gym.resize(n, 0);
  m_uiDL.resize(n, 0);
  m_bDL.resize(n, 0);
  Form::s_geometry++;
  if (n == 0) {
    s_count = 0;
    s_rail.clear();
    s_cell.clear();
  }
  s_free.refill(n, [](int i) { return m_fo[i] == -1; });
  return true;
}

/// Display lists dropped; counts, free slots and the indexes rebuilt from the saved arrays.
void FoBuild::init_ary() {
  m_uiDL.assign(size(), 0);
  m_bDL.assign(size(), 0);
  Form::s_geometry++;
  s_rail.clear();
  s_cell.clear();
  s_free.clear();
  s_count = 0;
  for (int i = 0; i < size(); i++) {
    if (m_fo[i] == -1) {
      s_free.push(i);
      continue;
    }
    s_count++;
    indexInsert(i);
  }
}

void FoBuild::indexInsert(int n) {
  s_rail.insert(static_cast<uint32_t>(m_ri[n]), n);
  for (int32_t c : getBand(n)) s_cell.insert(static_cast<uint32_t>(c), n);
  if (Form::isValid(m_fo[n])) MultiIndex::insertSorted(Form::s_pieces[m_fo[n]], n);
  Form::s_geometry++;
}

void FoBuild::indexRemove(int n) {
  s_rail.erase(static_cast<uint32_t>(m_ri[n]), n);
  for (int32_t c : getBand(n)) s_cell.erase(static_cast<uint32_t>(c), n);
  if (m_fo[n] >= 0 && m_fo[n] < static_cast<int>(Form::s_pieces.size()))
    MultiIndex::eraseSorted(Form::s_pieces[m_fo[n]], n);
  Form::s_geometry++;
}

/// Cell keys of the band, (my << 16 | mx) each.
std::vector<int32_t> FoBuild::getBand(int n) {
  std::vector<int32_t> out;
  if (Sub::m_iMS <= 0) return out;
  JArray<int32_t> cells = Sub::getUseMeshRail(m_fy[n], m_fx[n], m_ty[n], m_tx[n], 19);
  out.reserve(cells.length() / 2);
  for (int i = 0; i + 1 < cells.length(); i += 2)
    out.push_back(static_cast<int32_t>(MultiIndex::cellKey(cells[i], cells[i + 1])));
  return out;
}

/// A new piece, unless one on the same segment has the same planar end points or the store is full.
int FoBuild::add(int typ, int fo, int ri, int fz, int fy, int fx, int tz, int ty, int tx, int gym) {
  if (!Form::isValid(fo)) return -1;
  {
    for (int32_t p : onRail(ri)) {
      bool same = m_fy[p] == fy && m_fx[p] == fx && m_ty[p] == ty && m_tx[p] == tx;
      bool swapped = m_fy[p] == ty && m_fx[p] == tx && m_ty[p] == fy && m_tx[p] == fx;
      if (same || swapped) return -1;
    }
  }
  int n = s_free.popOrGrow([](int i) { return i < size() && m_fo[i] == -1; },
                           [] { return size() < m_max && resize(size() + 1); });
  if (n < 0) return -1;
  m_typ[n] = static_cast<int8_t>(typ);
  m_fo[n] = static_cast<int16_t>(fo);
  m_ri[n] = ri;
  storeEnds(n, fz, fy, fx, tz, ty, tx);
  m_gym[n] = static_cast<int16_t>(gym);
  m_uiDL[n] = 0;
  m_bDL[n] = 0;
  s_count++;
  indexInsert(n);
  return n;
}

/// Frees a piece; the station assets lose its value.
void FoBuild::remove(int n) {
  if (!isValid(n)) return;
  Station::loseAssets(getCost(n), m_gym[n]);
  indexRemove(n);
  m_fo[n] = -1;
  m_ri[n] = -1;
  m_bDL[n] = 0;
  s_count--;
  s_free.push(n);
}

/// New end points of a piece; the indexes follow and the station assets follow its value.
void FoBuild::setEnds(int n, int fz, int fy, int fx, int tz, int ty, int tx) {
  if (!isValid(n)) return;
  int64_t before = getCost(n);
  indexRemove(n);
  storeEnds(n, fz, fy, fx, tz, ty, tx);
  m_bDL[n] = 0;
  indexInsert(n);
  Station::loseAssets(before, m_gym[n]);
  Station::loseAssets(-getCost(n), m_gym[n]);
}

bool FoBuild::contains(int n, int y, int x) {
  if (!isValid(n)) return false;
  int64_t fy = m_fy[n], fx = m_fx[n], ty = m_ty[n], tx = m_tx[n];
  if (y < std::min(fy, ty) || y > std::max(fy, ty) || x < std::min(fx, tx) || x > std::max(fx, tx)) return false;
  return (ty - fy) * (x - fx) - (tx - fx) * (y - fy) == 0;
}

/// Candidates come from the segments through the point: a piece lies within its segment.
std::vector<int32_t> FoBuild::searchIndex(int z, int y, int x) {
  std::vector<int32_t> out;
  for (int32_t r : Rail::getAll_RYX(y, x)) {
    for (int32_t p : onRail(r & RAIL_MASK)) {
      if (!contains(p, y, x)) continue;
      if (z != INT32_MIN && (m_fz[p] + m_tz[p]) / 2 != z) continue;
      out.push_back(p);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int FoBuild::searchIndex_Rail(int ri) { return ri < 0 ? -1 : s_rail.first(static_cast<uint32_t>(ri)); }

int FoBuild::searchIndex_myx(int my, int mx) {
  if (my < 0 || mx < 0) return -1;
  return s_cell.first(MultiIndex::cellKey(my, mx));
}

namespace {
bool endAt(int p, bool t, int z, int y, int x) {
  return t ? FoBuild::m_tz[p] == z && FoBuild::m_ty[p] == y && FoBuild::m_tx[p] == x
           : FoBuild::m_fz[p] == z && FoBuild::m_fy[p] == y && FoBuild::m_fx[p] == x;
}

/// Whether piece o touches the 3D point with either end.
bool touches(int o, int z, int y, int x) { return endAt(o, false, z, y, x) || endAt(o, true, z, y, x); }
}  // namespace

std::vector<int32_t> FoBuild::getNeighbor(int n) {
  std::vector<int32_t> out;
  if (!isValid(n)) return out;
  for (int32_t o : Form::getPieces(m_fo[n])) {
    if (o == n) continue;
    if (touches(o, m_fz[n], m_fy[n], m_fx[n]) || touches(o, m_tz[n], m_ty[n], m_tx[n])) out.push_back(o);
  }
  return out;
}

int FoBuild::getNeighbor_F(int n) {
  if (!isValid(n)) return -2;
  for (int32_t o : Form::getPieces(m_fo[n]))
    if (o != n && touches(o, m_fz[n], m_fy[n], m_fx[n])) return o;
  return -1;
}

int FoBuild::getLength(int n) {
  if (!isValid(n)) return 0;
  return static_cast<int>(QVJLib::getLength(m_fz[n], m_fy[n], m_fx[n], m_tz[n], m_ty[n], m_tx[n]));
}

int64_t FoBuild::getCost(int n) { return static_cast<int64_t>(getLength(n)) * (m_typ[n] == 0 ? 1 : 100); }

int64_t FoBuild::getValue(int n, int ym) {
  if (!isValid(n)) return 0;
  return Sub::getAssets(getCost(n), 40, ym - m_gym[n]);
}

namespace {
/// Pieces containing a planar point at the mean height of piece p.
int piecesAt(int p, int y, int x) {
  return static_cast<int>(FoBuild::searchIndex((FoBuild::m_fz[p] + FoBuild::m_tz[p]) / 2, y, x).size());
}

/// Whether the piece lies on segment s: both its planar ends on the segment's line.
bool onSegment(int p, int s) {
  return Rail::isValid(s) && Rail::isPointOnLine(s, FoBuild::m_fy[p], FoBuild::m_fx[p]) &&
         Rail::isPointOnLine(s, FoBuild::m_ty[p], FoBuild::m_tx[p]);
}
}  // namespace

/// The piece containing both points: the mean-height rule first, else any piece on a segment through F
/// at F's height.
int FoBuild::findPiece(int fz, int fy, int fx, int ty, int tx) {
  for (int32_t p : searchIndex(fz, fy, fx))
    if (contains(p, ty, tx)) return p;
  // Sloped pieces: their mean height is not the height of the points.
  for (int32_t r : Rail::getAll_RZYX(fz, fy, fx)) {
    for (int32_t p : onRail(r & RAIL_MASK))
      if (contains(p, fy, fx) && contains(p, ty, tx)) return p;
  }
  return -1;
}

/// The piece is cut back or removed; removing a middle piece takes its whole platform.
int FoBuild::remove(int fz, int fy, int fx, int tz, int ty, int tx) {
  int n = findPiece(fz, fy, fx, ty, tx);
  if (n < 0) return -1;
  const int fo = m_fo[n];
  const bool fIsEnd = (fy == m_fy[n] && fx == m_fx[n]) || (fy == m_ty[n] && fx == m_tx[n]);
  const bool tIsEnd = (ty == m_fy[n] && tx == m_fx[n]) || (ty == m_ty[n] && tx == m_tx[n]);
  bool whole = (fIsEnd && tIsEnd) || (!fIsEnd && !tIsEnd) || piecesAt(n, fy, fx) > 1 || piecesAt(n, ty, tx) > 1;
  if (fy == ty && fx == tx) whole = true;
  if (!whole) {
    // The end that equals one of the points moves to the other point.
    int ey = fIsEnd ? fy : ty, ex = fIsEnd ? fx : tx;
    int oz = fIsEnd ? tz : fz, oy = fIsEnd ? ty : fy, ox = fIsEnd ? tx : fx;
    if (Rail::isValid(m_ri[n])) oz = Rail::getZ(m_ri[n], oy, ox);
    if (ey == m_fy[n] && ex == m_fx[n])
      setEnds(n, oz, oy, ox, m_tz[n], m_ty[n], m_tx[n]);
    else
      setEnds(n, m_fz[n], m_fy[n], m_fx[n], oz, oy, ox);
    return fo;
  }
  int nb = getNeighborCount(n);
  if (nb >= 2) {
    std::vector<int32_t> all = Form::getPieces(fo);
    for (int32_t p : all) remove(p);
  } else {
    remove(n);
  }
  if (nb >= 2 || nb == 0 || Form::getPieces(fo).empty()) Form::remove(fo);
  return fo;
}

/// A piece that no longer lies on its segment after the segment was divided: the part on the segment
/// stays, the part beyond its end becomes a piece of the same platform on the segment there.
void FoBuild::renew_rail(int ri) {
  ri &= RAIL_MASK;
  if (!Rail::isValid(ri)) return;
  std::vector<int32_t> pieces = onRail(ri).copy();
  if (pieces.empty()) return;
  std::vector<int32_t> forms;
  for (int32_t p : pieces) {
    if (onSegment(p, ri)) continue;
    forms.push_back(m_fo[p]);
    // A piece that lies wholly on another segment now (the division fell at its end) moves there.
    int holder = -1;
    for (int32_t r : Rail::getAll_RYX(m_fy[p], m_fx[p]))
      if ((r & RAIL_MASK) != ri && onSegment(p, r & RAIL_MASK)) holder = r & RAIL_MASK;
    if (holder >= 0) {
      indexRemove(p);
      m_ri[p] = holder;
      indexInsert(p);
      continue;
    }
    bool fOn = Rail::isPointOnLine(ri, m_fy[p], m_fx[p]);
    bool tOn = Rail::isPointOnLine(ri, m_ty[p], m_tx[p]);
    if (!fOn && !tOn) continue;
    int dz, dy, dx;
    // The segment end that lies inside the piece.
    if (contains(p, Rail::m_iTY[ri], Rail::m_iTX[ri]) && !(Rail::m_iTY[ri] == m_fy[p] && Rail::m_iTX[ri] == m_fx[p]) &&
        !(Rail::m_iTY[ri] == m_ty[p] && Rail::m_iTX[ri] == m_tx[p])) {
      dz = Rail::m_iTZ[ri], dy = Rail::m_iTY[ri], dx = Rail::m_iTX[ri];
    } else {
      dz = Rail::m_iFZ[ri], dy = Rail::m_iFY[ri], dx = Rail::m_iFX[ri];
    }
    int kz = fOn ? m_tz[p] : m_fz[p], ky = fOn ? m_ty[p] : m_fy[p], kx = fOn ? m_tx[p] : m_fx[p];
    if (fOn)
      setEnds(p, m_fz[p], m_fy[p], m_fx[p], dz, dy, dx);
    else
      setEnds(p, dz, dy, dx, m_tz[p], m_ty[p], m_tx[p]);
    // The rest, on the segment that continues past the division point.
    int next = -1;
    for (int32_t r : Rail::getAll_RYX(ky, kx)) {
      int s = r & RAIL_MASK;
      if (s != ri && Rail::isPointOnLine(s, dy, dx)) next = s;
    }
    if (next < 0) continue;
    int q;
    if (fOn)
      q = add(m_typ[p], m_fo[p], next, dz, dy, dx, kz, ky, kx, m_gym[p]);
    else
      q = add(m_typ[p], m_fo[p], next, kz, ky, kx, dz, dy, dx, m_gym[p]);
    if (q >= 0) Station::loseAssets(-getCost(q), m_gym[q]);
  }
  for (int32_t f : forms) Form::renewFormRIRP(f);
}

/// Pieces on the segments through the point that contain it: one piece, or pieces of two platforms, make
/// a block boundary (1); several pieces of one platform (a joint inside it) or none need nothing (−1).
int FoBuild::investigatePoint(int z, int y, int x) {
  int count = 0, first = -1;
  bool two = false;
  for (int32_t r : Rail::getAll_RZYX(z, y, x)) {
    for (int32_t p : onRail(r & RAIL_MASK)) {
      if (!contains(p, y, x)) continue;
      if (count > 0 && m_fo[p] != first) two = true;
      if (count == 0) first = m_fo[p];
      count++;
    }
  }
  if (count == 0) return -1;
  if (count == 1 || two) return 1;
  return -1;
}
