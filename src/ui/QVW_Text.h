/** @file QVW_Text.h  Text item pool of the window toolkit: 1024 items with pixel and virtual geometry. */
#pragma once

#include "base/J_String.h"

class QVGrph;

/// Text items: position relative to the owning window, size limits, colours and the text.
/// Colour flags: in m_iaBC bit 24 draws the colour as a shadow; bit 25 in m_iaBC or m_iaFC adds an underline.
class QVW_Text {
 public:
  static constexpr int MAX = 1024;
  static constexpr int SHADOW = 0x1000000;
  static constexpr int UNDERLINE = 0x2000000;

  static inline int m_iaY[MAX];
  static inline int m_iaX[MAX];
  static inline int m_iaW[MAX];   ///< height limit in pixels
  static inline int m_iaV[MAX];   ///< width limit in pixels
  static inline int m_iaFC[MAX];  ///< text colour and flags; −1 marks a free slot
  static inline int m_iaBC[MAX];  ///< background colour and flags; −1 none
  static inline J_String m_sa[MAX];

  /// Draws item i with the window's top left at (y, x) through g; h is the font size.
  static void put(QVGrph& g, int i, int y, int x, int h);
};

/// Adds the virtual geometry (font twelfths with flag 0x2000, else 480ths of the frame) and the font size.
class QVW_Text2 : public QVW_Text {
 public:
  static inline int m_iaVY[MAX];
  static inline int m_iaVX[MAX];
  static inline int m_iaVW[MAX];
  static inline int m_iaVV[MAX];
  static inline int m_iaFS[MAX];  ///< font size used for font-relative units

  /// Frees every item.
  static void init();
  /// Takes the first free item, stores its virtual geometry, colours and text; returns its index or −1.
  static int add(int vy, int vx, int vw, int vv, int fc, int bc, const J_String& s, int fs);
  /// Recomputes the pixel geometry of item i from its virtual values and its font size.
  static void _wm_size(int i, int ry, int rx);
  /// Pixel value of an item's virtual value: font twelfths with 0x2000, else m × frame / 480.
  static int toPixel(int v, int frame, int fs);
};
