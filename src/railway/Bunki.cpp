/** @file Bunki.cpp  Switch slots, the creation test and the per-slot routes. */
#include "railway/Bunki.h"

#include <algorithm>
#include <cmath>

#include "base/QVJLib.h"
#include "railway/Rail.h"
#include "world/Map.h"

std::vector<int16_t> Bunki::m_z, Bunki::m_my, Bunki::m_mx;
std::vector<int32_t> Bunki::m_y, Bunki::m_x;
std::vector<int8_t> Bunki::m_sbaDia;
int32_t Bunki::m_max = 4096;
int32_t Bunki::m_dtSignal = -1;
std::unordered_map<uint64_t, std::vector<int32_t>> Bunki::s_at;

/// Empties the store; at most max switches from now on.
void Bunki::init(int max) {
  m_max = max;
  resize(0);
  m_dtSignal = -1;
}

/// Switches in use.
int Bunki::count() {
  int c = 0;
  for (int32_t y : m_y) c += y != -1;
  return c;
}

/// Resizes the store; new slots are free.
bool Bunki::resize(int n) {
  if (n < 0 || n > m_max) return false;
  bool shrink = n < size();
  m_z.resize(n, 0);
  m_y.resize(n, -1);
  m_x.resize(n, -1);
  m_my.resize(n, 0);
  m_mx.resize(n, 0);
  m_sbaDia.resize(static_cast<size_t>(n) * SLOTS, 0);
  if (shrink) init_ary();
  return true;
}

/// Rebuilds the point index.
void Bunki::init_ary() {
  s_at.clear();
  for (int i = 0; i < size(); i++)
    if (m_y[i] != -1) s_at[key(m_y[i], m_x[i])].push_back(i);
}

/// Whether a switch may be created at a point for a track leaving it at angle d, (w, v) being a probe
/// point on the new track.
bool Bunki::isSet(int z, int y, int x, int d, int w, int v) {
  if (searchIndex(z, y, x) >= 0) return false;
  std::vector<int32_t> segs = Rail::getAll_RZYX(z, y, x);
  if (segs.empty()) return false;
  if (segs.size() == 1 && Rail::isStartEnd(segs[0], y, x)) return false;
  bool any = false;
  for (int32_t s : segs) {
    if (Rail::isPointOnLine(s, w, v)) return false;
    if (RailPlatformHooks::searchIndex_Rail(s) != -1) return false;
    float dd = QVJLib::diffAngle90f(static_cast<float>(d), static_cast<float>(Rail::getAngleYX360(s, y, x)));
    if (dd > 0 && dd <= 47) any = true;
  }
  return any;
}

/// Lowest free slot, growing by one; −1 when the store already has m_max slots.
int Bunki::addIndex() {
  for (int i = 0; i < size(); i++)
    if (m_y[i] == -1) return i;
  if (!resize(size() + 1)) return -1;
  return size() - 1;
}

/// Records a switch at a point for a track leaving it at angle d; the switch or −1.
int Bunki::add(int z, int y, int x, int d) {
  int n = addIndex();
  if (n < 0) return -1;
  m_z[n] = static_cast<int16_t>(z);
  m_y[n] = y;
  m_x[n] = x;
  s_at[key(y, x)].push_back(n);
  for (int i = 0; i < SLOTS; i++) m_sbaDia[static_cast<size_t>(n) * SLOTS + i] = 0;
  std::vector<int32_t> segs = Rail::getAll_RZYX(z, y, x);
  int a0 = segs.size() > 0 ? Rail::getAngleYX360(segs[0], y, x) : -1;
  int a1 = segs.size() > 1 ? Rail::getAngleYX360(segs[1], y, x) : -1;
  auto half = [](int a) { return a >= 180 ? a - 180 : a; };
  int dir = d;
  if (a0 >= 0 && half(a0) == half(d))
    dir = a1 >= 0 ? a1 : d;
  else if (a1 >= 0 && half(a1) == half(d))
    dir = a0;
  int ms = Map::m_ms > 0 ? Map::m_ms : 1;
  double r = dir * M_PI / 180.0;
  m_my[n] = static_cast<int16_t>(static_cast<int>((y + std::sin(r) * ms / 2) / ms));
  m_mx[n] = static_cast<int16_t>(static_cast<int>((x + std::cos(r) * ms / 2) / ms));
  return n;
}

/// Frees the switch at a point.
void Bunki::remove(int z, int y, int x) {
  int n = searchIndex(z, y, x);
  if (n < 0) return;
  auto it = s_at.find(key(y, x));
  if (it != s_at.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), n), v.end());
    if (v.empty()) s_at.erase(it);
  }
  m_y[n] = -1;
}

/// Frees the switches at both ends of a segment.
void Bunki::remove_rail(int ri) {
  if (!Rail::isValid(ri)) return;
  remove(Rail::getSZ(ri & RAIL_MASK), Rail::getSY(ri & RAIL_MASK), Rail::getSX(ri & RAIL_MASK));
  remove(Rail::getEZ(ri & RAIL_MASK), Rail::getEY(ri & RAIL_MASK), Rail::getEX(ri & RAIL_MASK));
}

/// Switch at a 3D point, −1 none.
int Bunki::searchIndex(int z, int y, int x) {
  auto it = s_at.find(key(y, x));
  if (it == s_at.end()) return -1;
  for (int32_t i : it->second)
    if (m_y[i] == y && m_x[i] == x && m_z[i] == z) return i;
  return -1;
}

/// Switches at a planar point.
std::vector<int32_t> Bunki::searchIndex(int y, int x) {
  std::vector<int32_t> out;
  auto it = s_at.find(key(y, x));
  if (it == s_at.end()) return out;
  for (int32_t i : it->second)
    if (m_y[i] == y && m_x[i] == x) out.push_back(i);
  std::sort(out.begin(), out.end());
  return out;
}

/// Route value of a slot, −1 for n < 0.
int Bunki::getDia(int n, int slot) {
  if (n < 0 || n >= size() || slot < 0 || slot >= SLOTS) return -1;
  return m_sbaDia[static_cast<size_t>(n) * SLOTS + slot];
}

/// Sets the route value of a slot (ignored out of range).
void Bunki::setDia(int n, int slot, int v) {
  if (n < 0 || n >= size() || slot < 0 || slot >= SLOTS) return;
  m_sbaDia[static_cast<size_t>(n) * SLOTS + slot] = static_cast<int8_t>(v);
}

/// Copies the 144 route values into a buffer.
void Bunki::copyDia(int n, std::vector<int8_t>& buf) {
  buf.assign(SLOTS, 0);
  if (n < 0 || n >= size()) return;
  for (int i = 0; i < SLOTS; i++) buf[i] = m_sbaDia[static_cast<size_t>(n) * SLOTS + i];
}

/// Pastes 144 route values from a buffer.
void Bunki::pasteDia(int n, const std::vector<int8_t>& buf) {
  if (n < 0 || n >= size()) return;
  for (int i = 0; i < SLOTS && i < static_cast<int>(buf.size()); i++)
    m_sbaDia[static_cast<size_t>(n) * SLOTS + i] = buf[i];
}
