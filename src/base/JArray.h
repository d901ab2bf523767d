/** @file JArray.h  Shared, fixed-length arrays: the byte arrays of strings, streams and name fields. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>

/// A fixed-length array whose copies share the elements (copying a JArray never copies the data).
/// Elements are zero-initialised. An empty JArray has length 0 and no storage.
template <typename T>
class JArray {
 public:
  JArray() = default;
  /// Creates n zeroed elements.
  /// Plain numbers come from calloc, so that pages the system hands out already zeroed are not touched.
  explicit JArray(int n) : m_n(n > 0 ? n : 0) {
    if (m_n <= 0) return;
    if constexpr (std::is_arithmetic_v<T>) {
      T* p = static_cast<T*>(std::calloc(static_cast<size_t>(m_n), sizeof(T)));
      if (!p) throw std::bad_alloc();
      m_p = std::shared_ptr<T[]>(p, [](T* q) { std::free(q); });
    } else {
      m_p = std::shared_ptr<T[]>(new T[m_n]());
    }
  }
  /// Creates a copy of n elements of src.
  JArray(const T* src, int n) : JArray(n) {
    if (m_n > 0 && src) std::memcpy(m_p.get(), src, sizeof(T) * m_n);
  }

  /// A new array holding the given values: JArray<int32_t>::of({1, 2, 3}).
  static JArray of(std::initializer_list<T> values) {
    JArray a(static_cast<int>(values.size()));
    int i = 0;
    for (const T& v : values) a.m_p[i++] = v;
    return a;
  }

  int length() const { return m_n; }
  /// Whether the array has no storage (a missing array; every empty array is one).
  bool isNull() const { return !m_p; }
  T* begin() { return m_p.get(); }
  T* end() { return m_p.get() + m_n; }
  const T* begin() const { return m_p.get(); }
  const T* end() const { return m_p.get() + m_n; }
  T* data() { return m_p.get(); }
  const T* data() const { return m_p.get(); }
  T& operator[](int i) { return m_p[i]; }
  const T& operator[](int i) const { return m_p[i]; }
  /// Whether two arrays share the same elements.
  bool same(const JArray& o) const { return m_p == o.m_p; }

 private:
  std::shared_ptr<T[]> m_p;
  int m_n = 0;
};

using ByteArray = JArray<int8_t>;
