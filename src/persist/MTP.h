/** @file MTP.h  One section of a saved game: its name and exactly one array of 8, 16, 32 or 64-bit values. */
#pragma once

#include <cstdint>

#include "base/J_String.h"
#include "base/JArray.h"

/// A named array section. m_iBits says which of the four arrays the record holds (0: none).
struct MTP {
  J_String m_sName;
  int m_iBits = 0;
  JArray<int8_t> sb;
  JArray<int16_t> sw;
  JArray<int32_t> sdw;
  JArray<int64_t> sqw;

  MTP() = default;
  MTP(const char* name, JArray<int8_t> a) : m_sName(name), m_iBits(8), sb(std::move(a)) {}
  MTP(const char* name, JArray<int16_t> a) : m_sName(name), m_iBits(16), sw(std::move(a)) {}
  MTP(const char* name, JArray<int32_t> a) : m_sName(name), m_iBits(32), sdw(std::move(a)) {}
  MTP(const char* name, JArray<int64_t> a) : m_sName(name), m_iBits(64), sqw(std::move(a)) {}

  /// Element width in bytes, 0 when no array is set.
  int width() const { return m_iBits / 8; }
  /// Number of elements of the array held (0 when none).
  int length() const {
    switch (m_iBits) {
      case 8:
        return sb.length();
      case 16:
        return sw.length();
      case 32:
        return sdw.length();
      case 64:
        return sqw.length();
      default:
        return 0;
    }
  }
  /// Data length in bytes (elements × width), −1 when no array is set.
  int size() const { return m_iBits ? length() * width() : -1; }
  /// Element i widened to 64 bits (the caller keeps i below length()).
  int64_t at(int i) const {
    switch (m_iBits) {
      case 8:
        return sb[i];
      case 16:
        return sw[i];
      case 32:
        return sdw[i];
      default:
        return sqw[i];
    }
  }
};
