/** @file Vector.h  A growable list of object references that grows by one element per addElement. */
#pragma once

#include <vector>

/// List of references (indexes, shared objects, strings …) in the order they were added.
template <typename T>
class Vector {
 public:
  /// Appends one element.
  void addElement(const T& v) { m_a.push_back(v); }
  /// Element i (0 … size() − 1).
  T& elementAt(int i) { return m_a[static_cast<size_t>(i)]; }
  const T& elementAt(int i) const { return m_a[static_cast<size_t>(i)]; }
  /// Number of elements.
  int size() const { return static_cast<int>(m_a.size()); }
  /// Removes every element.
  void removeAllElements() { m_a.clear(); }
  auto begin() { return m_a.begin(); }
  auto end() { return m_a.end(); }
  auto begin() const { return m_a.begin(); }
  auto end() const { return m_a.end(); }

 private:
  std::vector<T> m_a;
};
