/** @file gl_context.h  The off-screen OpenGL context of the tests and benchmarks: EGL on Mesa's surfaceless
 * platform, rendered by llvmpipe, without a display. */
#pragma once

#include <GL/gl.h>

#include <string>

#include "platform/headless/OffscreenGL.h"

/// Makes the process's off-screen context current with a w × h pbuffer; false without one (the reason in
/// glContextError()).
inline bool glContext(int w = 1280, int h = 720) { return OffscreenGL::get().makeCurrent(w, h); }
inline std::string glContextError() {
  const std::string& e = OffscreenGL::get().error();
  return e.empty() ? "no pbuffer of that size" : e;
}
