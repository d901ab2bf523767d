/** @file screenshot_test.cpp  Screenshots: the folder (XDG), the name from the clock, the PNG file, failures;
 * and the notice the window shows through the game's message window. */
#include "platform/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"
#include "shell/WndProc.h"

namespace fs = std::filesystem;

namespace {

/// Sets or clears environment variables for one test and puts them back afterwards.
class Env {
 public:
  void set(const char* name, const std::string& value) {
    remember(name);
    setenv(name, value.c_str(), 1);
  }
  void clear(const char* name) {
    remember(name);
    unsetenv(name);
  }
  ~Env() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      auto& [name, value, had] = *it;
      if (had)
        setenv(name.c_str(), value.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    tzset();
  }

 private:
  void remember(const char* name) {
    const char* v = std::getenv(name);
    m_saved.push_back({name, v ? v : "", v != nullptr});
  }
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> m_saved;
};

/// A fresh empty folder under the test's temporary folder.
std::string freshDir(const std::string& name) {
  fs::path p = fs::path(::testing::TempDir()) / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

/// Width and height from a PNG's header, {0, 0} when it is not a PNG.
std::pair<int, int> pngSize(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!f.read(reinterpret_cast<char*>(h), 24) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  return {(h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19], (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23]};
}

}  // namespace

TEST(Screenshot, NameFromTheLocalTime) {
  Env env;
  env.set("TZ", "UTC");
  tzset();
  EXPECT_EQ(screenshotFileName(0), "ensen-19700101-000000.png");
  EXPECT_EQ(screenshotFileName(1797897599), "ensen-20261221-235959.png");
  env.set("TZ", "JST-9");
  tzset();
  EXPECT_EQ(screenshotFileName(1797897599), "ensen-20261222-085959.png");
}

TEST(Screenshot, FolderFromTheEnvironment) {
  Env env;
  std::string home = freshDir("shot_home"), config = freshDir("shot_config");
  env.set("HOME", home);
  env.set("XDG_CONFIG_HOME", config);
  // $XDG_PICTURES_DIR first.
  env.set("XDG_PICTURES_DIR", "/somewhere/pictures");
  EXPECT_EQ(screenshotFolder(), "/somewhere/pictures");
  // Without it and without a configured folder: the data folder.
  env.clear("XDG_PICTURES_DIR");
  env.set("XDG_DATA_HOME", home + "/data");
  EXPECT_EQ(screenshotFolder(), home + "/data/ensen");
  env.clear("XDG_DATA_HOME");
  EXPECT_EQ(screenshotFolder(), home + "/.local/share/ensen");
  // The folder the user configured, as xdg-user-dir reads it (when the tool is installed).
  std::ofstream(config + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  if (std::system("command -v xdg-user-dir >/dev/null 2>&1") == 0) {
    EXPECT_EQ(screenshotFolder(), home + "/Bilder");
  }
}

TEST(Screenshot, WritesAPngAndNeverOverwrites) {
  std::string dir = freshDir("shot_write") + "/new/pictures";  // made when missing
  std::vector<uint32_t> px(64 * 40, 0x336699);
  std::string path, err;
  ASSERT_TRUE(saveScreenshot(dir, 0, px.data(), 64, 40, path, err)) << err;
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir));
  EXPECT_EQ(pngSize(path), std::make_pair(64, 40));
  std::string first = path;
  ASSERT_TRUE(saveScreenshot(dir, 0, px.data(), 64, 40, path, err)) << err;
  EXPECT_NE(path, first);
  EXPECT_EQ(fs::path(path).filename().string().substr(21), "-2.png");
  EXPECT_EQ(pngSize(first), std::make_pair(64, 40));
}

TEST(Screenshot, AFolderThatCannotBeMadeFailsAndWritesNothing) {
  std::string dir = freshDir("shot_fail");
  std::ofstream(dir + "/file") << "x";
  std::vector<uint32_t> px(8 * 8, 0);
  std::string path, err;
  EXPECT_FALSE(saveScreenshot(dir + "/file/pictures", 0, px.data(), 8, 8, path, err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(saveScreenshot("", 0, px.data(), 8, 8, path, err));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(Screenshot, TheNoticeShowsInTheGameForItsTime) {
  Driver d;
  d.ensureGame();
  WndProc::showMessage(TX("画面を保存しました"), 1000);  // before boot: nothing
  EXPECT_EQ(g_mcp->m_iMsgWait, 0);
  d.advance(200);
  ASSERT_EQ(g_mcp->m_iState, 2);
  WndProc::showMessage(TX("画面を保存しました"), 1000);
  EXPECT_EQ(d.state().find("msg")->text, "画面を保存しました");
  d.advance(960);
  EXPECT_EQ(d.state().find("msg")->text, "画面を保存しました");
  d.advance(80);
  EXPECT_EQ(d.state().find("msg")->text, "");
}
