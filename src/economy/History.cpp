/** @file History.cpp  Appending months to the company history, merging old years, the CSV text. */
#include "economy/History.h"

namespace {

// The index is a History::Field value, so the order must follow that enum. A field added there
// without a name here would leave a null pointer at the end.
constexpr const char* kFieldNames[History::FIELDS] = {"cash",  "assets", "income",   "expenses",  "fares",
                                                      "passengers", "trains", "stations", "buildings", "land_value"};

}  // namespace

const char* History::fieldName(int f) { return f >= 0 && f < FIELDS ? kFieldNames[f] : ""; }

void History::clear() {
  m_ym.clear();
  m_span.clear();
  for (auto& v : m_val) v.clear();
}

// Neither order nor duplicates are checked: months must arrive in ascending order, because merging
// relies on the months of a year being neighbours.
void History::add(int ym, const Values& v) {
  m_ym.push_back(ym);
  m_span.push_back(1);
  for (int f = 0; f < FIELDS; f++) m_val[f].push_back(v[f]);
  while (size() > MAX_ENTRIES) {
    // Each merge removes at least one entry, so the loop ends. With 1201 single months starting in
    // January, the first twelve become one and 1190 remain.
    if (mergeOldestYear()) continue;
    // Nothing left to merge (centuries of merged years): the oldest entry goes.
    m_ym.erase(m_ym.begin());
    m_span.erase(m_span.begin());
    for (auto& a : m_val) a.erase(a.begin());
  }
}

bool History::mergeOldestYear() {
  const int n = size();
  for (int i = 0; i < n; i++) {
    if (m_span[i] != 1) continue;
    const int year = m_ym[i] / 12;
    int j = i + 1;
    while (j < n && m_span[j] == 1 && m_ym[j] / 12 == year) j++;
    // A year with one single month left would not shrink the list, so the search moves on to a
    // later year.
    if (j - i < 2) continue;
    // Entries i … j − 1 become entry i: flows summed, levels of the last month.
    for (int f = 0; f < FIELDS; f++) {
      std::vector<int64_t>& a = m_val[f];
      if (isFlow(f)) {
        int64_t sum = 0;
        for (int k = i; k < j; k++) sum += a[k];
        a[i] = sum;
      } else {
        a[i] = a[j - 1];
      }
      a.erase(a.begin() + i + 1, a.begin() + j);
    }
    // Needs the last month's m_ym, so it comes before the erase: April to December of year 1 is 23
    // + 1 − 15 = 9.
    m_span[i] = static_cast<int16_t>(m_ym[j - 1] + 1 - m_ym[i]);
    m_ym.erase(m_ym.begin() + i + 1, m_ym.begin() + j);
    m_span.erase(m_span.begin() + i + 1, m_span.begin() + j);
    return true;
  }
  return false;
}

std::string History::toCsv() const {
  std::string s = "year,month,months";
  for (int f = 0; f < FIELDS; f++) (s += ',') += kFieldNames[f];
  s += '\n';
  for (int i = 0; i < size(); i++) {
    s += std::to_string(m_ym[i] / 12);
    (s += ',') += std::to_string(m_ym[i] % 12 + 1);
    (s += ',') += std::to_string(m_span[i]);
    for (int f = 0; f < FIELDS; f++) (s += ',') += std::to_string(m_val[f][i]);
    s += '\n';
  }
  return s;
}
