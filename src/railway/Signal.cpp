/** @file Signal.cpp  Signal slots and colours. */
#include "railway/Signal.h"

std::vector<int8_t> Signal::m_st;
int32_t Signal::m_max = 32767;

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
  return true;
}

/// A green signal in the lowest free slot, growing by one; −1 when full.
int Signal::add() {
  for (int i = 0; i < size(); i++)
    if (m_st[i] == -1) {
      m_st[i] = 5;
      return i;
    }
  if (!resize(size() + 1)) return -1;
  m_st[size() - 1] = 5;
  return size() - 1;
}

/// Frees a slot.
void Signal::remove(int n) {
  if (isValid(n)) m_st[n] = -1;
}

/// Sets the colour of a signal in use.
void Signal::setSt(int n, int v) {
  if (isValid(n)) m_st[n] = static_cast<int8_t>(v);
}
