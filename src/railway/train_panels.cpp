/** @file train_panels.cpp  The train list, the two purchase windows and the train parameter window. */
#include <algorithm>

#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {

constexpr int WHITE = 0xFFFFFF;
constexpr int BLACK = 0x000000;
constexpr int GREY = 0x666666;
// This bit lies above the 24 bits of an RGB value, so it can be ORed onto a text colour without
// changing the colour.
constexpr int UNDERLINE = 0x2000000;

/// Moves the highlight of window n to entry k (its cursor hidden and shown again).
void highlight(int n, int k) {
  // Returning early when the entry is unchanged avoids a needless hide and show. Otherwise endCmd
  // has to run while m_ia2Pos still holds the old entry, and startCmd after it holds the new one.
  if (QVWnd2::m_ia2Pos[n] == k) return;
  QVWnd2::endCmd(n);
  QVWnd2::m_ia2Pos[n] = k;
  QVWnd2::startCmd(n);
}

/// Row of the list under mouse row y: (y − top − f / 6) / (13f / 12), or −1 above the first row.
int rowAt(int n, int y, int f) {
  // With f = 12 the margin is 2 and a row is 13 pixels high, so a mouse 30 pixels below the window
  // top gives 28 / 13 = row 2. Integer division would turn a small negative offset into row 0,
  // hence the test for d < 0. There is no upper bound here; callers compare the result with their
  // own row count.
  int d = y - QVWnd::m_iaY[n] - f / 6;
  int h = std::max(1, 13 * f / 12);
  return d < 0 ? -1 : d / h;
}

}  // namespace

// ===================================================================== train list

void MainCanvas::createTrainList() {
  const int H = getHeight(), W = getWidth(), f = getFontSize();
  if (H <= 0 || W <= 0 || f <= 0) return;
  // Sizes are counted in twelfths of the font size: a row takes 13, a character 6 and the border 4
  // in total. With H = 480 and f = 12 this gives (480 - 4) / 13 = 36 rows. At least 17 columns are
  // kept because getTrainListRow spends 16 before the name.
  int r = std::max(1, (12 * H / f - 4) / 13);
  int c = std::max(17, std::min(34, (12 * W / f - 4) / 6));
  m_iTrainListR = std::min(r, Train::m_max);
  m_iTrainListC = c;
  const int F = QVWnd2::FONT;
  int top = std::max(0, (12 * H / f - 13 * m_iTrainListR) / 2 - 2), left = std::max(0, (12 * W / f - 6 * c) / 2 - 2);
  // The window is rebuilt from scratch on every call, so an existing one is erased first and its
  // index replaced.
  if (m_iWndTrainList >= 0) QVWnd2::erase(m_iWndTrainList);
  m_iWndTrainList = QVWnd2::add(F | top, F | left, F | (13 * m_iTrainListR + 4), F | (6 * c + 4), BLACK);
  if (m_iWndTrainList < 0) return;
  QVWnd2::m_iaF[m_iWndTrainList] = WHITE;
  J_String blank(std::string(static_cast<size_t>(c), ' ').c_str());
  // One text item is added per row, so item k is row k; putTrainList relies on this when it fills
  // the blank rows.
  for (int k = 0; k < m_iTrainListR; k++)
    QVWnd2::addText(m_iWndTrainList, F | (2 + 13 * k), F | 2, WHITE, BLACK, blank);
  QVWnd2::_wm_size_main(m_iWndTrainList);
  m_iTrainC = 0;
  // The row count may differ from the previous window's, so the scroll position is pulled back
  // until the last page is full. The highlight starts again at the top row.
  m_iTrainS = std::max(0, std::min(m_iTrainS, Train::m_max - m_iTrainListR));
  QVWnd2::m_ia2Pos[m_iWndTrainList] = 0;
  QVWnd2::startCmd(m_iWndTrainList);
}

// Builds one row for train number n: three digits, a space, an 11-column state field, another
// space and the name. All three state variants have the same width, which keeps the names aligned.
// An arranged train shows its position in map cells, X before Y.
J_String MainCanvas::getTrainListRow(int n, int c) const {
  J_String s = IntToString(n, 3, '0');
  s += " ";
  int ti = Train::toIndex(n);
  if (!Train::isValid(ti)) {
    s += " --------- ";
  } else if (!Train::isArrange(ti)) {
    s += TX("  未配置   ");
  } else {
    int ms = std::max(1, static_cast<int>(Map::m_ms));
    s += "(";
    s += IntToString(Train::getRX(ti) / ms, 4, ' ');
    s += ",";
    s += IntToString(Train::getRY(ti) / ms, 4, ' ');
    s += ")";
  }
  s += " ";
  // The fixed part takes 16 columns, so a 34-column list leaves 18 for the name.
  const int m = std::max(1, c - 16);
  s += Train::isValid(ti) ? Train::getName(ti, m) : J_String(std::string(static_cast<size_t>(m), ' ').c_str());
  return s;
}

void MainCanvas::putTrainList() {
  if (m_iWndTrainList < 0) return;
  for (int k = 0; k < m_iTrainListR; k++) {
    // Row k shows number m_iTrainS + k. Numbers past the last train get a blank string, so text
    // from an earlier scroll position does not remain.
    int n = m_iTrainS + k;
    J_String s = n < Train::m_max ? getTrainListRow(n, m_iTrainListC) : J_String(" ");
    QVWnd::setString(m_iWndTrainList, k, s);
  }
  m_bRepaint = true;
}

// Moves the cursor and scroll position by keys, mouse and wheel, then returns answerListKey's
// result; without a window it returns -1. Changes are collected in c and s and applied together,
// so several inputs in one call cause one redraw.
int MainCanvas::checkTrainListKey() {
  const int n = m_iWndTrainList, r = m_iTrainListR, f = getFontSize();
  if (n < 0 || r <= 0) return -1;
  int c = m_iTrainC, s = m_iTrainS;
  if (m_sbaKey[0] & 3) {
    if (c > 0)
      c--;
    else if (s > 0)
      s--;
  }
  if (m_sbaKey[1] & 3) {
    // The cursor moves down inside the window first, and the list scrolls only once the cursor is
    // on the bottom row. Both branches stop at number m_max - 1.
    if (c < r - 1 && s + c < Train::m_max - 1)
      c++;
    else if (s + c < Train::m_max - 1)
      s++;
  }
  if (m_sbaKey[2] & 3) s = std::max(0, s - r);
  if (m_sbaKey[3] & 3) s = std::min(std::max(0, Train::m_max - r), s + r);
  if (m_bMouseMove) {
    // The flag is used up here, so a mouse at rest does not keep pulling the cursor back after a
    // key has moved it.
    m_bMouseMove = false;
    int x = m_iMouseX - QVWnd::m_iaX[n];
    int k = rowAt(n, m_iMouseY, f);
    if (x >= 0 && x < QVWnd::m_iaV[n] && k >= 0 && k < r) c = k;
  }
  while (m_iMouseWheel > 0) m_iMouseWheel--, s = std::max(0, s - 1);
  while (m_iMouseWheel < 0) m_iMouseWheel++, s = std::min(std::max(0, Train::m_max - r), s + 1);
  if (c != m_iTrainC || s != m_iTrainS) {
    bool scrolled = s != m_iTrainS;
    m_iTrainC = c;
    m_iTrainS = s;
    highlight(n, c);
    // Row texts depend only on the scroll position, so a plain cursor move skips rebuilding them.
    if (scrolled) putTrainList();
    m_bRepaint = true;
  }
  return answerListKey();
}

/// Select or a left click answers a list window (1; a click is marked as used), cancel or a right press
/// closes it (−1); otherwise 0.
int MainCanvas::answerListKey() {
  bool click = isMouseClickL();
  if (m_sbaKey[4] == 1 || click) {
    if (click) m_bMouseClick = 1;
    return 1;
  }
  if (m_sbaKey[5] == 1 || m_iMouseR == 1) return -1;
  return 0;
}

// ===================================================================== purchase list

void MainCanvas::putBuyTrainList() {
  const int n = m_iWndBuyTrainList;
  if (n < 0) return;
  for (int row = 0; row < 5; row++) {
    int t = m_iBuyTrainS + row;
    J_String s;
    if (t < Train::SPEC_NAMED) {
      // The name is copied with its byte count and padded or cut to 8 bytes, so the 11-character
      // prices line up in one column.
      std::string name(reinterpret_cast<const char*>(Train::m_sSpecName[t].getBytes().data()),
                       static_cast<size_t>(Train::m_sSpecName[t].byteCount()));
      name.resize(8, ' ');
      s = J_String(name.c_str());
      s += LongToFundString(Train::getPrice(t), 11);
    } else {
      s = J_String(" ");
    }
    QVWnd::setString(n, row, s);
  }
}

int MainCanvas::checkBuyTrainListKey() {
  const int n = m_iWndBuyTrainList, f = getFontSize();
  if (n < 0) return -1;
  // This window does not scroll here, so the cursor is limited to rows that hold a named type.
  // With 3 types left from m_iBuyTrainS on, rows 0 to 2 can be reached.
  const int rows = std::min(5, Train::SPEC_NAMED - m_iBuyTrainS);
  int c = m_iBuyTrainC;
  if ((m_sbaKey[0] & 3) && c > 0) c--;
  if ((m_sbaKey[1] & 3) && c < rows - 1) c++;
  if (m_bMouseMove) {
    m_bMouseMove = false;
    int x = m_iMouseX - QVWnd::m_iaX[n];
    int k = rowAt(n, m_iMouseY, f);
    // The width is the f / 6 margin plus 19 half-width characters, 8 for the name and 11 for the
    // price: 116 pixels at f = 12.
    if (x >= 0 && x < 58 * f / 6 && k >= 0 && k < rows) c = k;
  }
  while (m_iMouseWheel > 0) m_iMouseWheel--, c = std::max(0, c - 1);
  while (m_iMouseWheel < 0) m_iMouseWheel++, c = std::min(rows - 1, c + 1);
  if (c != m_iBuyTrainC) {
    m_iBuyTrainC = c;
    highlight(n, c);
    m_bRepaint = true;
  }
  return answerListKey();
}

// ===================================================================== purchase parameters

void MainCanvas::putBuyTrainPrm() {
  const int n = m_iWndBuyTrainPrm;
  if (n < 0) return;
  // The clamp keeps the type index inside the colour and price tables, whatever the list position
  // is.
  const int t = std::clamp(m_iBuyTrainS + m_iBuyTrainC, 0, Train::SPEC_TYPES - 1);
  const int clr = Train::m_BuyColor[t];
  // The stored value is one less than the number of cars, so 0 to 98 stands for 1 to 99.
  const int cars = m_iBuyTrainCom + 1;
  QVWnd::setString(n, 7, IntToString(cars, 2, ' '));
  const int comp[3] = {(clr >> 16) & 255, (clr >> 8) & 255, clr & 255};
  for (int k = 0; k < 3; k++) QVWnd::setString(n, 8 + k, IntToHex(comp[k], 2, '0'));
  // Arrows: grey at the limits.
  QVWnd::setTextFC(n, 12, cars <= 1 ? GREY : WHITE);
  QVWnd::setTextFC(n, 13, cars >= 99 ? GREY : WHITE);
  for (int k = 0; k < 3; k++) {
    QVWnd::setTextFC(n, 14 + 2 * k, comp[k] <= 0 ? GREY : WHITE);
    QVWnd::setTextFC(n, 15 + 2 * k, comp[k] >= 255 ? GREY : WHITE);
  }
  // The cost in the chosen colour, underlined.
  QVWnd::setTextFC(n, 6, clr | UNDERLINE);
  QVWnd::setString(n, 11, LongToFundString(Train::getPrice(t) * cars, 13));
  QVWnd::setTextFC(n, 11, clr | UNDERLINE);
  // The highlighted row is drawn black on its label colour.
  static const int labelFC[6] = {WHITE, 0xFF6666, 0x66FF66, 0x6666FF, WHITE, WHITE};
  for (int row = 0; row < 6; row++) {
    bool on = row == m_iBuyTrainP;
    QVWnd::setTextFC(n, row, on ? BLACK : labelFC[row]);
    QVWnd::setTextBC(n, row, on ? labelFC[row] : BLACK);
  }
}

/// One step of the highlighted purchase row: d −1 (left) or +1 (right).
void MainCanvas::stepBuyTrainPrm(int d) {
  const int t = std::clamp(m_iBuyTrainS + m_iBuyTrainC, 0, Train::SPEC_TYPES - 1);
  if (m_iBuyTrainP == 0) {
    m_iBuyTrainCom = std::clamp(m_iBuyTrainCom + d, 0, 98);
  } else if (m_iBuyTrainP >= 1 && m_iBuyTrainP <= 3) {
    // Rows 1, 2 and 3 map to shifts 16, 8 and 0, that is red, green and blue. For 0x336699, a step
    // of +1 on row 2 turns 0x66 into 0x67 and gives 0x336799.
    int shift = 8 * (3 - m_iBuyTrainP);
    // The reference writes straight into the table entry of this type, which putBuyTrainPrm reads
    // back, so each type keeps its own chosen colour.
    int32_t& clr = Train::m_BuyColor[t];
    // Clamping before the value is put back stops a step beyond 0 or 255 from spilling into the
    // neighbouring component.
    int v = std::clamp(((clr >> shift) & 255) + d, 0, 255);
    clr = (clr & ~(255 << shift)) | (v << shift);
  }
  m_bRepaint = true;
}

int MainCanvas::checkBuyTrainPrmKey() {
  const int n = m_iWndBuyTrainPrm, f = getFontSize();
  if (n < 0) return -1;
  int p = m_iBuyTrainP;
  if ((m_sbaKey[0] & 3) && p > 0) p--;
  if ((m_sbaKey[1] & 3) && p < 5) p++;
  if (m_bMouseMove) {
    m_bMouseMove = false;
    int x = m_iMouseX - QVWnd::m_iaX[n];
    int k = rowAt(n, m_iMouseY, f);
    // Rows 0 to 3 are found by position, while entries 4 and 5 are found by their text items,
    // since they need not lie on the row grid.
    if (x >= 0 && x < 50 * f / 6 && k >= 0 && k <= 3) {
      p = k;
    } else {
      int item = QVWnd2::searchTextIndex(n, m_iMouseY, m_iMouseX);
      if (item == 4 || item == 5) p = item;
    }
  }
  if (p != m_iBuyTrainP) {
    m_iBuyTrainP = p;
    m_bRepaint = true;
  }
  // The row change above is already stored, so a left or right key in the same call acts on the
  // new row. Rows 4 and 5 have no value to step.
  if (m_iBuyTrainP <= 3) {
    if (m_sbaKey[2] & 3) stepBuyTrainPrm(-1);
    if (m_sbaKey[3] & 3) stepBuyTrainPrm(1);
  }
  // A press, or the button held over 200 ms, on rows 0..3 in character column 4 ("←") or 7 ("→") steps
  // that row.
  if ((m_iMouseL == 1 || m_iMouseL > 200) && f > 0) {
    const int k = rowAt(n, m_iMouseY, f);
    // Columns here are a full font size wide. At f = 12, a mouse 55 pixels right of the window
    // edge gives (55 - 2) / 12 = 4, the left arrow.
    const int dx = m_iMouseX - QVWnd::m_iaX[n] - f / 6;
    const int col = dx < 0 ? -1 : dx / f;
    if (k >= 0 && k <= 3 && (col == 4 || col == 7)) {
      m_iBuyTrainP = k;
      stepBuyTrainPrm(col == 4 ? -1 : 1);
    }
  }
  // Select on row 5 closes the window; on any other row it confirms the purchase settings, so row
  // 4 need not be highlighted first.
  if (m_sbaKey[4] == 1) return m_iBuyTrainP == 5 ? -1 : 1;
  if (isMouseClickL()) {
    m_bMouseClick = 1;
    // A click confirms or closes only on these two items. Elsewhere it is still marked as used,
    // and the window stays open.
    int item = QVWnd2::searchTextIndex(n, m_iMouseY, m_iMouseX);
    if (item == 4) return 1;
    if (item == 5) return -1;
  }
  if (m_sbaKey[5] == 1 || m_iMouseR == 1) return -1;
  return 0;
}

// ===================================================================== train parameters

void MainCanvas::putTrainPrm() {
  int ti = m_iTrainIdx;
  if (!Train::isValid(ti)) return;
  setWndItem(m_iWndTrainPrm, 1, getStringYM(Train::getGYM(ti)));
  setWndItem(m_iWndTrainPrm, 3, LongToFundString(Train::getValue(ti, getYM()), 11));
  setWndItem(m_iWndTrainNameA, 0, Train::getName(ti, Train::NAME_SIZE));
}

// Puts the cursor on the middle of the first car of the selected train. renewTrainPos2D calls this
// after renewing the car positions, so the cursor follows where the train is now.
void MainCanvas::setCursorTrain() {
  int ti = m_iTrainIdx;
  if (!Train::isArrange(ti)) return;
  int c = Train::obj[ti].m_rs;
  int cy = (Train_rs::m_ay[2 * c] + Train_rs::m_ay[2 * c + 1]) / 2;
  int cx = (Train_rs::m_ax[2 * c] + Train_rs::m_ax[2 * c + 1]) / 2;
  // Clamping comes before the point is stored, so the pixel, fine and cell coordinates below all
  // derive from a point within the map.
  cy = std::clamp(cy, 0, Map::getRYMax());
  cx = std::clamp(cx, 0, Map::getRXMax());
  m_sdwa[15] = m_sdwa[13] = cy;
  m_sdwa[16] = m_sdwa[14] = cx;
  // The height is taken from the car's first end alone, not averaged like Y and X. These long
  // values hold thousandths of the map unit.
  m_lMCZ = static_cast<int64_t>(Train_rs::m_az[2 * c]) * 1000;
  m_la[15] = m_la[17] = static_cast<int64_t>(cy) * 1000;
  m_la[16] = m_la[18] = static_cast<int64_t>(cx) * 1000;
  int ms = std::max(1, static_cast<int>(Map::m_ms));
  // A point on the far edge could divide to one cell too many, so the index is capped at the last
  // cell.
  m_swa[4] = static_cast<int16_t>(std::min(cy / ms, Map::m_my - 1));
  m_swa[5] = static_cast<int16_t>(std::min(cx / ms, Map::m_mx - 1));
}
