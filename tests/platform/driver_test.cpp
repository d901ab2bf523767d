/** @file driver_test.cpp  The headless driver: script errors, expect, text entry, state paths. */
#include "platform/headless/Driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/ViewerSocket.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"

namespace {
// Runs the headless driver in two ways: whole scripts, judged by exit code and error text, and
// single lines on a driver whose game the test then inspects through g_mcp. Such tests call
// ensureGame before they touch the game, and advance lets it take up what a line or the test has
// set. Exit code 0 means that the expectations held, 1 that one failed and 2 that the script
// itself was wrong. Other tests cover the value tree behind expect paths and dumps, and the
// writers registered for it.
int runScript(const std::string& text) {
  Driver d;
  std::istringstream in(text);
  return d.run(in, "test");
}
}  // namespace

// A path that names nothing or a value of another type fails the expect and gives 1, while a
// malformed line, such as one with an unknown operator, gives 2. The last case shows that 2 stands
// even with an expect after it that would fail.
TEST(Driver, ExitCodes) {
  struct Case {
    const char* script;
    int code;
  } cases[] = {
      {"# nothing\n\n", 0},
      {"wait 10\nexpect state == 2\n", 0},
      {"wait 10\nexpect state != 2\n", 1},
      {"wait 10\nexpect state == 9\nexpect state == 2\n", 1},  // goes on after a failed expect
      {"expect nothing.here == 1\n", 1},
      {"expect la[99] == 0\n", 1},
      {"expect la[99999999999999999999] == 0\n", 1},       // an index beyond every number names nothing
      {"wait 10\ncopydata t 40\nexpect la[0] == 0\n", 0},  // copy data before a game runs changes nothing
      {"expect msg == \"\"\n", 0},
      {"expect state == \"2\"\n", 1},  // a text is not a number
      {"jump 3\n", 2},
      {"press nokey\n", 2},
      {"wait -5\n", 2},
      {"expect state ~ 2\n", 2},
      {"click 10 10 Q\n", 2},
      {"type abc\n", 2},  // no entry open
      {"wait 10\nbogus\nexpect state == 9\n", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(runScript(c.script), c.code) << c.script;
}

/// A dump whose file cannot be written, opened or filled, ends the script with exit 2 and says why.
TEST(Driver, ADumpThatCannotBeWrittenIsAScriptError) {
  // /dev/full can be opened but refuses the data, so it tests the write; the other two paths
  // already fail to open.
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"dump /dev/full\n", "dump: cannot write /dev/full: No space left on device"},
      {"dump /nonexistent-folder/state.json\n", "dump: cannot write /nonexistent-folder/state.json: No such file or directory"},
      {"dump /\n", "dump: cannot write /: Is a directory"},
  };
  for (const Case& c : cases) {
    Driver d;
    std::istringstream in(c.script);
    // The reason goes to stderr and is not part of the exit code, so it is captured around the
    // run.
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.run(in, "test"), 2) << c.script;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.script << err;
  }
}

TEST(Driver, KeyNames) {
  EXPECT_EQ(keyIndexOfName("enter"), 28);
  // The keypad key is the main Enter key plus 256: 28 + 256 = 284.
  EXPECT_EQ(keyIndexOfName("kpenter"), 284);
  EXPECT_EQ(keyIndexOfName("f12"), 88);
  EXPECT_EQ(keyIndexOfName("colon"), 40);
  EXPECT_EQ(keyIndexOfName("hash"), 4);
  // The top-row digits: 1 … 9 are scan codes 2 … 10, 0 is 11 (3 is the key of "#").
  for (int d = 1; d <= 9; d++) EXPECT_EQ(keyIndexOfName(std::to_string(d)), d + 1) << d;
  EXPECT_EQ(keyIndexOfName("0"), 11);
  // Only single digits are key names, so 10 is unknown and gives −1.
  EXPECT_EQ(keyIndexOfName("10"), -1);
  // The sc: form takes the index itself, up to 511; a larger number or a text gives −1.
  EXPECT_EQ(keyIndexOfName("sc:511"), 511);
  EXPECT_EQ(keyIndexOfName("sc:512"), -1);
  EXPECT_EQ(keyIndexOfName("sc:x"), -1);
}

// Follows m_b2IME through one entry: 1 asks for it, 2 means the line is open, 3 that the text is
// ready in m_sIME, and 0 that it was consumed. m_bTimer1 is set while the entry has the tick and
// clears on an advance after the return to 0.
TEST(Driver, TextEntryHandsTheTickToTheTimerAndBack) {
  Driver d;
  d.ensureGame();
  d.advance(50);
  MainCanvas* mc = g_mcp;
  mc->m_sIME = TX("旧名");
  mc->m_b2IME = 1;  // a handler asks for a text entry
  d.advance(5);
  EXPECT_TRUE(d.m_platform.m_bTimer1);
  EXPECT_EQ(mc->m_b2IME, 2);
  EXPECT_TRUE(d.m_platform.m_bEntryOpen);
  EXPECT_EQ(mc->m_pEdit->bytes(), "");  // the line starts empty
  // Integer division: the line is 43 high.
  EXPECT_EQ(mc->m_pEdit->m_iH, 432 / 10);
  // The rest of the line is the text, with its space and its #, which starts no comment here.
  EXPECT_EQ(d.runLine("type 東京 駅#1", 1), 0);
  EXPECT_EQ(mc->m_b2IME, 3);
  EXPECT_EQ(mc->m_sIME.toUtf8(), "東京 駅#1");
  EXPECT_FALSE(d.m_platform.m_bEntryOpen);
  // The test takes the handler's part here; the tick goes back only once the value is 0.
  mc->m_b2IME = 0;  // consumed by the state's handler
  d.advance(5);
  EXPECT_FALSE(d.m_platform.m_bTimer1);
}

TEST(Driver, EntryWaitsUntilSelectIsReleased) {
  Driver d;
  d.ensureGame();
  d.advance(50);
  d.runLine("down enter", 1);
  g_mcp->m_b2IME = 1;
  d.advance(20);
  // While Enter is held the request stays at 1, however long the clock runs; it becomes 2 only
  // after the release.
  EXPECT_EQ(g_mcp->m_b2IME, 1);
  d.runLine("up enter", 2);
  d.advance(2);
  EXPECT_EQ(g_mcp->m_b2IME, 2);
}

TEST(StateValue, PathsAndJson) {
  StateValue s;
  s.set("state", StateValue::num(17));
  int a[] = {5, -6};
  // The range is half open, so a + 2 lies just past the second number.
  s.set("la", StateValue::numbers(a, a + 2));
  StateValue m;
  m.set("mesh", StateValue::num(100));
  m.set("name", StateValue::str("駅\"1\""));
  s.set("map", m);
  EXPECT_EQ(s.find("state")->number, 17);
  EXPECT_EQ(s.find("la[1]")->number, -6);
  EXPECT_EQ(s.find("map.mesh")->number, 100);
  EXPECT_EQ(s.find("la[2]"), nullptr);
  // This index is 2 to the power 64, which would wrap to 0 in 64 bits and wrongly find the first
  // number.
  EXPECT_EQ(s.find("la[18446744073709551616]"), nullptr);
  // Eleven digits are refused even though their value, 1, is a valid index.
  EXPECT_EQ(s.find("la[00000000001]"), nullptr);
  EXPECT_EQ(s.find("la.x"), nullptr);
  EXPECT_EQ(s.find("map[0]"), nullptr);
  EXPECT_EQ(s.find(".state"), nullptr);
  EXPECT_EQ(s.find("map."), nullptr);
  // Members keep the order in which they were set, number lists stay on one line, and quotes are
  // escaped while other UTF-8 text passes unchanged.
  EXPECT_EQ(s.toJson(),
            "{\n  \"state\": 17,\n  \"la\": [5, -6],\n  \"map\": {\n    \"mesh\": 100,\n"
            "    \"name\": \"駅\\\"1\\\"\"\n  }\n}");
}

namespace {
// Both registrations run while the program's globals are initialised, before any test builds a
// dump; the returned flags give them a variable to initialise.
const bool g_testWriter =
    StateDump::add("zz_test", [](const MainCanvas&, StateValue& s) { s.set("zz_test", StateValue::num(42)); });
const bool g_testCount = StateDump::addCount("zz_table", [] { return int64_t{7}; });
}  // namespace

TEST(StateDump, RegisteredWritersAndCountsAppear) {
  ASSERT_TRUE(g_testWriter && g_testCount);
  MainCanvas mc;
  StateValue s = StateDump::build(mc);
  EXPECT_EQ(s.find("zz_test")->number, 42);
  EXPECT_EQ(s.find("counts.zz_table")->number, 7);
  // A canvas just constructed has had no tick, so its state is still 0.
  EXPECT_EQ(s.find("state")->number, 0);
  EXPECT_EQ(s.find("map.grid")->number, 50);
}

TEST(Driver, ShotWritesAPngOfTheClientSize) {
  std::string file = ::testing::TempDir() + "ensen_shot_test.png";
  ASSERT_EQ(runScript("size 320 200\nwait 50\nshot " + file + "\n"), 0);
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The first 24 bytes of a PNG are the signature (8), the length and type of the IHDR chunk (4 +
  // 4), then width and height, high byte first. A width of 320 is stored as 00 00 01 40, or 256 +
  // 64.
  unsigned char h[24] = {};
  ASSERT_EQ(std::fread(h, 1, 24, f), 24u);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(h, "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ((h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19], 320);  // IHDR width
  EXPECT_EQ((h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23], 200);  // IHDR height
  std::remove(file.c_str());
  EXPECT_EQ(runScript("shot /nonexistent-dir/x.png\n"), 2);
}

TEST(Driver, TheEntryLineHasTheKeysAndOnlyReturnEndsIt) {
  Driver d;
  d.ensureGame();
  d.advance(50);
  g_mcp->m_b2IME = 1;
  d.advance(5);
  ASSERT_TRUE(d.m_platform.m_bEntryOpen);
  // Neither key closes the line, and the Esc press does not reach the game's key table, where its
  // index is 1.
  d.runLine("press esc", 1);
  d.runLine("press x", 2);
  EXPECT_TRUE(d.m_platform.m_bEntryOpen);
  EXPECT_EQ(g_mcp->m_btaKey[1], 0);
  // Text arrives as characters, not key presses: the x above added nothing, so Backspace turns ab
  // into a.
  g_mcp->m_pEdit->insertUtf8("ab");
  d.runLine("press sc:14", 3);  // Backspace
  d.runLine("press enter", 4);
  EXPECT_FALSE(d.m_platform.m_bEntryOpen);
  EXPECT_EQ(g_mcp->m_b2IME, 3);
  EXPECT_EQ(g_mcp->m_sIME.toUtf8(), "a");
}

TEST(Driver, CopyDataLinesReachTheGameAsDatagramsOfTheViewerSocket) {
  Driver d;
  d.ensureGame();
  d.advance(100);
  // Copy data changes nothing before a game runs, so the state is set by hand.
  g_mcp->m_iState = 17;  // a game runs
  EXPECT_EQ(d.runLine("copydata t 40,p 1;2;3;4;5", 1), 0);
  EXPECT_EQ(g_mcp->m_la[0], 40);
  EXPECT_EQ(g_mcp->m_sCopyData.toUtf8(), "1;2;3;4;5");
  // Commas separate the records and they apply in order, so the later time, 160, remains.
  EXPECT_EQ(d.runLine("  copydata t 120 #,t 160", 2), 0);  // '#' is no comment here
  EXPECT_EQ(g_mcp->m_la[0], 160);
  // The five characters before the filler take the payload past the limit. It is dropped whole, so
  // the clock does not go to 80, yet the line still returns 0.
  std::string big = "copydata t 80," + std::string(ViewerSocket::MAX_BYTES, 'x');  // over 64 KiB: refused
  EXPECT_EQ(d.runLine(big, 3), 0);
  EXPECT_EQ(g_mcp->m_la[0], 160);
  EXPECT_EQ(d.runLine("copydata", 4), 0);  // an empty payload empties the records
  EXPECT_EQ(g_mcp->m_sCopyData.toUtf8(), "");
}

// An include runs the lines of its file in place, found beside the including file; its errors name it.
TEST(Driver, IncludeRunsTheFileInPlace) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("ensen_include_" + std::to_string(::getpid()));
  fs::create_directories(dir / "part");
  auto write = [&](const fs::path& p, const char* text) { std::ofstream(p) << text; };
  // The inner name is looked up in part, beside this file, and not in the directory of the outer
  // script.
  write(dir / "part" / "opening.ens.inc", "wait 10\ninclude inner.ens.inc\n");
  write(dir / "part" / "inner.ens.inc", "expect state == 2\n");
  write(dir / "part" / "failing.ens.inc", "expect state == 9\n");
  write(dir / "part" / "bad.ens.inc", "\nbogus\n");
  // A file that includes itself ends at the limit on open files instead of recursing without end.
  write(dir / "part" / "loop.ens.inc", "include loop.ens.inc\n");
  struct Case {
    const char* script;
    int code;
    const char* message;  // part of what stderr says, "" for nothing
  } cases[] = {
      {"include part/opening.ens.inc\nexpect state == 2\n", 0, ""},
      {"include part/failing.ens.inc\nexpect state == 2\n", 1, "failing.ens.inc:1"},
      {"include part/bad.ens.inc\nwait 10\n", 2, "bad.ens.inc:2: unknown command bogus"},
      {"include part/missing.ens.inc\n", 2, "test:1: include: cannot read part/missing.ens.inc"},
      {"include part/loop.ens.inc\n", 2, "more than 16 files open"},
      {"include\n", 2, "include: expected FILE"},
  };
  for (const Case& c : cases) {
    Driver d;
    // A script read from a string has no path, so its directory is set here for the first include
    // to start from.
    d.m_sDir = dir.string();
    std::istringstream in(c.script);
    testing::internal::CaptureStderr();
    const int code = d.run(in, "test");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code) << c.script;
    // Searching for an empty message finds it at position 0, so the first case passes whatever
    // stderr holds.
    EXPECT_NE(err.find(c.message), std::string::npos) << c.script << err;
    EXPECT_EQ(d.m_sName, "test") << c.script;  // the including script names the lines after it
  }
  fs::remove_all(dir);
}
