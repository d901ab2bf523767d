/** @file accounts.cpp  Company accounts: bookings, funds window, period ends, taxes and company state. */
#include "economy/Money.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

/// 32-bit period total plus v (taken modulo 2^64), wrapping on overflow.
int32_t add32(int32_t a, uint64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(v));
}

/// Underline flag of the window toolkit's text colours.
constexpr int UNDERLINE = 0x2000000;
constexpr int WHITE = 0xFFFFFF;
constexpr int RED = 0xFF3333;

/// Text colour of an amount in the funds window: red when negative, else white, both underlined.
int fundColor(int64_t v) { return (v < 0 ? RED : WHITE) | UNDERLINE; }

/// A label padded with spaces to 19 bytes.
J_String label19(const char* utf8) {
  J_String s = TX(utf8);
  for (int n = s.byteCount(); n < 19; n++) s += ' ';
  return s;
}

}  // namespace

/// Books l (negative: expense, else income) into the day, month and period totals and moves the cash.
void MainCanvas::addFund(int64_t l) {
  if (l < 0) {
    for (int i = 6; i <= 8; i++) m_sdwa[i] = add32(m_sdwa[i], 0 - static_cast<uint64_t>(l));
  } else {
    for (int i = 0; i <= 2; i++) m_sdwa[i] = add32(m_sdwa[i], static_cast<uint64_t>(l));
  }
  setFund(money::add(m_la[1], l));
}

/// Sets the cash to l and refreshes.
void MainCanvas::setFund(int64_t l) {
  m_la[1] = l;
  setFund();
}

/// Refreshes the funds window, then clears a scenario stage when its goal is reached, or announces a change
/// of the company state.
void MainCanvas::setFund() {
  int p = m_sba[15];
  if (p < 0 || p > 2) p = 0;
  int64_t cash = m_la[1];
  if (m_iWndFund >= 0) {
    int64_t before = static_cast<int64_t>(m_sdwa[3 + p]) - m_sdwa[9 + p];
    int64_t now = static_cast<int64_t>(m_sdwa[p]) - m_sdwa[6 + p];
    const FundFigures f{{cash, getAssets(), before, now, m_sdwa[p], m_sdwa[6 + p]}};
    // Nothing paints during a step: the window gets the figures of the last call when the step ends.
    if (m_bNextFrame) {
      m_fundPending = f;
      m_bFundPending = true;
    } else {
      putFundFigures(f);
    }
  }

  if (m_iState == 17 && m_sba[6] > 0 && money::add(cash, getAssets()) >= STAGE_GOAL) {
    J_String s = TX("ステージ");
    s += static_cast<int32_t>(m_sba[6]);
    s += TX("クリア！");
    putMsg(s, -1);
    if (m_sba[20] < m_sba[6]) m_sba[20] = m_sba[6];
    saveStat();
    m_iState = 18;
    return;
  }
  // Bankruptcy (pending or done) is final: later bookings do not turn it back into a ratio state.
  if (m_iCapitalState >= 5) return;
  int st = getCapitalState();
  if (st != m_iCapitalState) {
    m_iCapitalState = st;
    static const char* const kText[] = {"自己資本比率30%以上", "自己資本比率30%未満", "自己資本比率20%未満",
                                        "自己資本比率10%未満", "債務超過！！！"};
    putMsg(TX(kText[st]), 3000);
  }
}

void MainCanvas::putFundFigures(const FundFigures& f) {
  static constexpr bool COLOURED[6] = {true, false, true, true, false, false};
  for (int i = 0; i < 6; i++)
    setWndItem(m_iWndFund, 2 * i + 1, LongToFundString(f.v[i], 14), COLOURED[i] ? fundColor(f.v[i]) : -1);
  m_bFundPending = false;
}

void MainCanvas::flushFundFigures() {
  if (m_bFundPending) putFundFigures(m_fundPending);
}

/// Adds v to the expenses of the day, month and period.
void MainCanvas::appropriateExpense(int64_t v) {
  for (int i = 6; i <= 8; i++) m_sdwa[i] = add32(m_sdwa[i], static_cast<uint64_t>(v));
}

/// Land bought for l: land book value + l, booked as −l.
void MainCanvas::buyAssetsL(int64_t l) {
  money::addTo(m_la[7], l);
  addFund(-l);
}

/// Returns whether cash + assets ≥ cost; shows the shortage message for 2000 ms if not.
bool MainCanvas::checkCost(int64_t cost, bool bPurchase) {
  if (static_cast<__int128>(m_la[1]) + getAssets() >= cost) return true;
  putMsg(TX(bPurchase ? "資金不足です" : "資金が足りません"), 2000);
  return false;
}

int64_t MainCanvas::getAssets() const {
  return money::clamp(static_cast<__int128>(m_la[4]) + m_la[6] + m_la[8] + m_la[10]);
}

int64_t MainCanvas::getFixedAssetTax(int64_t assets) { return money::mulDiv(assets, 14, 1000); }

/// Returns the equity ratio in percent; the product is taken in 128 bits.
int MainCanvas::getEquityRatio() const {
  int64_t cash = m_la[1];
  if (cash >= 0) return 100;
  int64_t assets = getAssets();
  if (assets == 0) return 0;
  const __int128 r = (static_cast<__int128>(assets) + cash) * 100 / assets;
  return static_cast<int>(r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : r);
}

/// Returns the company state: 4 in debt beyond the assets, else 3 − ratio / 10, at least 0.
int MainCanvas::getCapitalState() const {
  if (getAssets() < money::neg(m_la[1])) return 4;
  int st = 3 - getEquityRatio() / 10;
  return st < 0 ? 0 : st;
}

/// Fills the assets window (trains, stations, land, track, total) and the income window (revenue, deductible
/// expenses, profit); returns the profit of the fiscal period.
int64_t MainCanvas::putStatus() {
  int64_t profit = money::sub(m_la[11], m_la[12]);
  setWndItem(m_iWndAssets, 1, LongToFundString(m_la[4], 15));
  setWndItem(m_iWndAssets, 3, LongToFundString(m_la[6], 11));
  setWndItem(m_iWndAssets, 5, LongToFundString(m_la[8], 15));
  setWndItem(m_iWndAssets, 7, LongToFundString(m_la[10], 15));
  setWndItem(m_iWndAssets, 9, LongToFundString(getAssets(), 15));
  setWndItem(m_iWndIncome, 1, LongToFundString(m_la[11], 15));
  setWndItem(m_iWndIncome, 3, LongToFundString(m_la[12], 15));
  setWndItem(m_iWndIncome, 5, LongToFundString(profit, 15), profit < 0 ? RED : WHITE);
  return profit;
}

/// Returns 40 % of max(0, revenue − expenses).
int64_t MainCanvas::getCorporateTax(int64_t revenue, int64_t expenses) {
  int64_t income = money::sub(revenue, expenses);
  if (income < 0) income = 0;
  return money::mulDiv(income, 4, 10);
}

/// Fills the tax window and returns fixed-asset tax + corporate tax.
int64_t MainCanvas::putAccount() {
  int64_t assets = getAssets();
  int64_t fixedTax = getFixedAssetTax(assets);
  int64_t income = money::sub(m_la[11], m_la[12]);
  if (income < 0) income = 0;
  int64_t corpTax = getCorporateTax(m_la[11], m_la[12]);
  int64_t total = money::add(fixedTax, corpTax);
  setWndItem(m_iWndAccount, 1, LongToFundString(assets, 14));
  setWndItem(m_iWndAccount, 3, LongToFundString(fixedTax, 10));
  setWndItem(m_iWndAccount, 5, LongToFundString(income, 14));
  setWndItem(m_iWndAccount, 7, LongToFundString(corpTax, 10));
  setWndItem(m_iWndAccount, 9, LongToFundString(total, 14));
  return total;
}

/// Writes the period labels of the funds window (rows 4, 6, 8, 10).
void MainCanvas::putBalanceName() {
  static const char* const kLabel[3][4] = {{"前日利益", "本日利益", "本日収益", "本日費用"},
                                           {"前月利益", "今月利益", "今月収益", "今月費用"},
                                           {"前期利益", "今期利益", "今期収益", "今期費用"}};
  int p = m_sba[15];
  if (p < 0 || p > 2) p = 0;
  for (int k = 0; k < 4; k++) setWndItem(m_iWndFund, 4 + 2 * k, label19(kLabel[p][k]));
}

/// Returns the construction cost of a house (25–36) or shop (37–48) type, −1 for any other type.
int64_t MainCanvas::getConstructionCost(int tp) {
  int i;
  if (tp >= 25 && tp <= 36) {
    i = tp - 25;
  } else if (tp >= 37 && tp <= 48) {
    i = tp - 37;
  } else {
    return -1;
  }
  return 500LL * (i + 2) * (1LL << i);
}

/// Returns the amount of the cost window: money text 14 wide and "-", or " *,***,***,***-" when n < 0.
J_String MainCanvas::getCostString(int64_t n) {
  if (n < 0) return J_String(" *,***,***,***-");
  J_String s = LongToFundString(n, 14);
  s += '-';
  return s;
}

/// Shows n in the cost window.
void MainCanvas::setWndCost(int64_t n) { setWndItem(m_iWndCost, 1, getCostString(n)); }

/// Day end: previous day = current, current = 0; trains' day income cleared; daily upkeep charged.
void MainCanvas::closeDay() {
  m_sdwa[3] = m_sdwa[0];
  m_sdwa[9] = m_sdwa[6];
  m_sdwa[0] = 0;
  m_sdwa[6] = 0;
  resetTrainIncome(0);
  chargeDailyUpkeep();
}

/// Month end: depreciation, snapshots of the four book values, month totals rolled, trains' month income
/// cleared, 1 % interest on negative cash, station passenger counts rolled.
void MainCanvas::closeMonth() {
  money::addTo(m_la[12], depreciateAssets());
  m_la[4] = m_lAssetsT;
  m_la[6] = m_la[5];
  m_la[8] = m_la[7];
  m_la[10] = m_la[9];
  m_sdwa[4] = m_sdwa[1];
  m_sdwa[10] = m_sdwa[7];
  m_sdwa[1] = 0;
  m_sdwa[7] = 0;
  resetTrainIncome(1);
  if (m_la[1] < 0) {
    int64_t interest = money::neg(m_la[1]) / 100;
    addFund(-interest);
    money::addTo(m_la[12], interest);
  }
  renewStationPassengers();
}

/// Fiscal year end (after the March month end): period totals rolled, status and tax windows filled, the tax
/// assessed, revenue and deductible expenses cleared, the year-end display started; a company in debt
/// beyond its assets with a loss goes bankrupt.
void MainCanvas::closeFiscalYear() {
  m_sdwa[5] = m_sdwa[2];
  m_sdwa[11] = m_sdwa[8];
  m_sdwa[2] = 0;
  m_sdwa[8] = 0;
  resetTrainIncome(2);
  int64_t profit = putStatus();
  m_la[13] = putAccount();
  m_la[11] = 0;
  m_la[12] = 0;
  m_iAccountWait = ACCOUNT_WAIT;
  m_bAccount = 0;
  m_bCStatus = 1;
  if (m_iCapitalState == 4 && profit < 0) m_iCapitalState = 5;
}

/// End of May: the tax assessed at the fiscal year end is paid.
void MainCanvas::payTax() {
  addFund(money::neg(m_la[13]));
  setFund();
}


/// Daily upkeep: 20 per station, 2 per yard, 30 per station building; a deductible expense.
void MainCanvas::chargeDailyUpkeep() {
  int64_t upkeep = 0;
  for (int n = 0; n < Station::size(); n++)
    if (Station::isValid(n)) upkeep += Station::isYard(n) ? 2 : 20;
  upkeep += 30 * static_cast<int64_t>(StBuild::count());
  if (upkeep == 0) return;
  addFund(-upkeep);
  money::addTo(m_la[12], upkeep);
}

/// Monthly depreciation: each station loses its value of the ended month less its value a month later
/// (m_la[5]); the trains lose theirs from m_lAssetsT. Returns the total reduction.
int64_t MainCanvas::depreciateAssets() {
  const int ym = getYM();
  int64_t total = depreciateTrains();
  for (int n = 0; n < Station::size(); n++) {
    if (!Station::isValid(n)) continue;
    int64_t d = Station::getValue(n, ym) - Station::getValue(n, ym + 1);
    m_la[5] = money::sub(m_la[5], d);
    money::addTo(total, d);
  }
  return total;
}

/// Passengers of this month become last month's, except at yards (their last month stays −1).
void MainCanvas::renewStationPassengers() {
  for (int n = 0; n < Station::size(); n++) {
    if (!Station::isValid(n) || Station::isYard(n)) continue;
    Station::m_PLM[n] = Station::m_PTM[n];
    Station::m_PTM[n] = 0;
  }
}

/// Writes text item i of window n (and its colour when fc ≥ 0); windows that do not exist are skipped.
void MainCanvas::setWndItem(int n, int i, const J_String& s, int fc) {
  if (n < 0) return;
  QVWnd::setString(n, i, s);
  if (fc >= 0) QVWnd::setTextFC(n, i, fc);
}
