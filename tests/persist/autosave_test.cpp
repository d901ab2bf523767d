// Autosaves: the settings file, the rotation of the three files, their bytes against a データ保存 of the same
// moment, the player's save left alone, a failed autosave, loading one back with its history, and the list of
// saves that データ読込 offers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "persist/HistoryFile.h"
#include "persist/Settings.h"
#include "scratch_game.h"
#include "shell/state_dump.h"

namespace fs = std::filesystem;

namespace {

TEST(Settings, TheIntervalAndTheStampsReadBackAndBadLinesArePassedOver) {
  struct Case {
    const char* text;
    int interval;
    int64_t written[4];
  } cases[] = {
      {"", Settings::MONTHLY, {0, 0, 0, 0}},
      {"[autosave]\ninterval = quarterly\n", Settings::QUARTERLY, {0, 0, 0, 0}},
      {"[autosave]\ninterval=yearly\n[written]\nautosave_2.bin = 7\nsavedata_256.bin=9\n", Settings::YEARLY,
       {9, 0, 7, 0}},
      {"[autosave]\ninterval = off ; no autosaves\n", Settings::OFF, {0, 0, 0, 0}},
      // Unknown values, keys, sections and lines leave the defaults.
      {"[autosave]\ninterval = weekly\n[written]\nautosave_1.bin = -3\nautosave_3.bin = x\nother.bin = 4\n"
       "[colour]\nred = 1\nnot a line\n",
       Settings::MONTHLY, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Settings s = Settings::parse(c.text, "test.ini");
    EXPECT_EQ(s.interval, c.interval);
    for (int k = 0; k < Settings::FILES; k++) EXPECT_EQ(s.written[k], c.written[k]) << k;
    // What it writes reads back the same.
    const Settings t = Settings::parse(s.toText(), "again.ini");
    EXPECT_EQ(t.interval, s.interval);
    for (int k = 0; k < Settings::FILES; k++) EXPECT_EQ(t.written[k], s.written[k]) << k;
  }
}

TEST(Settings, TheNextAutosaveIsTheOneWrittenLongestAgo) {
  struct Case {
    int64_t written[4];
    int next;
  } cases[] = {
      {{0, 0, 0, 0}, 1},  // none yet: the first
      {{5, 1, 0, 0}, 2},  // one not written yet, the lowest number of them
      {{5, 1, 2, 0}, 3},
      {{5, 1, 2, 3}, 1},  // all written: the oldest
      {{0, 4, 2, 3}, 2},  // the player's save does not take part
      {{9, 7, 8, 6}, 3},
  };
  for (const Case& c : cases) {
    Settings s;
    std::copy(c.written, c.written + 4, s.written);
    EXPECT_EQ(s.nextAutosave(), c.next);
  }
  // Stamping goes round the three files.
  Settings s;
  int order[6];
  for (int& k : order) {
    k = s.nextAutosave();
    s.stamp(k);
  }
  EXPECT_EQ(std::vector<int>(order, order + 6), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  s.stamp(0);
  EXPECT_EQ(s.written[0], 7);
}

TEST(Settings, AutosavesComeAtTheEndsOfTheirMonths) {
  const int want[4][13] = {
      // month that closed: 1 … 12
      {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 毎月
      {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},  // 四半期
      {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 毎年: the fiscal year end
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // しない
  };
  for (int i = 0; i < 4; i++) {
    Settings s;
    s.interval = i;
    for (int m = 1; m <= 12; m++) EXPECT_EQ(s.isDue(m), want[i][m] != 0) << i << " " << m;
  }
}

/// The scratch game with autosaves every month, as boot leaves them without a settings file.
class Autosave : public ScratchGame {
 protected:
  void SetUp() override {
    ScratchGame::SetUp();
    mc->loadSettings();
    ASSERT_EQ(mc->m_settings.interval, Settings::MONTHLY);
  }
  /// The game saved to memory as a データ保存 would write it now (the saved flag as the game had it after).
  std::vector<int8_t> saveNow() {
    const int8_t flag = mc->m_sba[0];
    DataOutputStream out;
    mc->saveGameTo(out);
    mc->m_sba[0] = flag;
    ByteArray a = out.toByteArray();
    return std::vector<int8_t>(a.begin(), a.end());
  }
  static int64_t clockOf(const std::string& file) {
    int64_t clock = -1;
    return MainCanvas::readSaveClock(file, clock) == 1 ? clock : -1;
  }
};

TEST_F(Autosave, MonthEndsFillTheThreeFilesInTurnWithTheBytesOfASave) {
  const int64_t ends[] = {MAY_1, JUN_1, JUL_1, AUG_1};
  const char* file[] = {"autosave_1.bin", "autosave_2.bin", "autosave_3.bin", "autosave_1.bin"};
  for (int m = 0; m < 4; m++) {
    SCOPED_TRACE(m);
    jumpTo(ends[m]);
    // Written at the month end, as a データ保存 of that moment; the game keeps its own saved flag.
    EXPECT_EQ(fileBytes(file[m]), saveNow());
    EXPECT_EQ(mc->m_sba[0], 0);
    EXPECT_EQ(clockOf(file[m]), ends[m]);
    EXPECT_FALSE(mc->m_bAutoSaveDue);
  }
  // The fourth replaced the oldest; the other two keep their months.
  EXPECT_EQ(clockOf("autosave_2.bin"), JUN_1);
  EXPECT_EQ(clockOf("autosave_3.bin"), JUL_1);
  EXPECT_FALSE(fs::exists("savedata_256.bin"));
  // Each has its history beside it, up to its month.
  for (const char* f : {"autosave_1.bin", "autosave_2.bin", "autosave_3.bin"}) {
    std::vector<int8_t> h = fileBytes(HistoryFile::pathFor(f));
    HistoryFile::Content c;
    std::string error;
    ASSERT_TRUE(HistoryFile::decode(h.data(), h.size(), c, error)) << error;
    EXPECT_EQ(c.clock, clockOf(f));
    Calendar cal = Calendar::getInstance();
    cal.setTimeInMillis(c.clock);
    EXPECT_EQ(c.history.m_ym.back() + 1, (cal.get(Calendar::YEAR) - 1969) * 12 + cal.get(Calendar::MONTH)) << f;
  }
  const Settings s = Settings::load();
  EXPECT_EQ(s.written[1], 4);
  EXPECT_EQ(s.nextAutosave(), 2);
}

TEST_F(Autosave, ThePlayersSaveStaysByteForByte) {
  ASSERT_TRUE(mc->saveGame(false));
  const std::vector<int8_t> save = fileBytes("savedata_256.bin"), hist = fileBytes("savedata_256.hist");
  const std::vector<int8_t> stat = fileBytes("savedata_0.bin");
  ASSERT_GT(save.size(), 1000u);
  for (int64_t t : {MAY_1, JUN_1, JUL_1, AUG_1}) jumpTo(t);
  EXPECT_TRUE(fs::exists("autosave_3.bin"));
  EXPECT_EQ(fileBytes("savedata_256.bin"), save);
  EXPECT_EQ(fileBytes("savedata_256.hist"), hist);
  EXPECT_EQ(fileBytes("savedata_0.bin"), stat);
}

TEST_F(Autosave, AFailedAutosaveKeepsTheOlderOnesAndTheGameRunsOn) {
  mc->setScreen();  // the message window
  jumpTo(MAY_1);
  jumpTo(JUN_1);
  const std::vector<int8_t> first = fileBytes("autosave_1.bin"), second = fileBytes("autosave_2.bin");
  const std::vector<int8_t> ini = fileBytes("ensen.ini");
  // The third cannot be written: a folder stands where it goes.
  fs::create_directory("autosave_3.bin");
  mc->m_iMsgWait = 0;
  jumpTo(JUL_1);
  EXPECT_EQ(StateDump::build(*mc).find("msg")->text, "自動保存できませんでした");
  EXPECT_EQ(mc->m_iMsgWait, 2000);
  EXPECT_EQ(fileBytes("autosave_1.bin"), first);
  EXPECT_EQ(fileBytes("autosave_2.bin"), second);
  EXPECT_EQ(fileBytes("ensen.ini"), ini);
  EXPECT_FALSE(fs::exists("autosave_3.hist"));
  // No temporary file is left behind, and the clock runs on.
  int files = 0;
  for (const auto& e : fs::directory_iterator(".")) files += e.is_regular_file();
  EXPECT_EQ(files, 5);  // two autosaves, their histories, the settings file
  runTo(JUL_1 + DAY);
  EXPECT_EQ(mc->m_history.size(), 3);
  // Once it can be written again, the next month end writes it.
  fs::remove("autosave_3.bin");
  jumpTo(AUG_1);
  EXPECT_EQ(clockOf("autosave_3.bin"), AUG_1);
  EXPECT_EQ(fileBytes("autosave_1.bin"), first);
}

TEST_F(Autosave, AnAutosaveLoadsBackWithItsHistory) {
  jumpTo(MAY_1);
  jumpTo(JUN_1);
  const int64_t cash = mc->m_la[1];
  const History atJune = mc->m_history;
  jumpTo(JUL_1);
  mc->addFund(-12345);
  ASSERT_TRUE(mc->loadGameFile("autosave_2.bin"));
  EXPECT_EQ(mc->m_la[0], JUN_1);
  EXPECT_EQ(mc->m_la[1], cash);
  EXPECT_TRUE(mc->m_history == atJune);
  EXPECT_TRUE(mc->m_bLoad);
  // A damaged history, or one of another save, gives an empty history; the game loads all the same.
  std::vector<int8_t> h = fileBytes("autosave_2.hist");
  h.pop_back();
  std::ofstream("autosave_2.hist", std::ios::binary).write(reinterpret_cast<const char*>(h.data()), h.size());
  ASSERT_TRUE(mc->loadGameFile("autosave_2.bin"));
  EXPECT_TRUE(mc->m_history.empty());
  fs::copy_file("autosave_1.hist", "autosave_2.hist", fs::copy_options::overwrite_existing);
  ASSERT_TRUE(mc->loadGameFile("autosave_2.bin"));
  EXPECT_TRUE(mc->m_history.empty());
  fs::remove("autosave_2.hist");
  ASSERT_TRUE(mc->loadGameFile("autosave_2.bin"));
  EXPECT_TRUE(mc->m_history.empty());
  // A file that is not a save is refused and changes nothing.
  const int64_t clock = mc->m_la[0];
  std::ofstream("autosave_3.bin", std::ios::binary) << "not a save";
  EXPECT_FALSE(mc->loadGameFile("autosave_3.bin"));
  EXPECT_EQ(mc->m_iLoadResult, MainCanvas::LOAD_REFUSED);
  EXPECT_FALSE(mc->loadGameFile("no_such.bin"));
  EXPECT_EQ(mc->m_la[0], clock);
}

TEST_F(Autosave, TheLoadChoiceListsTheSavesNewestFirstWithTheirDates) {
  EXPECT_TRUE(mc->listSaves().empty());
  jumpTo(MAY_1);
  jumpTo(JUN_1);
  runTo(JUN_1 + 4 * 3600000);
  ASSERT_TRUE(mc->saveGame(false));  // after the autosave of 1 June
  std::vector<MainCanvas::SaveEntry> list = mc->listSaves();
  ASSERT_EQ(list.size(), 3u);
  std::vector<std::string> texts;
  for (const auto& e : list) texts.push_back(MainCanvas::getSaveEntryText(e).toUtf8());
  EXPECT_EQ(texts, (std::vector<std::string>{"保存  1年 6月 1日", "自動2  1年 6月 1日", "自動1  1年 5月 1日"}));
  EXPECT_EQ(list[0].file, "savedata_256.bin");
  EXPECT_EQ(list[0].clock, JUN_1 + 4 * 3600000);
  // A file without a readable header is listed without a date; an empty slot is not listed.
  std::ofstream("autosave_3.bin", std::ios::binary) << "junk";
  std::ofstream("savedata_256.bin", std::ios::binary).put(0);
  list = mc->listSaves();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(MainCanvas::getSaveEntryText(list.back()).toUtf8(), "自動3");
  EXPECT_FALSE(list.back().dated);
}

TEST_F(Autosave, NoneAreWrittenWhenOff) {
  mc->setAutoSaveInterval(Settings::OFF);
  EXPECT_EQ(Settings::load().interval, Settings::OFF);
  jumpTo(MAY_1);
  EXPECT_FALSE(fs::exists("autosave_1.bin"));
  EXPECT_EQ(mc->m_history.size(), 1);  // the history is kept all the same
}

}  // namespace
