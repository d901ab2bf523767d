/** @file Graphics_GL.cpp  OpenGL primitives in depth slots and outline text from display lists. */
#include "gfx2d/Graphics_GL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <deque>
#include <vector>

#include "gfx2d/FontFile.h"
#include "gfx2d/GlyphCache.h"

// Draws 2D primitives and outline text through OpenGL's immediate mode. The drawing methods go
// through begin2D, which takes a depth slot and, while a context is active, resets the matrices
// and the colour; they then emit vertices at that depth with y flipped, since callers count y from
// the top and the projection from the bottom. Filled polygons and glyph outlines share the GLU
// tessellator. Text runs from drawBytes to glyphList, which compiles a character at its first use
// and keeps the list name in this table.
uint32_t Graphics_GL::m_glia[65535] = {};

namespace {

/// Vertices that the tessellator makes where contours cross; they must live until the polygon ends.
std::deque<std::vector<double>>* g_combined = nullptr;

void GLAPIENTRY tessBegin(GLenum type) { glBegin(type); }
void GLAPIENTRY tessVertex(void* v) { glVertex3dv(static_cast<const GLdouble*>(v)); }
void GLAPIENTRY tessEnd() { glEnd(); }
void GLAPIENTRY tessCombine(GLdouble coords[3], void* /*data*/[4], GLfloat /*weight*/[4], void** out) {
  // GLU hands this pointer on to tessVertex later, so the point needs storage of its own;
  // push_back on a deque leaves the earlier elements in place.
  g_combined->push_back({coords[0], coords[1], coords[2]});
  *out = g_combined->back().data();
}

/// Fills the contours (x, y, 0 triples) with the GLU tessellator, non-zero winding.
void tessellate(std::vector<std::vector<double>>& contours) {
  GLUtesselator* t = gluNewTess();
  if (!t) return;
  std::deque<std::vector<double>> combined;
  g_combined = &combined;
  gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(tessBegin));
  gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(tessVertex));
  gluTessCallback(t, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(tessEnd));
  gluTessCallback(t, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(tessCombine));
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessNormal(t, 0, 0, 1);
  gluTessBeginPolygon(t, nullptr);
  for (auto& c : contours) {
    // Nine doubles are three points; a shorter contour encloses no area.
    if (c.size() < 9) continue;
    gluTessBeginContour(t);
    // Each triple is both position and vertex data, so tessVertex gets this same address back; the
    // contours must not be resized before gluTessEndPolygon.
    for (size_t i = 0; i + 2 < c.size(); i += 3) gluTessVertex(t, &c[i], &c[i]);
    gluTessEndContour(t);
  }
  gluTessEndPolygon(t);
  gluDeleteTess(t);
  g_combined = nullptr;
}

}  // namespace

int Graphics_GL::begin2D() {
  // Taken even without a context, so the numbering does not depend on one. Counting from −500, the
  // 501st primitive gets 0, the nearest visible depth, and the 502nd is clipped.
  int z = nextSlot();
  if (!m_bActive) return z;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, m_iSizeX - 1, 0, m_iSizeY - 1, 0, DEPTH_FAR);
  // Model-view stays the current matrix, as the translations in drawBytes and in the glyph lists
  // need; the identity also drops what the last string left there.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  int32_t c = toGLColor(m_iColor);
  glColor3ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c));
  return z;
}

void Graphics_GL::drawLine(int x1, int y1, int x2, int y2) {
  int z = begin2D();
  if (!m_bActive) return;
  glBegin(GL_LINES);
  glVertex3i(x1, m_iSizeY - y1, z);
  glVertex3i(x2, m_iSizeY - y2, z);
  glEnd();
}

void Graphics_GL::drawLine(int x1, int y1, int x2, int y2, int d) {
  if (!m_bActive) {
    // Takes the one slot that the thin drawLine takes in the active case.
    begin2D();
    return;
  }
  glLineWidth(d > 1 ? static_cast<GLfloat>(d) : 1.0f);
  drawLine(x1, y1, x2, y2);
  glLineWidth(1.0f);
}

void Graphics_GL::drawRect(int x, int y, int w, int h) {
  int z = begin2D();
  if (!m_bActive) return;
  int t = m_iSizeY - y, b = m_iSizeY - (y + h);
  glBegin(GL_LINES);
  glVertex3i(x, t, z);
  glVertex3i(x + w, t, z);
  glVertex3i(x + w, t, z);
  glVertex3i(x + w, b, z);
  glVertex3i(x + w, b, z);
  glVertex3i(x, b, z);
  glVertex3i(x, b, z);
  glVertex3i(x, t, z);
  glEnd();
}

void Graphics_GL::fillRect(int x, int y, int w, int h) {
  int z = begin2D();
  if (!m_bActive) return;
  int t = m_iSizeY - y, b = m_iSizeY - (y + h);
  glBegin(GL_QUADS);
  glVertex3i(x, t, z);
  glVertex3i(x, b, z);
  glVertex3i(x + w, b, z);
  glVertex3i(x + w, t, z);
  glEnd();
}

void Graphics_GL::drawPolyline(const int* xs, const int* ys, int n) {
  if (!xs || !ys || n < 2) return;
  int z = begin2D();
  if (!m_bActive) return;
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < n; i++) glVertex3i(xs[i], m_iSizeY - ys[i], z);
  glEnd();
}

void Graphics_GL::fillPolygon(const int* xs, const int* ys, int n) {
  if (!xs || !ys || n < 3) return;
  int z = begin2D();
  if (!m_bActive) return;
  std::vector<std::vector<double>> c(1);
  for (int i = 0; i < n; i++) {
    c[0].push_back(xs[i]);
    c[0].push_back(m_iSizeY - ys[i]);
    // The depth travels with each point, because tessVertex emits the stored triple unchanged.
    c[0].push_back(z);
  }
  tessellate(c);
}

void Graphics_GL::setPixel(int x, int y) {
  int z = begin2D();
  if (!m_bActive) return;
  glBegin(GL_POINTS);
  glVertex3i(x, m_iSizeY - y, z);
  glEnd();
}

uint32_t Graphics_GL::glyphList(int code) {
  if (code <= 0 || code >= 65535) return 0;
  if (m_glia[code] != 0) return m_glia[code];
  GlyphOutline o;
  bool has;
  {
    std::lock_guard<std::mutex> lock(GlyphCache::get().mutex());  // the face is shared with the raster text
    has = FontFile::get().outline(code, o);
  }
  GLuint list = glGenLists(1);
  // Nothing is stored on failure, so the next use of the character tries again.
  if (list == 0) return 0;
  std::vector<std::vector<double>> contours;
  if (has) {
    for (auto& src : o.contours) {
      std::vector<double> c;
      for (size_t i = 0; i + 1 < src.size(); i += 2) {
        c.push_back(src[i]);
        c.push_back(src[i + 1]);
        c.push_back(0);
      }
      contours.push_back(std::move(c));
    }
  }
  // Fixed pitch: the glyph is centred in a cell of one (full-width) or half (half-width) font size.
  double cell = code >= 256 ? 1.0 : 0.5;
  // A half-width glyph with advance 0.4 is shifted by (0.5 − 0.4) / 2 = 0.05, and the closing
  // translation of 0.45 completes the cell of 0.5. Without an outline the list only advances.
  double shift = has ? (cell - o.adv) / 2 : 0;
  glNewList(list, GL_COMPILE);
  glTranslated(shift, 0, 0);
  tessellate(contours);
  glTranslated(cell - shift, 0, 0);
  glEndList();
  m_glia[code] = list;
  return list;
}

void Graphics_GL::drawBytes(const int8_t* bytes, int n, int x, int y) {
  int size = m_font.getHeight();
  if (!bytes || n <= 0 || bytes[0] == 0 || y >= m_iSizeY) return;
  int z = begin2D();
  if (!m_bActive || size <= 0) return;
  std::vector<GLuint>& lists = m_lists;
  lists.clear();
  for (int i = 0; i < n;) {
    int code = QVL::nextChar(bytes, n, i);
    if (code == 0) break;
    if (GLuint l = glyphList(code)) lists.push_back(l);
  }
  // Puts the origin on the baseline, 0.85 of the size below y: height 480, y 100 and size 20 give
  // 480 − 100 − 17 = 363.
  glTranslated(x, m_iSizeY - y - 0.85 * size, z);
  glScaled(size, size, 0);
  // Each list leaves the matrix one cell further right, so the next glyph needs no position of its
  // own.
  glCallLists(static_cast<GLsizei>(lists.size()), GL_UNSIGNED_INT, lists.data());
}

void Graphics_GL::lock() {
  m_bLocked = true;
  m_iDSCnt = DEPTH_FIRST;
}

void Graphics_GL::unlock(bool /*forced*/) {
  m_bLocked = false;
  if (m_bActive) glFlush();
  if (m_swap) m_swap();
  m_iDSCnt = DEPTH_FIRST;
}

void Graphics_GL::_wm_size(int h, int w) {
  m_iSizeY = h;
  m_iSizeX = w;
}
