/** @file ColorKey.cpp  The black colour key: a one-bit window shape of the non-black pixels. */
#include "platform/desktop/ColorKey.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {
constexpr int SHAPE_BOUNDING = 0;  // ShapeBounding
constexpr int SHAPE_SET = 0;       // ShapeSet
}  // namespace

/// Looks the functions up by name, as the layered-window attribute function is looked up.
bool ColorKey::open(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  m_libX11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  m_libXext = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!m_libX11 || !m_libXext) return false;
  auto query = reinterpret_cast<int (*)(void*, int*, int*)>(dlsym(m_libXext, "XShapeQueryExtension"));
  m_combineMask = reinterpret_cast<decltype(m_combineMask)>(dlsym(m_libXext, "XShapeCombineMask"));
  m_createBitmap = reinterpret_cast<decltype(m_createBitmap)>(dlsym(m_libX11, "XCreateBitmapFromData"));
  m_freePixmap = reinterpret_cast<decltype(m_freePixmap)>(dlsym(m_libX11, "XFreePixmap"));
  m_flush = reinterpret_cast<decltype(m_flush)>(dlsym(m_libX11, "XFlush"));
  if (!query || !m_combineMask || !m_createBitmap || !m_freePixmap || !m_flush) return false;
  m_display = info.info.x11.display;
  m_window = info.info.x11.window;
  int ev = 0, err = 0;
  if (!query(m_display, &ev, &err)) return false;
  m_bOpen = true;
  return true;
}

/// One bit per pixel, least significant bit first, rows padded to whole bytes (X bitmap data).
void ColorKey::apply(const uint32_t* px, int w, int h) {
  if (!m_bOpen || !px || w <= 0 || h <= 0) return;
  int stride = (w + 7) / 8;
  m_bits.assign(static_cast<size_t>(stride) * h, 0);
  for (int y = 0; y < h; y++) {
    const uint32_t* row = px + static_cast<size_t>(y) * w;
    unsigned char* out = m_bits.data() + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; x++)
      if ((row[x] & 0xFFFFFF) != 0) out[x >> 3] |= static_cast<unsigned char>(1 << (x & 7));
  }
  unsigned long mask = m_createBitmap(m_display, m_window, reinterpret_cast<const char*>(m_bits.data()),
                                      static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!mask) return;
  m_combineMask(m_display, m_window, SHAPE_BOUNDING, 0, 0, mask, SHAPE_SET);
  m_freePixmap(m_display, mask);
  m_flush(m_display);
}
