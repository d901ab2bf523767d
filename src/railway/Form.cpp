/** @file Form.cpp  Platforms: slots, numbering, day rules, free ends and the index of their end references. */
#include "railway/Form.h"

#include <algorithm>
#include <cassert>

#include "base/QVJLib.h"
#include "railway/Rail.h"
#include "railway/Station.h"

std::vector<int16_t> Form::m_st;
std::vector<int8_t> Form::m_no;
std::vector<int8_t> Form::m_DD;
std::vector<int16_t> Form::m_afb;
int32_t Form::m_max = 16384;
int Form::s_count = 0;
FreeSlots Form::s_free;
std::vector<std::vector<int32_t>> Form::s_pieces;
uint64_t Form::s_geometry = 0, Form::s_lengthsOf = UINT64_MAX;
std::vector<int32_t> Form::s_lengths;
std::vector<int32_t> Form::s_endRef;
MultiIndex Form::s_byEnd;

namespace {
const std::vector<int32_t> kNone;
}  // namespace

/// Resizes every array; new slots are free, their rules 2 and their ends −1.
bool Form::resize(int n) {
  if (n < 0 || n > m_max) return false;
  for (int i = n; i < size(); i++) {
    if (m_st[i] != -1) s_count--;
    if (i < static_cast<int>(s_endRef.size())) {
      setEndRef(i, 0, -1);
      setEndRef(i, 1, -1);
    }
  }
  m_st.resize(n, -1);
  m_no.resize(n, 0);
  m_DD.resize(static_cast<size_t>(n) * DD, 2);
  m_afb.resize(static_cast<size_t>(n) * 2, -1);
  s_pieces.resize(n);
  s_geometry++;
  s_endRef.resize(static_cast<size_t>(n) * 2, -1);
  if (n == 0) {
    s_count = 0;
    s_byEnd.clear();
  }
  s_free.refill(n, [](int i) { return m_st[i] == -1; });
  return true;
}

/// Counts, free slots, the station links and the ends again from the saved arrays.
void Form::init_ary() {
  s_count = 0;
  s_free.clear();
  s_byEnd.clear();
  m_afb.assign(static_cast<size_t>(size()) * 2, -1);
  s_endRef.assign(static_cast<size_t>(size()) * 2, -1);
  s_pieces.assign(size(), {});
  s_geometry++;
  for (int i = 0; i < size(); i++) {
    if (m_st[i] == -1) {
      s_free.push(i);
      continue;
    }
    s_count++;
    Station::linkForm(m_st[i], i);
  }
}

/// A new platform of station st: number after the station's others, rules of a new platform.
int Form::add(int st) {
  int n = s_free.popOrGrow([](int i) { return i < size() && m_st[i] == -1; },
                           [] { return size() < m_max && resize(size() + 1); });
  if (n < 0) return -1;
  int no = 0;
  for (int32_t f : Station::getForms(st))
    if (isValid(f)) no = std::max(no, static_cast<int>(m_no[f]));
  m_st[n] = static_cast<int16_t>(st);
  m_no[n] = static_cast<int8_t>(no + 1);
  int8_t* dd = &m_DD[static_cast<size_t>(n) * DD];
  for (int k = 0; k < DD; k++) dd[k] = static_cast<int8_t>(k < 23 ? 1 : k == 23 ? 33 : 3);
  m_afb[2 * n] = m_afb[2 * n + 1] = -1;
  s_pieces[n].clear();
  s_geometry++;
  s_count++;
  Station::linkForm(st, n);
  return n;
}

/// Frees the slot; pieces still in it go with it.
void Form::remove(int n) {
  if (!isValid(n)) return;
  std::vector<int32_t> left = s_pieces[n];
  for (int32_t p : left) FoBuild::remove(p);
  Station::unlinkForm(m_st[n], n);
  setEndRef(n, 0, -1);
  setEndRef(n, 1, -1);
  m_st[n] = -1;
  m_no[n] = 0;
  m_afb[2 * n] = m_afb[2 * n + 1] = -1;
  s_pieces[n].clear();
  s_geometry++;
  s_count--;
  s_free.push(n);
}

namespace {
/// Whether piece p contains the 3D point: its planar segment holds (y, x) at height z.
bool containsZ(int p, int z, int y, int x) {
  if (!FoBuild::contains(p, y, x)) return false;
  if (y == FoBuild::m_fy[p] && x == FoBuild::m_fx[p]) return FoBuild::m_fz[p] == z;
  if (y == FoBuild::m_ty[p] && x == FoBuild::m_tx[p]) return FoBuild::m_tz[p] == z;
  return Rail::isValid(FoBuild::m_ri[p]) && Rail::getZ(FoBuild::m_ri[p], y, x) == z;
}

/// Platform of the first piece containing the 3D point, −1 none.
int formAt(int z, int y, int x) {
  for (int32_t r : Rail::getAll_RZYX(z, y, x)) {
    for (int32_t p : FoBuild::onRail(r & RAIL_MASK))
      if (containsZ(p, z, y, x)) return FoBuild::m_fo[p];
  }
  return -1;
}
}  // namespace

/// Platform for the new piece (given, touching at F, at T, or new), then the piece.
int Form::addFoBuild(int st, int fi, int typ, int ri, int fz, int fy, int fx, int tz, int ty, int tx, int gym) {
  int fo = isValid(fi) ? fi : -1;
  if (fo < 0) fo = formAt(fz, fy, fx);
  if (fo < 0) fo = formAt(tz, ty, tx);
  bool created = false;
  if (fo < 0) {
    fo = add(st);
    if (fo < 0) return -1;
    created = true;
  }
  int p = FoBuild::add(typ, fo, ri, fz, fy, fx, tz, ty, tx, gym);
  if (p < 0 && created) remove(fo);
  return p;
}

/// End p as a reference from the free end into the platform.
int Form::getRI(int fo, int p) {
  int e = getFB(fo, p);
  if (e < 0) return -1;
  int piece = e & 0x3FFF;
  if (!FoBuild::isValid(piece)) return -1;
  int ri = FoBuild::m_ri[piece] & RAIL_MASK;
  if (!Rail::isValid(ri)) return -1;
  // The piece runs the same way as its segment unless it was laid against it.
  int64_t vy = FoBuild::m_ty[piece] - FoBuild::m_fy[piece], vx = FoBuild::m_tx[piece] - FoBuild::m_fx[piece];
  int64_t sy = Rail::m_iTY[ri] - Rail::m_iFY[ri], sx = Rail::m_iTX[ri] - Rail::m_iFX[ri];
  bool aligned = vy * sy + vx * sx >= 0;
  bool fromT = (e & FB_T) != 0;
  return ri | (fromT == aligned ? RAIL_REV : 0);
}

void Form::setFB(int fo, int p, int v) {
  if (!isValid(fo) || p < 0 || p > 1) return;
  m_afb[2 * fo + p] = static_cast<int16_t>(v);
  setEndRef(fo, p, getRI(fo, p));
}

/// The free end points of both entries.
std::vector<int32_t> Form::getRZYX(int fo) {
  std::vector<int32_t> out;
  for (int p = 0; p < 2; p++) {
    int e = getFB(fo, p);
    if (e < 0) continue;
    int piece = e & 0x3FFF;
    if (!FoBuild::isValid(piece)) continue;
    if (e & FB_T)
      out.insert(out.end(), {FoBuild::m_tz[piece], FoBuild::m_ty[piece], FoBuild::m_tx[piece]});
    else
      out.insert(out.end(), {FoBuild::m_fz[piece], FoBuild::m_fy[piece], FoBuild::m_fx[piece]});
  }
  return out;
}

int Form::searchIndex_ri(int ri) {
  int p = FoBuild::searchIndex_Rail(ri & RAIL_MASK);
  return p < 0 ? -1 : FoBuild::m_fo[p];
}

int Form::searchIndex_rib(int ref, int n) {
  // Mostly the lowest platform of the end answers, from one probe sequence.
  const uint32_t key = static_cast<uint32_t>(ref ^ RAIL_REV);
  const int32_t lowest = s_byEnd.first(key);
  if (lowest < 0 || lowest != n) return lowest;
  for (int32_t f : s_byEnd.get(key))
    if (f != n) return f;
  return -1;
}

int Form::plainLength(int fo) {
  int len = 0;
  for (int32_t p : s_pieces[fo]) len += FoBuild::getLength(p);
  return len;
}

int Form::getLength(int fo) {
  if (!isValid(fo)) return 0;
  // Kept per platform until a piece's ends or a platform's pieces change (s_geometry).
  if (s_lengthsOf != s_geometry) {
    s_lengths.assign(s_pieces.size(), -1);
    s_lengthsOf = s_geometry;
  }
  if (static_cast<size_t>(fo) >= s_lengths.size()) return plainLength(fo);
  int32_t& len = s_lengths[fo];
  if (len < 0) len = plainLength(fo);
  assert(len == plainLength(fo));
  return len;
}

int Form::getDD(int fo, int slot) {
  if (fo < 0 || slot < 0 || slot >= DD) return -1;
  if (fo >= size() && !resize(fo + 1)) return -1;
  return m_DD[static_cast<size_t>(fo) * DD + slot];
}

void Form::copyDia(int fo, std::vector<int8_t>& buf) {
  if (!isValid(fo)) return;
  buf.assign(m_DD.begin() + static_cast<ptrdiff_t>(fo) * DD, m_DD.begin() + static_cast<ptrdiff_t>(fo + 1) * DD);
}

void Form::pasteDia(int fo, const std::vector<int8_t>& buf) {
  if (!isValid(fo)) return;
  for (int k = 0; k < DD; k++) m_DD[static_cast<size_t>(fo) * DD + k] = k < static_cast<int>(buf.size()) ? buf[k] : 0;
}

const std::vector<int32_t>& Form::getPieces(int fo) {
  return fo >= 0 && fo < static_cast<int>(s_pieces.size()) ? s_pieces[fo] : kNone;
}

/// One piece: both of its ends. Otherwise the two pieces with exactly one neighbour, from the highest
/// number down; each names its free end (T when its neighbour is at F).
void Form::renewFormRIRP(int fo) {
  if (!isValid(fo)) return;
  const std::vector<int32_t>& s = s_pieces[fo];
  int e[2] = {-1, -1};
  if (s.size() == 1) {
    e[0] = s[0];
    e[1] = s[0] | FB_T;
  } else {
    int k = 0;
    for (auto it = s.rbegin(); it != s.rend() && k < 2; ++it) {
      if (FoBuild::getNeighborCount(*it) != 1) continue;
      e[k++] = *it | (FoBuild::getNeighbor_F(*it) >= 0 ? FB_T : 0);
    }
  }
  setFB(fo, 0, e[0]);
  setFB(fo, 1, e[1]);
}

void Form::renewFormRIRP() {
  for (int fo = 0; fo < size(); fo++) renewFormRIRP(fo);
}

/// Keeps the end-reference index in step with entry p of platform fo.
void Form::setEndRef(int fo, int p, int ref) {
  size_t k = static_cast<size_t>(fo) * 2 + p;
  if (k >= s_endRef.size()) return;
  int old = s_endRef[k];
  if (old == ref) return;
  // The other entry of the same platform may carry the same reference.
  if (old >= 0 && s_endRef[k ^ 1] != old) s_byEnd.erase(static_cast<uint32_t>(old), fo);
  s_endRef[k] = ref;
  if (ref >= 0) s_byEnd.insert(static_cast<uint32_t>(ref), fo);
}
