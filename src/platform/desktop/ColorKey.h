/** @file ColorKey.h  Black made transparent through the X shape extension, looked up at run time. */
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

/// Cuts the black pixels out of the window's shape after every picture. Works only on an X11 display
/// whose server has the shape extension; elsewhere open() fails and the window stays opaque.
class ColorKey {
 public:
  /// Finds the X display and window and the shape functions. False when that is not possible.
  bool open(SDL_Window* w);
  /// Sets the window shape to the non-black pixels of a w × h picture (0x00RRGGBB).
  void apply(const uint32_t* px, int w, int h);
  bool isOpen() const { return m_bOpen; }

 private:
  bool m_bOpen = false;
  void* m_display = nullptr;
  unsigned long m_window = 0;
  void* m_libX11 = nullptr;
  void* m_libXext = nullptr;
  std::vector<unsigned char> m_bits;
  // functions of libX11 and libXext
  unsigned long (*m_createBitmap)(void*, unsigned long, const char*, unsigned, unsigned) = nullptr;
  int (*m_freePixmap)(void*, unsigned long) = nullptr;
  int (*m_flush)(void*) = nullptr;
  void (*m_combineMask)(void*, unsigned long, int, int, int, unsigned long, int) = nullptr;
};
