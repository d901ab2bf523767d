/** @file glx_context.h  One off-screen OpenGL context for the programs that draw through OpenGL in tests
 * and benchmarks (under xvfb-run with Mesa's software renderer). */
#pragma once

#include <dlfcn.h>

#include <cstdlib>

// clang-format off
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
// clang-format on

/// An off-screen GLX pbuffer of 1280 × 720 made current on the constructing thread; X and GLX are loaded
/// at run time so that the programs need no display libraries at link time. ok is false without a
/// display with GLX.
class GlxContext {
 public:
  static constexpr int WIDTH = 1280, HEIGHT = 720;
  GlxContext() {
    if (!std::getenv("DISPLAY")) return;
    x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    glx = dlopen("libGLX.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!x11 || !glx) return;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto chooseConfig =
        reinterpret_cast<GLXFBConfig* (*)(Display*, int, const int*, int*)>(dlsym(glx, "glXChooseFBConfig"));
    auto createPbuffer =
        reinterpret_cast<GLXPbuffer (*)(Display*, GLXFBConfig, const int*)>(dlsym(glx, "glXCreatePbuffer"));
    auto createContext = reinterpret_cast<GLXContext (*)(Display*, GLXFBConfig, int, GLXContext, Bool)>(
        dlsym(glx, "glXCreateNewContext"));
    auto makeCurrent =
        reinterpret_cast<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>(dlsym(glx, "glXMakeContextCurrent"));
    if (!openDisplay || !chooseConfig || !createPbuffer || !createContext || !makeCurrent) return;
    dpy = openDisplay(nullptr);
    if (!dpy) return;
    const int attrs[] = {GLX_DRAWABLE_TYPE,
                         GLX_PBUFFER_BIT,
                         GLX_RENDER_TYPE,
                         GLX_RGBA_BIT,
                         GLX_RED_SIZE,
                         8,
                         GLX_GREEN_SIZE,
                         8,
                         GLX_BLUE_SIZE,
                         8,
                         GLX_DEPTH_SIZE,
                         16,
                         None};
    int n = 0;
    GLXFBConfig* cfg = chooseConfig(dpy, DefaultScreen(dpy), attrs, &n);
    if (!cfg || n == 0) return;
    const int pbAttrs[] = {GLX_PBUFFER_WIDTH, WIDTH, GLX_PBUFFER_HEIGHT, HEIGHT, None};
    GLXPbuffer pb = createPbuffer(dpy, cfg[0], pbAttrs);
    GLXContext ctx = createContext(dpy, cfg[0], GLX_RGBA_TYPE, nullptr, True);
    ok = pb && ctx && makeCurrent(dpy, pb, pb, ctx);
  }
  bool ok = false;

 private:
  void* x11 = nullptr;
  void* glx = nullptr;
  Display* dpy = nullptr;
};

/// The one context of the program (display lists of glyphs live for the process, as in the game).
inline GlxContext& glxContext() {
  static GlxContext c;
  return c;
}
