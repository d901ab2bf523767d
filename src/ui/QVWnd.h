/** @file QVWnd.h  Window pool of the toolkit (interim until the toolkit lands): menu cursors and item texts. */
#pragma once

#include "base/J_String.h"

/// Windows and their text items.
class QVWnd {
 public:
  static constexpr int MAX = 256;
  /// Replaces the text of entry i of window n.
  static void setString(int n, int i, const J_String& s);
  /// Sets the text colour of entry i of window n.
  static void setTextFC(int n, int i, int c);
};

/// Adds the menu cursor.
class QVWnd2 : public QVWnd {
 public:
  static inline int m_ia2Pos[MAX];  ///< highlighted entry (menu cursor)
  /// Shows the menu cursor.
  static void startCmd(int n);
};
