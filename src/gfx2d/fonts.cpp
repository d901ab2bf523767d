/** @file fonts.cpp  The game's three screen fonts and the choice between them. */
#include "gfx2d/FontFile.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"

namespace {
/// `font`: the font file the text is drawn with, "" when there is none (no text is drawn then).
const bool g_dumpFont = StateDump::add("font", [](const MainCanvas&, StateValue& s) {
  const FontFile& f = FontFile::get();
  s.set("font", StateValue::str(f.ok() ? f.path() : std::string()));
});
}  // namespace

bool MainCanvas::initFont() {
  int h = getHeight(), w = getWidth();
  if (h <= 0 || w <= 0) return false;
  DJFont::setFrameSize(h, w);
  m_fontM = DJFont::getFont(DJFont::FACE_SYSTEM | DJFont::STYLE_PLAIN | DJFont::SIZE_MEDIUM, 3, 4);
  m_fontS = DJFont::getFont(DJFont::FACE_SYSTEM | DJFont::STYLE_PLAIN | DJFont::SIZE_SMALL, 3, 4);
  m_fontT = DJFont::getFont(DJFont::FACE_SYSTEM | DJFont::STYLE_PLAIN | DJFont::SIZE_TINY, 3, 4);
  return true;
}

const DJFont& MainCanvas::getDJFont() const {
  if (m_iState < 17 || m_sba[16] == 0) return m_fontM;
  return m_sba[16] == 1 ? m_fontS : m_fontT;
}

const DJFont& MainCanvas::getDJFontBig() const { return getDJFont(); }

const DJFont& MainCanvas::getDJFontSmall() const { return m_sba[16] == 0 ? m_fontS : m_fontT; }

void MainCanvas::setFontSmall() { m_tug.setFont(getDJFontSmall()); }

void MainCanvas::setFontStandard() { m_tug.setFont(getDJFont()); }

int MainCanvas::getTextWidth() const {
  int fs = getFontSize();
  return fs > 0 ? getWidth() * 2 / fs : 0;
}
