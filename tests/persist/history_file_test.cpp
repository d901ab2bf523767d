// The history file beside a save: its round trip, and files that are cut, too long, of another version or hold
// values out of range, which are refused without changing what the reader was given.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "persist/HistoryFile.h"

namespace {

constexpr int64_t AUG_1_YEAR_3 = 81475200000LL;  // 1 August of game year 3, 00:00
constexpr int APRIL_1 = 12 + 3;                   // April of game year 1

/// A history of 27 months from April of year 1 with the first year merged, and its file content.
HistoryFile::Content sample() {
  HistoryFile::Content c;
  History& h = c.history;
  for (int k = 0; k < 28; k++) {
    History::Values v{};
    v[History::CASH] = 1000000 - 5000 * k - (k == 12 ? 2000000 : 0);  // once below zero
    v[History::ASSETS] = 300000 + k;
    v[History::INCOME] = 40000 + k;
    v[History::EXPENSES] = 20000 + k;
    v[History::FARES] = 38000 + k;
    v[History::PASSENGERS] = 9000 + k;
    v[History::TRAINS] = 1 + k / 10;
    v[History::STATIONS] = 5;
    v[History::BUILDINGS] = 300 + k;
    v[History::LAND_VALUE] = 70000 + k;
    h.add(APRIL_1 + k, v);
  }
  // April to December of year 1 as one entry, as the history keeps old years.
  h.m_span[0] = 9;
  for (int f = 0; f < History::FIELDS; f++) h.m_val[f].erase(h.m_val[f].begin() + 1, h.m_val[f].begin() + 9);
  h.m_ym.erase(h.m_ym.begin() + 1, h.m_ym.begin() + 9);
  h.m_span.erase(h.m_span.begin() + 1, h.m_span.begin() + 9);
  c.clock = AUG_1_YEAR_3;
  c.fareBase = 123456;
  return c;
}

void putBE(std::vector<int8_t>& b, size_t at, uint64_t v, int n) {
  for (int i = 0; i < n; i++) b[at + i] = static_cast<int8_t>(v >> (8 * (n - 1 - i)));
}

/// Offset of value f of entry i.
size_t valueAt(int i, int f) {
  return HistoryFile::HEADER_BYTES + static_cast<size_t>(HistoryFile::ENTRY_BYTES) * i + 6 + 8 * f;
}

TEST(HistoryFile, ARoundTripKeepsEveryEntryAndTheHeader) {
  const HistoryFile::Content c = sample();
  ASSERT_EQ(c.history.size(), 20);
  const std::vector<int8_t> bytes = HistoryFile::encode(c);
  EXPECT_EQ(bytes.size(), static_cast<size_t>(HistoryFile::HEADER_BYTES + 20 * HistoryFile::ENTRY_BYTES));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ENSH");
  HistoryFile::Content back;
  std::string error;
  ASSERT_TRUE(HistoryFile::decode(bytes.data(), bytes.size(), back, error)) << error;
  EXPECT_TRUE(back.history == c.history);
  EXPECT_EQ(back.clock, c.clock);
  EXPECT_EQ(back.fareBase, c.fareBase);
  EXPECT_EQ(HistoryFile::encode(back), bytes);
  // An empty history is a header alone.
  HistoryFile::Content empty;
  empty.clock = AUG_1_YEAR_3;
  const std::vector<int8_t> e = HistoryFile::encode(empty);
  EXPECT_EQ(e.size(), static_cast<size_t>(HistoryFile::HEADER_BYTES));
  ASSERT_TRUE(HistoryFile::decode(e.data(), e.size(), back, error)) << error;
  EXPECT_TRUE(back.history.empty());
}

TEST(HistoryFile, DamagedFilesAreRefusedAndChangeNothing) {
  const std::vector<int8_t> good = HistoryFile::encode(sample());
  const int last = sample().history.size() - 1;
  struct Case {
    const char* what;
    std::function<void(std::vector<int8_t>&)> damage;
    const char* reason;  // part of the error text
  } cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "cut short"},
      {"cut in the header", [](auto& b) { b.resize(10); }, "cut short"},
      {"cut in an entry", [](auto& b) { b.pop_back(); }, "cut short"},
      {"one byte too many", [](auto& b) { b.push_back(0); }, "too long"},
      {"another file", [](auto& b) { b[0] = 'X'; }, "not a history file"},
      {"version 2", [](auto& b) { putBE(b, 4, 2, 2); }, "version 2"},
      {"1201 entries", [](auto& b) { putBE(b, 6, 1201, 2); }, "more than 1200"},
      {"more entries than bytes", [](auto& b) { putBE(b, 6, 21, 2); }, "cut short"},
      {"clock before the epoch", [](auto& b) { putBE(b, 8, static_cast<uint64_t>(-1), 8); }, "clock"},
      {"negative fares before the month", [](auto& b) { putBE(b, 16, static_cast<uint64_t>(-5), 8); }, "fares"},
      {"a month of 0 months", [](auto& b) { putBE(b, valueAt(1, 0) - 2, 0, 2); }, "months"},
      {"a merged year of 13 months", [](auto& b) { putBE(b, valueAt(0, 0) - 2, 13, 2); }, "months"},
      {"a merged entry across two years", [](auto& b) { putBE(b, valueAt(0, 0) - 6, APRIL_1 + 6, 4); }, "months"},
      {"months out of order", [](auto& b) { putBE(b, valueAt(2, 0) - 6, APRIL_1 + 9, 4); }, "months"},
      {"a month after the save's clock", [&](auto& b) { putBE(b, valueAt(last, 0) - 6, 3 * 12 + 7, 4); }, "months"},
      {"negative passengers", [](auto& b) { putBE(b, valueAt(4, History::PASSENGERS), static_cast<uint64_t>(-1), 8); },
       "passengers"},
      {"1001 trains", [](auto& b) { putBE(b, valueAt(4, History::TRAINS), 1001, 8); }, "trains"},
      {"negative buildings", [](auto& b) { putBE(b, valueAt(4, History::BUILDINGS), static_cast<uint64_t>(-3), 8); },
       "buildings"},
      {"a month's income beyond 32 bits", [](auto& b) { putBE(b, valueAt(5, History::INCOME), 1LL << 32, 8); },
       "income"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int8_t> bad = good;
    c.damage(bad);
    HistoryFile::Content out = sample();
    out.fareBase = 42;
    std::string error;
    EXPECT_FALSE(HistoryFile::decode(bad.data(), bad.size(), out, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(out.history == sample().history);
    EXPECT_EQ(out.fareBase, 42);
  }
  // Negative cash and a merged year's income beyond one month's range are what games record.
  std::vector<int8_t> ok = good;
  putBE(ok, valueAt(0, History::INCOME), 5LL << 31, 8);
  HistoryFile::Content out;
  std::string error;
  EXPECT_TRUE(HistoryFile::decode(ok.data(), ok.size(), out, error)) << error;
  EXPECT_LT(out.history.get(4, History::CASH), 0);
}

TEST(HistoryFile, TheFileBesideASave) {
  EXPECT_EQ(HistoryFile::pathFor("savedata_256.bin"), "savedata_256.hist");
  EXPECT_EQ(HistoryFile::pathFor("autosave_2.bin"), "autosave_2.hist");
  EXPECT_EQ(HistoryFile::pathFor("/tmp/a.bin.bak"), "/tmp/a.bin.bak.hist");
}

}  // namespace
