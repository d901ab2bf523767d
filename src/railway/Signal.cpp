/** @file Signal.cpp  Signal slots and colours. */
#include "railway/Signal.h"

std::vector<int8_t> Signal::m_st;
int32_t Signal::m_max = 32767;
FreeSlots Signal::s_free;

/// Signals in use.
int Signal::count() {
  int c = 0;
  for (int8_t s : m_st) c += s != -1;
  return c;
}

/// Resizes the store; new slots are free.
bool Signal::resize(int n) {
  if (n < 0 || n > m_max) return false;
  m_st.resize(n, -1);
  init_ary();
  return true;
}

/// A green signal in the lowest free slot, growing by one; −1 when full.
int Signal::add() {
  int n = s_free.pop([](int i) { return i < size() && m_st[i] == -1; });
  if (n < 0) {
    if (size() >= m_max) return -1;
    m_st.push_back(-1);
    n = size() - 1;
  }
  m_st[n] = 5;
  return n;
}

/// Rebuilds the free-slot pool.
void Signal::init_ary() {
  s_free.refill(size(), [](int i) { return m_st[i] == -1; });
}

/// Frees a slot.
void Signal::remove(int n) {
  if (!isValid(n)) return;
  m_st[n] = -1;
  s_free.push(n);
}

/// Sets the colour of a signal in use.
void Signal::setSt(int n, int v) {
  if (isValid(n)) m_st[n] = static_cast<int8_t>(v);
}
