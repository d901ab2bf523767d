/** @file X11Window.cpp  The window manager check and a direct move and resize through libX11. */
#include "platform/desktop/X11Window.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

namespace {

/// libX11's functions, loaded once.
struct X11 {
  unsigned long (*internAtom)(void*, const char*, int) = nullptr;
  int (*getWindowProperty)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                           unsigned long*, unsigned long*, unsigned char**) = nullptr;
  int (*freeData)(void*) = nullptr;
  int (*moveResizeWindow)(void*, unsigned long, int, int, unsigned, unsigned) = nullptr;
  int (*flush)(void*) = nullptr;
  unsigned long (*defaultRootWindow)(void*) = nullptr;
  int (*defaultScreen)(void*) = nullptr;
  bool ok = false;
  X11() {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(lib, "XInternAtom"));
    getWindowProperty = reinterpret_cast<decltype(getWindowProperty)>(dlsym(lib, "XGetWindowProperty"));
    freeData = reinterpret_cast<decltype(freeData)>(dlsym(lib, "XFree"));
    moveResizeWindow = reinterpret_cast<decltype(moveResizeWindow)>(dlsym(lib, "XMoveResizeWindow"));
    flush = reinterpret_cast<decltype(flush)>(dlsym(lib, "XFlush"));
    defaultRootWindow = reinterpret_cast<decltype(defaultRootWindow)>(dlsym(lib, "XDefaultRootWindow"));
    defaultScreen = reinterpret_cast<decltype(defaultScreen)>(dlsym(lib, "XDefaultScreen"));
    ok = internAtom && getWindowProperty && freeData && moveResizeWindow && flush && defaultRootWindow &&
         defaultScreen;
  }
};

X11& x11() {
  static X11 x;
  return x;
}

/// The X display and window of an SDL window; false when it is not on X11.
bool info(SDL_Window* w, void*& display, unsigned long& window) {
  SDL_SysWMinfo i;
  SDL_VERSION(&i.version);
  if (!w || !SDL_GetWindowWMInfo(w, &i) || i.subsystem != SDL_SYSWM_X11 || !x11().ok) return false;
  display = i.info.x11.display;
  window = i.info.x11.window;
  return true;
}

/// glXCopySubBufferMESA of the display, or null where GLX does not name GLX_MESA_copy_sub_buffer.
using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);
CopySubBuffer copySubBufferOf(void* display) {
  using QueryExtensions = const char* (*)(void*, int);
  static void* s_display = nullptr;
  static CopySubBuffer s_copy = nullptr;
  if (display == s_display) return s_copy;
  s_display = display, s_copy = nullptr;
  auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  const char* names = query ? query(display, x11().defaultScreen(display)) : nullptr;
  // A name of the list, not the beginning of a longer one.
  const char* want = "GLX_MESA_copy_sub_buffer";
  for (const char* p = names; p && (p = std::strstr(p, want)) != nullptr; p += std::strlen(want)) {
    char after = p[std::strlen(want)];
    if ((p == names || p[-1] == ' ') && (after == ' ' || after == '\0')) {
      s_copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
      break;
    }
  }
  return s_copy;
}

}  // namespace

namespace X11Window {

/// An EWMH window manager names its check window in the root window's _NET_SUPPORTING_WM_CHECK.
bool unmanaged(SDL_Window* w) {
  void* d = nullptr;
  unsigned long win = 0;
  if (!info(w, d, win)) return false;
  X11& x = x11();
  unsigned long atom = x.internAtom(d, "_NET_SUPPORTING_WM_CHECK", 1);
  if (atom == 0) return true;  // the atom does not even exist: nobody ever set it
  unsigned long type = 0, n = 0, after = 0;
  int format = 0;
  unsigned char* data = nullptr;
  const unsigned long windowType = 33;  // XA_WINDOW
  int rc = x.getWindowProperty(d, x.defaultRootWindow(d), atom, 0, 1, 0, windowType, &type, &format, &n, &after, &data);
  bool managed = rc == 0 && data && n == 1;
  if (data) x.freeData(data);
  return !managed;
}

bool moveResize(SDL_Window* w, int x0, int y0, int width, int height) {
  void* d = nullptr;
  unsigned long win = 0;
  if (!info(w, d, win) || width <= 0 || height <= 0) return false;
  x11().moveResizeWindow(d, win, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  x11().flush(d);
  return true;
}

bool canCopySubBuffer(SDL_Window* w) {
  void* d = nullptr;
  unsigned long win = 0;
  return info(w, d, win) && copySubBufferOf(d) != nullptr;
}

bool copySubBuffer(SDL_Window* w, int x0, int y0, int width, int height) {
  void* d = nullptr;
  unsigned long win = 0;
  if (!info(w, d, win)) return false;
  CopySubBuffer copy = copySubBufferOf(d);
  if (!copy) return false;
  if (width > 0 && height > 0) copy(d, win, x0, y0, width, height);
  return true;
}

}  // namespace X11Window
