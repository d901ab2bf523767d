/** @file OffscreenGL.cpp  EGL surfaceless display, an exact 8-8-8 / 16 config, pbuffer and context. */
#include "platform/headless/OffscreenGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

// Sets up one OpenGL context for the process through EGL, without a window, and lets callers draw
// into a pbuffer and read the picture back. The first call runs the constructor, which picks a
// config and makes the context but no surface. makeCurrent then supplies a pbuffer of the wanted
// size, and readPixels copies out what was drawn, so it needs a successful makeCurrent before it
// on the same thread.
OffscreenGL& OffscreenGL::get() {
  // Never destroyed: Mesa's own exit handlers tear the display down.
  static OffscreenGL* g = new OffscreenGL();
  return *g;
}

// Stops at the first step that fails, leaving m_bOk false and the reason in m_sError; makeCurrent
// then refuses every size.
OffscreenGL::OffscreenGL() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    m_sError = "EGL has no eglGetPlatformDisplayEXT";
    return;
  }
  EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) {
    m_sError = "no EGL surfaceless display (Mesa's libegl-mesa0)";
    return;
  }
  // Kept only once initialised, so release and the destructor never act on a display that failed
  // to start.
  m_display = d;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    m_sError = "EGL cannot bind the OpenGL API";
    return;
  }
  // 8 bits each of red, green and blue, no alpha, 16 depth bits: the window's format.
  const EGLint want[] = {EGL_SURFACE_TYPE,
                         EGL_PBUFFER_BIT,
                         EGL_RENDERABLE_TYPE,
                         EGL_OPENGL_BIT,
                         EGL_RED_SIZE,
                         8,
                         EGL_GREEN_SIZE,
                         8,
                         EGL_BLUE_SIZE,
                         8,
                         EGL_DEPTH_SIZE,
                         16,
                         EGL_NONE};
  EGLint n = 0;
  // With no output array this call only counts the matches; the second one fills the list.
  eglChooseConfig(d, want, nullptr, 0, &n);
  std::vector<EGLConfig> configs(static_cast<size_t>(n > 0 ? n : 0));
  if (n > 0) eglChooseConfig(d, want, configs.data(), n, &n);
  // eglChooseConfig takes the sizes as minimums, so a config with 8 alpha or 24 depth bits also
  // matches; the loop takes the first exact one.
  for (EGLConfig c : configs) {
    EGLint r = 0, g = 0, b = 0, a = 0, z = 0;
    eglGetConfigAttrib(d, c, EGL_RED_SIZE, &r);
    eglGetConfigAttrib(d, c, EGL_GREEN_SIZE, &g);
    eglGetConfigAttrib(d, c, EGL_BLUE_SIZE, &b);
    eglGetConfigAttrib(d, c, EGL_ALPHA_SIZE, &a);
    eglGetConfigAttrib(d, c, EGL_DEPTH_SIZE, &z);
    if (r == 8 && g == 8 && b == 8 && a == 0 && z == 16) {
      m_config = c;
      break;
    }
  }
  if (!m_config) {
    m_sError = "no EGL config of 24 colour and 16 depth bits";
    return;
  }
  const EGLint attrs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext ctx = eglCreateContext(d, m_config, EGL_NO_CONTEXT, attrs);
  if (ctx == EGL_NO_CONTEXT) {
    m_sError = "EGL cannot make a compatibility-profile context";
    return;
  }
  m_context = ctx;
  m_bOk = true;
}

OffscreenGL::~OffscreenGL() {
  if (!m_display) return;
  eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (m_surface) eglDestroySurface(m_display, m_surface);
  if (m_context) eglDestroyContext(m_display, m_context);
  eglTerminate(m_display);
}

bool OffscreenGL::makeCurrent(int w, int h) {
  if (!m_bOk || w <= 0 || h <= 0) return false;
  if (!m_surface || w != m_iW || h != m_iH) {
    // EGL puts off destroying a surface while it is current, so it is unbound first.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface) eglDestroySurface(m_display, m_surface);
    m_surface = nullptr;
    // If creation fails below, the size stays 0 × 0, readPixels returns an empty picture and the
    // next call tries again.
    m_iW = m_iH = 0;
    const EGLint pb[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(m_display, m_config, pb);
    if (s == EGL_NO_SURFACE) return false;
    m_surface = s;
    m_iW = w, m_iH = h;
  }
  if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) return false;
  // OpenGL sets the viewport by itself only when a context is first made current, so a new size
  // must be set here.
  glViewport(0, 0, w, h);
  return true;
}

void OffscreenGL::release() {
  // The pbuffer and its size are kept, so a later makeCurrent of the same size only binds again.
  if (m_display) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::vector<uint32_t> OffscreenGL::readPixels() const {
  const int w = m_iW, h = m_iH;
  std::vector<uint32_t> up(static_cast<size_t>(w) * h), px(up.size());
  if (up.empty()) return px;
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // This format packs each pixel into one integer as 0xAARRGGBB, whatever the byte order.
  glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, up.data());
  // With h = 432, output row 0 is read from row 431; the mask clears the top byte, so 0xFF102030
  // becomes 0x00102030.
  for (int y = 0; y < h; y++)  // OpenGL rows run upwards
    for (int x = 0; x < w; x++)
      px[static_cast<size_t>(y) * w + x] = up[static_cast<size_t>(h - 1 - y) * w + x] & 0xFFFFFF;
  return px;
}

std::string OffscreenGL::renderer() {
  // glGetString may only be asked with a current context.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return "";
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}

std::string OffscreenGL::version() {
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return "";
  const GLubyte* s = glGetString(GL_VERSION);
  return s ? reinterpret_cast<const char*>(s) : "";
}
