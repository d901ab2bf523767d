/** @file CommandLine_test.cpp  Switches of the command line: where they may stand and what they read. */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/MainCanvas.h"

TEST(CommandLine, NoSwitchesGiveTheDefaultCentredWindow) {
  CommandLine cl = parseCommandLine("ensen");
  EXPECT_EQ(cl.iWidth, 768);
  EXPECT_EQ(cl.iHeight, 432);
  EXPECT_EQ(cl.left(1920), (1920 - 768) / 2);
  EXPECT_EQ(cl.top(1080), (1080 - 432) / 4);
  EXPECT_FALSE(cl.bPopup);
  EXPECT_FALSE(cl.layered());
  EXPECT_FALSE(cl.viewer());
}

TEST(CommandLine, SwitchTable) {
  struct Case {
    const char* line;
    int w, h, alpha;
    bool popup, tool, alphaOn, key;
  } cases[] = {
      {"ensen -w1024 -h576 -p", 1024, 576, 128, true, false, false, false},
      {"ensen -w 1024 -h 576", 1024, 576, 128, false, false, false, false},  // blanks before a number are passed
      {"ensen -a", 768, 432, 128, false, false, true, false},
      {"ensen -a200 -c", 768, 432, 200, false, false, true, true},
      {"ensen -a 200", 768, 432, 128, false, false, true, false},  // the number must follow the letter
      {"ensen -t", 768, 432, 128, false, true, false, false},
      {"ensen -t -a", 768, 432, 128, false, false, true, false},  // layered loses the tool window
      {"ensen -c -t", 768, 432, 128, false, false, false, true},
      {"ensen -q -Z -w640", 640, 432, 128, false, false, false, false},  // unknown letters are passed over
      {"ense-w800", 768, 432, 128, false, false, false, false},          // the first five characters are skipped
      {"ensen -w800-h300", 800, 300, 128, false, false, false, false},   // a '-' anywhere starts a switch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandLine cl = parseCommandLine(c.line);
    EXPECT_EQ(cl.iWidth, c.w);
    EXPECT_EQ(cl.iHeight, c.h);
    EXPECT_EQ(cl.iAlpha, c.alpha);
    EXPECT_EQ(cl.bPopup, c.popup);
    EXPECT_EQ(cl.bTool, c.tool);
    EXPECT_EQ(cl.bAlpha, c.alphaOn);
    EXPECT_EQ(cl.bColorKey, c.key);
  }
}

TEST(CommandLine, PositionSwitches) {
  CommandLine cl = parseCommandLine("ensen -x10 -y-20");
  EXPECT_EQ(cl.left(1920), 10);
  EXPECT_EQ(cl.top(1080), -20);
}

TEST(CommandLine, PathsEndAtBlanksAndAreCut) {
  CommandLine cl = parseCommandLine("ensen -X/data/my map.xml -w900");
  EXPECT_STREQ(cl.sXML, "/data/my");
  EXPECT_TRUE(cl.viewer());
  EXPECT_EQ(cl.iWidth, 900);

  // Paths are UTF-8 bytes: bytes of 0x80 and above belong to the path; a tab or a newline ends it.
  cl = parseCommandLine("ensen -C/home/user/駅一覧.csv -D線路\t.dxf -X地形\n.xml");
  EXPECT_STREQ(cl.sCSV, "/home/user/駅一覧.csv");
  EXPECT_STREQ(cl.sDXF, "線路");
  EXPECT_STREQ(cl.sXML, "地形");

  std::string longPath(300, 'a');
  cl = parseCommandLine("ensen -D" + longPath + " -p");
  EXPECT_EQ(std::string(cl.sDXF), std::string(259, 'a'));
  EXPECT_TRUE(cl.bPopup);
}

TEST(CommandLine, LoadNamesASaveFileByItsWholeWord) {
  struct Case {
    std::string line;
    std::string load;
    int w;
    bool popup;
  } cases[] = {
      {"ensen --load autosave_2.bin", "autosave_2.bin", 768, false},
      {"ensen -w640 --load   saves/my-game.bin -p", "saves/my-game.bin", 640, true},  // its '-' starts no switch
      {"ensen --load 保存/ゲーム.bin", "保存/ゲーム.bin", 768, false},
      {"ensen -p --load", "", 768, true},
      {"ensen --loading x -w500", "", 500, false},  // not the switch: passed over as before
      {"ensen --load " + std::string(300, 'a') + "-w500", std::string(259, 'a'), 768, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandLine cl = parseCommandLine(c.line);
    EXPECT_EQ(std::string(cl.sLoad), c.load);
    EXPECT_EQ(cl.iWidth, c.w);
    EXPECT_EQ(cl.bPopup, c.popup);
    EXPECT_FALSE(cl.viewer());
  }
}

TEST(CommandLine, MinusInsideTheProgramPathStartsASwitch) {
  // "/opt/e-w500/ensen": the '-' of the path is after the fifth character
  CommandLine cl = parseCommandLine(joinCommandLine(2, std::array<const char*, 2>{"/opt/e-w500/ensen", "-p"}.data()));
  EXPECT_EQ(cl.iWidth, 500);
  EXPECT_TRUE(cl.bPopup);
}

TEST(CommandLine, AUtf8TerrainPathOpensTheFileItNames) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ensen-cl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "地形データ.xml").string();
  {
    std::ofstream f(path, std::ios::binary);
    f << "<terrain/>";
  }
  CommandLine cl = parseCommandLine("ensen -X" + path + " -p");
  ASSERT_EQ(std::string(cl.sXML), path);
  EXPECT_TRUE(cl.viewer());
  EXPECT_TRUE(cl.bPopup);
  // The game object takes the path over as it is and opens that very file.
  MainCanvas mc;
  mc.setStartFile(cl.sCSV, cl.sDXF, cl.sXML);
  std::ifstream in(mc.m_sXML._toCP(), std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "<terrain/>");
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, HostileSizesAreKeptToTheWindowRangeBeforePositioning) {
  struct Case {
    const char* line;
    int w, h, left, top;
  } cases[] = {
      {"ensen -w-2147483648 -h-5 -p", 1, 1, (1920 - 1) / 2, (1080 - 1) / 4},
      {"ensen -w0 -h-2147483648", 1, 1, (1920 - 1) / 2, (1080 - 1) / 4},
      {"ensen -w2147483647 -h99999999999", 16384, 16384, (1920 - 16384) / 2, (1080 - 16384) / 4},
      {"ensen -w-99999999999 -x-2147483648 -y2147483647", 1, 432, INT_MIN, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandLine cl = parseCommandLine(c.line);
    EXPECT_EQ(cl.width(), c.w);
    EXPECT_EQ(cl.height(), c.h);
    EXPECT_EQ(cl.left(1920), c.left);
    EXPECT_EQ(cl.top(1080), c.top);
  }
  // The screen size itself may be anything the display reports.
  CommandLine cl = parseCommandLine("ensen -w-2147483648");
  EXPECT_EQ(cl.left(INT_MIN), static_cast<int>((int64_t{INT_MIN} - 1) / 2));
}
