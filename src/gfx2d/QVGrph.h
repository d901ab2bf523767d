/** @file QVGrph.h  The program's drawing helper: 0xRRGGBB colours, y-first point arrays, multi-line and
 * shadowed text, thick lines. */
#pragma once

#include <cstdint>
#include <vector>

#include "base/JArray.h"
#include "base/J_String.h"
#include "gfx2d/DJFont.h"
#include "gfx2d/Graphics.h"

class Graphics3D;

/// Draws through the current `Graphics` (m_g). Colours are 0xRRGGBB; bits 24 and up are toolkit flags
/// and are masked off.
class QVGrph {
 public:
  /// Makes g the drawing target and gives it the current font.
  void setGraphics(Graphics* g);
  /// Current colour, 0xRRGGBB.
  void setColor(int32_t rgb);
  /// Current font of this object and of its Graphics; the ascent offset goes back to 0.
  void setFont(const DJFont& f);
  const DJFont& getFont() const { return m_f; }
  void setPixel(int x, int y, int32_t rgb);
  void setPixel(int x, int y);
  void drawLine(int x1, int y1, int x2, int y2);
  void drawRect(int x, int y, int w, int h);
  void fillRect(int x, int y, int w, int h);
  void drawString(const J_String& s, int x, int y);
  /// Connected line through the points of a = (y0, x0, y1, x1, …); an empty array draws nothing.
  void drawPolyline(const JArray<int32_t>& a);
  void drawPolyline(const int32_t* a, int len);
  /// Filled polygon of the points of a = (y0, x0, y1, x1, …); an empty array draws nothing.
  void fillPolygon(const JArray<int32_t>& a);
  void fillPolygon(const int32_t* a, int len);
  /// Line of width d, drawn as the filled rectangle of width d around it.
  void drawLineD(int x1, int y1, int x2, int y2, int d);
  /// Text wrapped into a box v pixels wide (0: no wrapping) and w pixels high, one font size per line.
  void drawStringML(const J_String& s, int x, int y, int v, int w);
  /// Text over a background: bc with bit 24 is a drop shadow max(1, h / 16) down and right, any other bc
  /// except −1 a filled box h × byte length / 2 wide; then the text in fc.
  void drawStringEx(const J_String& s, int x, int y, int v, int w, int32_t fc, int32_t bc);
  /// How many characters of s from character start fit into n half-width cells; a full-width character
  /// that would need the last single cell is left for the next line.
  static int getCountOfByte(const J_String& s, int start, int n);

  Graphics* m_g = nullptr;
  Graphics3D* m_g3 = nullptr;
  DJFont m_f;
  int m_iAscent = 0;

 private:
  std::vector<int> m_xs, m_ys;  // scratch point lists
  int splitPoints(const int32_t* a, int len);
};
