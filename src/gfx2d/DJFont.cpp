/** @file DJFont.cpp  Font sizes from the frame size. */
#include "gfx2d/DJFont.h"

#include <algorithm>

int DJFont::s_iFrameH = 0;
int DJFont::s_iFrameW = 0;

void DJFont::setFrameSize(int height, int width) {
  s_iFrameH = height;
  s_iFrameW = width;
}

// Dividing before doubling keeps the size even, so the half-width cell of m_iSize / 2 is exact: a
// side of 500 gives 32 for small, 50 for medium and 24 for tiny.
int DJFont::sizeOf(int type, int s) {
  switch ((type >> 8) & 0xFF) {
    case 1:
      return (s / 30) * 2;
    case 2:
      return (s / 20) * 2;
    default:
      return (s / 40) * 2;
  }
}

DJFont::DJFont(int type) { make(sizeOf(type, std::min(s_iFrameH, s_iFrameW))); }

DJFont::DJFont(int type, int wi, int he) {
  // A zero he gives side 0 and so an empty font, instead of a division by zero.
  int s = he != 0 ? s_iFrameH * wi / he : 0;
  make(sizeOf(type, std::min(s, s_iFrameW)));
}

void DJFont::make(int size) {
  m_iSize = size > 0 ? size : 0;
  m_bBold = m_iSize >= 14 && m_iSize <= 23;
  m_iPx = m_bBold ? m_iSize - 2 : m_iSize;
}
