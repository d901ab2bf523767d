/** @file present.cpp  The present call at 1280 × 720 on Mesa's renderer (the off-screen context): the kept
 * texture with a sub-image upload against the former path (a copy of the frame, then a texture re-made
 * with a format conversion). Each iteration ends with glFinish, so the upload and the draw are counted. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/gl_context.h"
#include "platform/GLPresenter.h"

namespace {

constexpr int W = 1280, H = 720;

/// A frame of changing colours, as a paint leaves it.
std::vector<uint32_t> frame() {
  std::vector<uint32_t> px(static_cast<size_t>(W) * H);
  for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return px;
}

/// The present path as it was: the frame copied, an RGB8 texture re-made from BGRA bytes, one quad.
void presentBefore(std::vector<uint32_t>& copy, const std::vector<uint32_t>& px, GLuint& texture) {
  copy.assign(px.begin(), px.end());
  glViewport(0, 0, W, H);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 1, 1, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, W, H, 0, GL_BGRA, GL_UNSIGNED_BYTE, copy.data());
  glColor3f(1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(0, 0);
  glTexCoord2f(1, 0), glVertex2f(1, 0);
  glTexCoord2f(1, 1), glVertex2f(1, 1);
  glTexCoord2f(0, 1), glVertex2f(0, 1);
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
  glPopAttrib();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

/// The former path, for comparison: every frame costs the same.
void BM_PresentBefore(benchmark::State& state) {
  if (!glContext(W, H)) {
    state.SkipWithError(glContextError().c_str());
    return;
  }
  std::vector<uint32_t> px = frame(), copy;
  GLuint texture = 0;
  for (auto _ : state) {
    px[0] ^= 1;
    presentBefore(copy, px, texture);
    glFinish();
  }
  glDeleteTextures(1, &texture);
}
BENCHMARK(BM_PresentBefore)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

/// The present call of the game with range(0) rows changed from one frame to the next: 720 (a scrolled
/// map), 16 (the clock in play), 0 (a repeated paint, forced as after an expose), always drawn whole as
/// on a display that cannot copy a band (the game's window takes BM_PresentBand's path).
void BM_Present(benchmark::State& state) {
  if (!glContext(W, H)) {
    state.SkipWithError(glContextError().c_str());
    return;
  }
  const int rows = static_cast<int>(state.range(0));
  std::vector<uint32_t> px = frame();
  GLPresenter p;
  p.present(px.data(), W, H, W, H);
  uint32_t k = 0;
  for (auto _ : state) {
    k++;
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < W; x += 7) px[static_cast<size_t>(y) * W + x] ^= k;
    p.present(px.data(), W, H, W, H, true);
    glFinish();
  }
  p.release();
}
BENCHMARK(BM_Present)->Arg(720)->Arg(16)->Arg(0)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

/// The present call of the game's window, which can copy a band of the back buffer to the screen: only
/// the range(0) changed rows are drawn (the copy itself is the window system's and costs less than the
/// swap of the whole picture, which the other cases do not count either). The target in play (16 rows):
/// at least 3 times cheaper than BM_PresentBefore.
void BM_PresentBand(benchmark::State& state) {
  if (!glContext(W, H)) {
    state.SkipWithError(glContextError().c_str());
    return;
  }
  const int rows = static_cast<int>(state.range(0));
  std::vector<uint32_t> px = frame();
  GLPresenter p;
  p.setBandCopies(true);
  p.present(px.data(), W, H, W, H);
  uint32_t k = 0;
  for (auto _ : state) {
    k++;
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < W; x += 7) px[static_cast<size_t>(y) * W + x] ^= k;
    if (p.present(px.data(), W, H, W, H, false) != GLPresenter::BAND) {
      state.SkipWithError("not a band");
      break;
    }
    glFinish();
  }
  p.release();
}
BENCHMARK(BM_PresentBand)->Arg(720)->Arg(16)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
