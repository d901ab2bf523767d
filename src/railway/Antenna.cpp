/** @file Antenna.cpp  Detector slots, the point index and the buffer-stop move. */
#include "railway/Antenna.h"

#include <algorithm>

std::vector<int8_t> Antenna::m_t;
std::vector<int16_t> Antenna::m_z;
std::vector<int32_t> Antenna::m_y, Antenna::m_x;
int32_t Antenna::m_max = 0x3FFFFFFF;
std::unordered_map<uint64_t, std::vector<int32_t>> Antenna::s_at;
FreeSlots Antenna::s_free;

/// Detectors in use.
int Antenna::count() {
  int c = 0;
  for (int8_t t : m_t) c += t != -1;
  return c;
}

/// Resizes the store; new slots are free.
bool Antenna::resize(int n) {
  if (n < 0 || n > m_max) return false;
  m_t.resize(n, -1);
  m_z.resize(n, 0);
  m_y.resize(n, 0);
  m_x.resize(n, 0);
  init_ary();
  return true;
}

/// Rebuilds the point index.
void Antenna::init_ary() {
  s_iVersion++;
  s_at.clear();
  s_free.clear();
  for (int i = 0; i < size(); i++)
    if (m_t[i] != -1)
      link(i);
    else
      s_free.push(i);
}

/// Enters a detector into the point index.
void Antenna::link(int n) {
  s_iVersion++;
  s_at[key(m_y[n], m_x[n])].push_back(n);
}

/// Takes a detector out of the point index.
void Antenna::unlink(int n) {
  s_iVersion++;
  auto it = s_at.find(key(m_y[n], m_x[n]));
  if (it == s_at.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), n), v.end());
  if (v.empty()) s_at.erase(it);
}

/// Detector at a 3D point, −1 none.
int Antenna::searchIndex(int z, int y, int x) {
  auto it = s_at.find(key(y, x));
  if (it == s_at.end()) return -1;
  for (int32_t n : it->second)
    if (m_z[n] == z) return n;
  return -1;
}

int Antenna::getType(int z, int y, int x) { return getType(searchIndex(z, y, x)); }

/// Sets the type of a detector in use.
void Antenna::setType(int n, int t) {
  if (isValid(n)) m_t[n] = static_cast<int8_t>(t);
}

/// A new detector in the lowest free slot; −1 − type of the one already at the point.
int Antenna::add(int t, int z, int y, int x) {
  int e = searchIndex(z, y, x);
  if (e >= 0) return -1 - m_t[e];
  int n = s_free.pop([](int i) { return i < size() && m_t[i] == -1; });
  if (n < 0) {
    n = size();
    if (n >= m_max) return -1;
    m_t.push_back(-1);
    m_z.push_back(0);
    m_y.push_back(0);
    m_x.push_back(0);
  }
  m_t[n] = static_cast<int8_t>(t);
  m_z[n] = static_cast<int16_t>(z);
  m_y[n] = y;
  m_x[n] = x;
  link(n);
  return n;
}

/// Frees a detector.
void Antenna::remove(int n) {
  if (!isValid(n)) return;
  unlink(n);
  m_t[n] = -1;
  s_free.push(n);
}

/// Frees the detector at a point; whether there was one.
bool Antenna::remove(int z, int y, int x) {
  int n = searchIndex(z, y, x);
  if (n < 0) return false;
  remove(n);
  return true;
}

/// Buffer-stop detector following the line's end from P to Q.
int Antenna::move(int pz, int py, int px, int qz, int qy, int qx) {
  int p = searchIndex(pz, py, px);
  if (p < 0) return -1;
  if (m_t[p] != 0) return -2;
  int q = searchIndex(qz, qy, qx);
  if (q >= 0) {
    remove(p);
    if (m_t[q] == 0) remove(q);
    return -3;
  }
  unlink(p);
  m_z[p] = static_cast<int16_t>(qz);
  m_y[p] = qy;
  m_x[p] = qx;
  link(p);
  return p;
}
