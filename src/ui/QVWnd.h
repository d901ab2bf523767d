/** @file QVWnd.h  Window pool of the toolkit: 256 windows, each with a list of up to 256 text items. */
#pragma once

#include <array>

#include "base/J_String.h"
#include "ui/QVW_Text.h"

class QVGrph;

/// Windows: pixel geometry, background, the ordered list of their text items.
class QVWnd {
 public:
  static constexpr int MAX = 256;
  static constexpr int TEXTS = 256;
  static constexpr int QUARTER = 0x4000000;  ///< background flag: fill only the lowest quarter

  static inline int m_iaY[MAX];
  static inline int m_iaX[MAX];
  static inline int m_iaW[MAX];          ///< height
  static inline int m_iaV[MAX];          ///< width
  static inline int m_iaC[MAX];          ///< background; −1 none, −2 free slot
  static inline int m_iaT[MAX * TEXTS];  ///< item indexes per window, −1 ends the list

  /// Item index of entry i of window n, or −1.
  static int getText(int n, int i);
  /// Number of items of window n.
  static int getTextCount(int n);
  /// Number of items of window n (256 when full).
  static int countText(int n) { return getTextCount(n); }
  /// Replaces the text of entry i of window n.
  static void setString(int n, int i, const J_String& s);
  /// Sets the text colour of entry i of window n.
  static void setTextFC(int n, int i, int c);
  /// Sets the background colour of entry i of window n.
  static void setTextBC(int n, int i, int c);
  /// Sets the pixel left of entry i of window n (relative to the window).
  static void setTextX(int n, int i, int x);
  /// Sets the pixel top of window n.
  static void setY(int n, int y) { m_iaY[n] = y; }
  /// Swaps the text and background colours of entry i of window n (the highlight).
  static void swapTextColor(int n, int i);
};

/// Adds virtual geometry, the menu cursor and the frame; sizes follow the frame and the font.
class QVWnd2 : public QVWnd {
 public:
  static constexpr int FONT = 0x2000;    ///< font twelfths
  static constexpr int NEG = 0x1000;     ///< negate (tops and lefts of windows)
  static constexpr int CENTRE = 0x4000;  ///< add half the frame (tops and lefts of windows)
  static constexpr int BEFORE = 0x7000;  ///< so many twelfths before the centre
  static constexpr int AFTER = 0x6000;   ///< so many twelfths after the centre

  static inline int m_iaVY[MAX];
  static inline int m_iaVX[MAX];
  static inline int m_iaVW[MAX];
  static inline int m_iaVV[MAX];
  static inline int m_ia2Pos[MAX];  ///< highlighted entry (menu cursor)
  static inline int m_iaF[MAX];     ///< frame colour, −1 none
  static inline int m_iRY = 480;    ///< frame height
  static inline int m_iRX = 480;    ///< frame width
  static inline int m_iFont = 12;   ///< current font size
  /// Drawing object of put(); the paint points it at the game's QVGrph.
  static inline QVGrph* m_tug = nullptr;

  /// Frees every window and every item; the frame becomes 480 × 480.
  static void init();
  /// Takes the first free window with virtual geometry (y, x, height w, width v) and background c;
  /// returns its index or −1 when all are used.
  static int add(int y, int x, int w, int v, int c = -1);
  /// Appends an item at virtual (y, x), one font size high, half a font size wide per byte;
  /// returns the item index or −1.
  static int addText(int n, int y, int x, int fc, int bc, const J_String& s);
  static int addText(int n, int y, int x, int fc, const J_String& s) { return addText(n, y, x, fc, -1, s); }
  /// Appends an entry to a choice window (white on black, 13 twelfths apart), growing the window.
  static int addTextChoice(int n, const J_String& s);
  /// Frees window n and all its items.
  static void erase(int n);
  /// Draws window n through m_tug.
  static void put(int n);
  /// Shows the menu cursor (swaps the colours of the highlighted entry).
  static void startCmd(int n);
  /// Hides the menu cursor (the same swap; calls come in pairs with startCmd).
  static void endCmd(int n);
  /// Moves the cursor to the next entry, wrapping to the first.
  static void cmdDown(int n);
  /// Moves the cursor to the previous entry, wrapping to the last.
  static void cmdUp(int n);
  /// Moves the cursor to the entry under the pixel (y, x); true if the cursor moved.
  static bool cmdSet(int n, int y, int x);
  /// Position in window n of the first item whose box contains the pixel (y, x), or −1.
  static int searchTextIndex(int n, int y, int x);
  /// Font size for the items of window n.
  static void setTextFont(int n, int fs);
  /// Current font size for every window and item.
  static void setTextFont(int fs);
  /// New frame size and font size; recomputes every used window and item.
  static void _wm_size(int h, int w, int fs);
  /// Recomputes window n and its items (with fs > 0, the items take that font size first).
  static void _wm_size_main(int n, int fs = 0);
  /// Pixel value of a window's virtual value along a frame side (tops and lefts take the flags).
  static int toPixel(int v, int frame, int fs, bool edge);
  /// Whether window slot n is in use.
  static bool isUsed(int n) { return n >= 0 && n < MAX && m_iaC[n] != -2; }
  /// The pixel box (top, left, height, width) window n paints: its rectangle and the extents of its items'
  /// texts, drawn h pixels high and h / 2 wide a byte.
  static std::array<int, 4> getPaintedBox(int n, int h);
};
