/** @file history.cpp  The month-end entry of the company history, and the history in the state dump. */
#include <algorithm>
#include <cassert>

#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "world/Block.h"
#include "world/Building.h"

// Must run after closeMonth, which has by then moved the ended month's income, expenses and
// passengers into the previous-month slots read here (m_sdwa[4], m_sdwa[10], m_PLM).
History::Values MainCanvas::getMonthValues(int64_t fares) const {
  int64_t trains = 0;
  for (int t = 0; t < Train::size(); t++) trains += Train::isArrange(t);
#ifndef NDEBUG
  {
    int64_t sum = 0;
    for (int i = 0; i < Block::size(); i++) sum += Block::m_swLV[i];
    assert(sum == Block::getLVSum() && "a land value was written past Block::setLandValue");
  }
#endif
  History::Values v{};
  v[History::CASH] = m_la[1];
  v[History::ASSETS] = getAssets();
  v[History::INCOME] = m_sdwa[4];
  v[History::EXPENSES] = m_sdwa[10];
  v[History::FARES] = fares;
  int64_t people = 0;
  // Yards keep −1 in m_PLM, which would lower the sum.
  for (int s = 0; s < Station::size(); s++)
    if (Station::isValid(s) && !Station::isYard(s)) people += Station::m_PLM[s];
  v[History::PASSENGERS] = people;
  v[History::TRAINS] = trains;
  v[History::STATIONS] = Station::count();
  v[History::BUILDINGS] = Building::count();
  v[History::LAND_VALUE] = Block::getLVSum();
  return v;
}

void MainCanvas::closeHistoryMonth(int64_t fares) {
  if (m_iState == 17) {
    m_history.add(getYM(), getMonthValues(fares));
    // putDT updates m_iBeforeMonth only after this call, so it still names the month that ended.
    if (m_settings.isDue(m_iBeforeMonth)) m_bAutoSaveDue = true;
  }
  // Moves on in every state, so that the next month's fares start from here: revenue 500 over a
  // base of 300 gives 200. After March the base becomes 0, as closeFiscalYear has cleared the
  // revenue.
  m_lFareBase = m_la[11];
}

// Taking the present revenue as the base keeps fares earned before the reset out of the first new
// entry.
void MainCanvas::resetHistory() {
  m_history.clear();
  m_lFareBase = m_la[11];
}

namespace {

/// `history`: entries in the whole history, then the last 24 of them as arrays, oldest first: `year`, `month`,
/// `months` and every value.
void writeHistory(const MainCanvas& mc, StateValue& s) {
  const History& h = mc.m_history;
  // With 30 entries the arrays start at entry 6; with 24 or fewer, at 0.
  const int from = std::max(0, h.size() - 24);
  StateValue o;
  o.set("count", StateValue::num(h.size()));
  StateValue year = StateValue::array(), month = StateValue::array(), span = StateValue::array();
  for (int i = from; i < h.size(); i++) {
    year.items.push_back(StateValue::num(h.m_ym[i] / 12));
    month.items.push_back(StateValue::num(h.m_ym[i] % 12 + 1));
    span.items.push_back(StateValue::num(h.m_span[i]));
  }
  o.set("year", year);
  o.set("month", month);
  o.set("months", span);
  for (int f = 0; f < History::FIELDS; f++)
    o.set(History::fieldName(f), StateValue::numbers(h.m_val[f].begin() + from, h.m_val[f].end()));
  s.set("history", o);
}

// Initialising this constant is what registers the writer.
const bool g_historyRegistered = StateDump::add("history", writeHistory);

}  // namespace
