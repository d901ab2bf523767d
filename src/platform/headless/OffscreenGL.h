/** @file OffscreenGL.h  An OpenGL context without a display: EGL on Mesa's surfaceless platform. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The one off-screen context of the process: a compatibility-profile OpenGL context on a pbuffer of 24
/// colour and 16 depth bits, rendered by Mesa (llvmpipe). The headless driver, the tools and the tests
/// share it, so that objects kept for the process (glyph lists) stay valid from one game object to the
/// next. Everything runs on the thread that made it current.
class OffscreenGL {
 public:
  /// The context, made on first use; ok() tells whether it exists.
  static OffscreenGL& get();
  bool ok() const { return m_bOk; }
  /// Why there is no context ("" when there is one).
  const std::string& error() const { return m_sError; }
  /// Makes the context current on the calling thread with a pbuffer of w × h (remade when the size
  /// changes); false when no pbuffer of that size can be made.
  bool makeCurrent(int w, int h);
  /// Releases the context from the calling thread.
  void release();
  int width() const { return m_iW; }
  int height() const { return m_iH; }
  /// The pbuffer's pixels as 0x00RRGGBB, rows top down (glReadPixels of the whole buffer).
  std::vector<uint32_t> readPixels() const;
  /// GL_RENDERER and GL_VERSION of the current context, "" without one.
  static std::string renderer();
  static std::string version();

 private:
  OffscreenGL();
  ~OffscreenGL();
  OffscreenGL(const OffscreenGL&) = delete;
  OffscreenGL& operator=(const OffscreenGL&) = delete;

  void* m_display = nullptr;
  void* m_config = nullptr;
  void* m_context = nullptr;
  void* m_surface = nullptr;
  int m_iW = 0, m_iH = 0;
  bool m_bOk = false;
  std::string m_sError;
};
