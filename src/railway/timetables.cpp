/** @file timetables.cpp  Day-rule editing: command and rule windows, chart keys, painting ranges, the switch arrow. */
#include <algorithm>
#include <string_view>

#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"

namespace {

constexpr int F = QVWnd2::FONT;
constexpr int C = QVWnd2::BEFORE;
constexpr int SLOTS = 144;

struct RuleEntry {
  std::string_view text;
  int colour;
};

constexpr RuleEntry kFormRules[8] = {
    {"通過　　", 0x00FF00}, {"折り返し", 0xFF00FF}, {"停車　　", 0x00FFFF}, {"15秒停車", 0xFFFFCC},
    {"１分停車", 0xFFFF00}, {"３分停車", 0xFFAA00}, {"５分停車", 0xFF5500}, {"７分停車", 0xFF0000},
};
constexpr RuleEntry kBunkiRules[8] = {
    {"直進　", 0x00FF00},           {"カーブ", 0xFF00FF},           {"直進(ﾘｱﾙ)", 0x00FFFF},
    {"カーブ(ﾘｱﾙ)", 0xFFFFCC},      {"直進→カーブ", 0xFFFF00},      {"カーブ→直進", 0xFFAA00},
    {"直進→カーブ(ﾘｱﾙ)", 0xFF5500}, {"カーブ→直進(ﾘｱﾙ)", 0xFF0000},
};

/// A rule window: white frame, black, entry k at (2 + 12 (k − 1), 2) twelfths in its colour, entry 1
/// highlighted.
int ruleWindow(int old, int width, const RuleEntry (&rules)[8]) {
  if (old >= 0 && QVWnd2::isUsed(old)) QVWnd2::erase(old);
  int n = QVWnd2::add(C | 0x45, C | 0x3B, F | 0x64, F | width, 0x000000);
  if (n < 0) return -1;
  QVWnd2::m_iaF[n] = 0xFFFFFF;
  for (int k = 0; k < 8; k++) QVWnd2::addText(n, F | (2 + 12 * k), F | 2, rules[k].colour, 0x000000, TX(rules[k].text));
  QVWnd2::startCmd(n);
  return n;
}

/// The 144 stored values of platform or switch n, nullptr when it has none.
int8_t* dayOf(bool form, int n) {
  if (form) return Form::isValid(n) ? &Form::m_DD[static_cast<size_t>(n) * SLOTS] : nullptr;
  if (n < 0 || n >= Bunki::size()) return nullptr;
  return &Bunki::m_sbaDia[static_cast<size_t>(n) * SLOTS];
}

}  // namespace

/// Colour of a slot value's rule (its low five bits), −1 when it has none.
int MainCanvas::getDiaColour(int v) {
  int r = v & 31;
  return r < 8 ? kFormRules[r].colour : -1;
}

/// Hook: the platform page of the panel shows the platform's assets (the panels fill it in).
void MainCanvas::showFormAssets() { m_iWndForm_p = 1; }

void MainCanvas::renewDiaPos() { m_iDiaPos = getDiaTime(); }

void MainCanvas::setWndFormDia() { m_iWndFormDia = ruleWindow(m_iWndFormDia, 0x34, kFormRules); }

void MainCanvas::setWndBunkiDia() { m_iWndPointDia = ruleWindow(m_iWndPointDia, 0x6A, kBunkiRules); }

/// Opens a command window: the object, the cursor on the slot now, no range, the clock held.
void MainCanvas::openDiaCmd(bool form, int n) {
  m_iIdx = n;
  renewDiaPos();
  if (form) {
    setWndFormDia();
    m_bFormCmd = 1;
  } else {
    setWndBunkiDia();
    m_bBunkiCmd = 1;
  }
  m_iDiaPF = -1;
  m_iDiaPS = 1;
  m_bDiaC = 0;
  m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  m_bRepaint = true;
}

/// Slot under a pixel: the chart origin is the chart window's top + the small font + one cell, its left +
/// 3 cells; rows 0..2 hold slots 0..71, rows 10..12 slots 72..143.
int MainCanvas::getDiaSlotAt(int y, int x) const {
  const int cw = m_iDiaSizeX, ch = m_iDiaSizeY;
  if (cw <= 0 || ch <= 0 || !QVWnd2::isUsed(m_iWndDiaM)) return -1;
  int dy = y - (QVWnd::m_iaY[m_iWndDiaM] + getFontSizeSmall() + ch);
  int dx = x - (QVWnd::m_iaX[m_iWndDiaM] + 3 * cw);
  if (dy < 0 || dx < 0) return -1;
  int col = dx / cw, row = dy / ch;
  if (col > 71) return -1;
  if (row <= 2) return col;
  if (row >= 10 && row <= 12) return 72 + col;
  return -1;
}

int MainCanvas::checkDiaKey(int w) {
  const int ps = m_iDiaPS;
  const bool cont = m_bDiaC && ps > 1;
  if (m_sbaKey[2] & 3) {
    m_iDiaPos -= ps;
    if (cont && m_iDiaPos < m_iDiaPF) m_iDiaPos += ps;
    if (ps == 1 && m_iDiaPos < 0) m_iDiaPos = 143;
    m_bRepaint = true;
  }
  if (m_sbaKey[3] & 3) {
    m_iDiaPos += ps;
    if (m_iDiaPF < 0 && m_iDiaPos >= SLOTS) m_iDiaPos -= SLOTS;
    if (cont && m_iDiaPos >= m_iDiaPF + SLOTS) m_iDiaPos -= ps;
    if (m_iDiaPF >= 0 && m_iDiaPos > m_iDiaPF + 143) m_iDiaPos -= ps;
    m_bRepaint = true;
  }
  if (m_bMouseMove) {
    int s = getDiaSlotAt(m_iMouseY, m_iMouseX);
    if (s >= 0) {
      int d = (s - m_iDiaPos) / ps * ps;
      if (d != 0) {
        m_iDiaPos += d;
        m_bRepaint = true;
      }
    }
  }
  return checkWndKey(w);
}

/// Confirm: open a range at the cursor, or paint the open range with entry r and open the next group.
/// Cancel: leave continue mode, then the range, then the rule window.
bool MainCanvas::applyDiaKey(int r, bool form) {
  if (r == 0) return true;
  m_bRepaint = true;
  if (r > 0) {
    if (m_iDiaPF < 0) {
      m_iDiaPF = m_iDiaPos;
      m_iDiaPS = 1;
      m_bDiaC = 0;
      return true;
    }
    const int f = m_iDiaPF;
    int t = m_iDiaPos;
    if (t < f) t += SLOTS;
    t = std::min(t, f + SLOTS - 1);
    if (!m_bDiaC) m_iDiaPS = t - f + 1;
    const int ps = std::max(1, m_iDiaPS);
    const bool special = form ? (r == 2 || r == 3) : r > 4;
    int8_t* dd = dayOf(form, m_iIdx);
    if (dd != nullptr)
      for (int j = 0; j <= t - f; j++)
        dd[(f + j) % SLOTS] = static_cast<int8_t>(special && (j + 1) % ps == 0 ? r + 31 : r - 1);
    m_iDiaPF = (t + 1) % SLOTS;
    m_iDiaPos = m_iDiaPF + ps - 1;
    m_bDiaC = 1;
    return true;
  }
  if (m_bDiaC && m_iDiaPS > 1) {
    m_iDiaPS = 1;
    m_bDiaC = 0;
    m_iDiaPos = m_iDiaPF;
    return true;
  }
  if (m_iDiaPF >= 0) {
    m_iDiaPos = m_iDiaPF;
    m_iDiaPF = -1;
    m_iDiaPS = 1;
    m_bDiaC = 0;
    return true;
  }
  if (m_iMouseR > 0) m_bRightLatch = 1;
  return false;
}

/// The open rule window takes the keys; cancel at the top level returns to its command window.
void MainCanvas::checkDiaEditKey(int /*ms*/) {
  if (m_bBunkiDia) {
    const int w = m_iWndPointDia;
    const int before = QVWnd2::isUsed(w) ? QVWnd2::m_ia2Pos[w] : 0;
    int r = checkDiaKey(w);
    if (r != 0 && !applyDiaKey(r, false)) {
      m_bBunkiDia = 0;
      m_iArrowY = 0x7FFFFFFF;
      return;
    }
    if (QVWnd2::isUsed(w) && QVWnd2::m_ia2Pos[w] != before) setArrowPoint();
    return;
  }
  int r = checkDiaKey(m_iWndFormDia);
  if (r != 0 && !applyDiaKey(r, true)) m_bFormDia = 0;
}

/// The platform or switch command window: "ﾀﾞｲﾔ設定" opens the rule window (and for a switch the
/// arrow), "ﾀﾞｲﾔ貼付" pastes the clipboard and keeps the window, "ﾀﾞｲﾔｺﾋﾟｰ" copies into the clipboard and
/// closes, the platform's "資産表示" shows its asset page; cancel closes. Closing lets the clock run.
void MainCanvas::checkDiaCmdKey(int /*ms*/) {
  const bool form = !m_bBunkiCmd;
  if (form && !m_bFormCmd) return;
  int r = checkWndKey(form ? m_iWndFormCmd : m_iWndPointCmd);
  if (r == 0) return;
  m_bRepaint = true;
  std::vector<int8_t>& clip = form ? m_sbaDiaForm : m_sbaDiaBunki;
  int8_t* dd = dayOf(form, m_iIdx);
  switch (r) {
    case 1:
      if (form) {
        m_bFormDia = 1;
      } else {
        m_bBunkiDia = 1;
        setArrowPoint();
      }
      return;
    case 2:
      if (dd != nullptr) std::copy(clip.begin(), clip.begin() + SLOTS, dd);
      return;
    case 3:
      if (dd != nullptr) std::copy(dd, dd + SLOTS, clip.begin());
      break;
    case 4:
      showFormAssets();
      return;
    default:
      if (m_iMouseR > 0) m_bRightLatch = 1;
      break;
  }
  if (form)
    m_bFormCmd = 0;
  else
    m_bBunkiCmd = 0;
  m_bCursorR = 1;
  m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
}

/// The arrow at the map cursor along successor (highlighted entry mod 2) of the switch's facing end: of
/// the references arriving at the point the second, then the third with two successors, else the first.
void MainCanvas::setArrowPoint() {
  m_bRepaint = true;
  if (!Bunki::isValid(m_iIdx)) return;
  std::vector<int32_t> refs = Rail::searchRailEnd(Bunki::m_z[m_iIdx], m_sdwa[13], m_sdwa[14]);
  if (refs.empty()) return;
  int32_t r = refs[0];
  if (refs.size() > 1 && Rail::getConnect(refs[1], 1) >= 0)
    r = refs[1];
  else if (refs.size() > 2 && Rail::getConnect(refs[2], 1) >= 0)
    r = refs[2];
  int e = QVWnd2::isUsed(m_iWndPointDia) ? QVWnd2::m_ia2Pos[m_iWndPointDia] : 0;
  int s = Rail::getConnect(r, e % 2);
  if (s < 0) s = Rail::getConnect(r, 0);
  if (s < 0) return;
  m_iArrowY = Rail::getVectorY(s);
  m_iArrowX = Rail::getVectorX(s);
  m_iArrowR = -1;
}

namespace {

/// The editing state: command and rule windows, the object, cursor, range, group, continue mode and the
/// highlighted rule.
const bool kDumpRegistered = StateDump::add("dia", [](const MainCanvas& mc, StateValue& s) {
  StateValue d;
  d.set("form", StateValue::num(mc.m_bFormCmd));
  d.set("formDia", StateValue::num(mc.m_bFormDia));
  d.set("bunkiDia", StateValue::num(mc.m_bBunkiDia));
  d.set("idx", StateValue::num(mc.m_iIdx));
  d.set("pos", StateValue::num(mc.m_iDiaPos));
  d.set("start", StateValue::num(mc.m_iDiaPF));
  d.set("size", StateValue::num(mc.m_iDiaPS));
  d.set("cont", StateValue::num(mc.m_bDiaC));
  int w = mc.m_bFormDia ? mc.m_iWndFormDia : mc.m_bBunkiDia ? mc.m_iWndPointDia : -1;
  d.set("entry", StateValue::num(QVWnd2::isUsed(w) ? QVWnd2::m_ia2Pos[w] : -1));
  s.set("dia", d);
});

}  // namespace
