/** @file clock.cpp  Game clock: time scale, calendar texts, the date tick, speed and pause keys. */
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Route.h"
#include "world/Traveler.h"

namespace {

/// Appends v zero-filled to two digits.
void add2(J_String& s, int v) {
  if (v < 10) s += '0';
  s += static_cast<int32_t>(v);
}

/// Appends v right-aligned in two characters (space-filled).
void addR2(J_String& s, int v) {
  if (v >= 0 && v < 10) s += ' ';
  s += static_cast<int32_t>(v);
}

}  // namespace

/// Returns 48 × 2^(6 − code) for a time scale code 1–6 (codes outside are clamped).
int MainCanvas::getTimeScale(int code) {
  if (code < 1) code = 1;
  if (code > 6) code = 6;
  return 48 << (6 - code);
}

/// Sets m_timesc and the copies of the train, traveler and route tables from m_sba[17].
void MainCanvas::initTimeScale() {
  m_timesc = getTimeScale(m_sba[17]);
  Train::m_timesc = m_timesc;
  Traveler::m_timesc = m_timesc;
  Route::m_timesc = m_timesc;
}

/// Returns the year of ym right-aligned in 3 characters, "年", the month right-aligned in 2, "月".
J_String MainCanvas::getStringYM(int ym) {
  J_String s;
  int y = ym / 12;
  if (y < 100) s += ' ';
  if (y < 10) s += ' ';
  s += static_cast<int32_t>(y);
  s += TX("年");
  addR2(s, ym % 12 + 1);
  s += TX("月");
  return s;
}

/// Runs the date tick and returns yyyymmddhhmmss of it.
J_String MainCanvas::getDateTime() {
  J_String s = getYMDHM();
  add2(s, m_iBeforeSecond);
  return s;
}

/// Runs the date tick and returns yyyymmddhhmm of it.
J_String MainCanvas::getYMDHM() {
  putDT();
  J_String s;
  int y = m_iBeforeYear;
  for (int k = 1000; k > 1; k /= 10)
    if (y < k) s += '0';
  s += static_cast<int32_t>(y);
  add2(s, m_iBeforeMonth);
  add2(s, m_iBeforeDay);
  add2(s, m_iBeforeHour);
  add2(s, m_iBeforeMinute);
  return s;
}

/// Returns the time of day of t in the format that fits the current screen line.
J_String MainCanvas::getTimeString(int64_t t) { return getTimeString(t, getTextWidth()); }

/// Returns the time of day of t: hh:mm:ss.t for w ≥ 25, hh:mm:ss for w ≥ 23, else hh:mm.
J_String MainCanvas::getTimeString(int64_t t, int w) {
  Calendar c = Calendar::getInstance();
  c.setTimeInMillis(t);
  J_String s;
  add2(s, c.get(Calendar::HOUR_OF_DAY));
  s += ':';
  add2(s, c.get(Calendar::MINUTE));
  if (w >= 23) {
    s += ':';
    add2(s, c.get(Calendar::SECOND));
  }
  if (w >= 25) {
    s += '.';
    s += static_cast<int32_t>(c.get(Calendar::MILLISECOND) / 100);
  }
  return s;
}

/// Returns the date of t as " y年 m月 d日" (each number right-aligned in two characters).
J_String MainCanvas::getDateString(int64_t t) {
  Calendar c = Calendar::getInstance();
  c.setTimeInMillis(t);
  J_String s;
  addR2(s, c.get(Calendar::YEAR) - 1969);
  s += TX("年");
  addR2(s, c.get(Calendar::MONTH) + 1);
  s += TX("月");
  addR2(s, c.get(Calendar::DATE));
  s += TX("日");
  return s;
}

/// The date tick: writes the date and time windows, closes the day, the month, the fiscal year (returns true)
/// and pays the tax at the end of May, then remembers the date.
bool MainCanvas::putDT() {
  Calendar c = Calendar::getInstance();
  c.setTimeInMillis(m_la[0]);
  int year = c.get(Calendar::YEAR) - 1969;
  int month = c.get(Calendar::MONTH) + 1;
  int day = c.get(Calendar::DATE);
  int hour = c.get(Calendar::HOUR_OF_DAY);
  setWndItem(m_iWndTime, 0, getTimeString(m_la[0]));
  setWndItem(m_iWndDate, 0, getDateString(m_la[0]));
  if (hour != m_iBeforeHour) m_bRepaint = true;
  bool yearEnd = false;
  if (m_iBeforeDay != 0 && m_iBeforeDay != day) closeDay();
  if (m_iBeforeMonth != 0 && m_iBeforeMonth != month) {
    closeMonth();
    // The month's fares, before the fiscal year end clears the period's revenue.
    const int64_t fares = m_la[11] - m_lFareBase;
    if (m_iBeforeMonth == 3) {
      closeFiscalYear();
      yearEnd = true;
    }
    if (m_iBeforeMonth == 5) payTax();
    closeHistoryMonth(fares);
  }
  m_iBeforeSecond = c.get(Calendar::SECOND);
  m_iBeforeMinute = c.get(Calendar::MINUTE);
  m_iBeforeHour = hour;
  m_iBeforeDay = day;
  m_iBeforeMonth = month;
  m_iBeforeYear = year;
  return yearEnd;
}

/// Forgets the last shown date: the next date tick closes no day and no month.
void MainCanvas::resetBeforeDate() {
  m_iBeforeMonth = 0;
  m_iBeforeDay = 0;
}

/// Pause key: 0 → paused ("停止"), 1 → running ("再開"); a pause held by a window stays.
void MainCanvas::changeStop() {
  if (m_sba[2] == 0) {
    m_sba[2] = 1;
    putMsg(TX("停止"), 500);
  } else if (m_sba[2] == 1) {
    m_sba[2] = 0;
    putMsg(TX("再開"), 500);
  }
  m_bRepaint = true;
}

/// One speed step down, with the message "ゲームスピード:" and the new speed.
void MainCanvas::downSpeed() {
  if (m_sba[3] > 1) {
    m_sba[3] = static_cast<int8_t>(m_sba[3] - 1);
    J_String s = TX("ゲームスピード:");
    s += static_cast<int32_t>(m_sba[3]);
    putMsg(s, 500);
  }
}

/// One speed step up, with the message "ゲームスピード:" and the new speed.
void MainCanvas::upSpeed() {
  if (m_sba[3] < getMaxSpeed()) {
    m_sba[3] = static_cast<int8_t>(m_sba[3] + 1);
    J_String s = TX("ゲームスピード:");
    s += static_cast<int32_t>(m_sba[3]);
    putMsg(s, 500);
  }
}
