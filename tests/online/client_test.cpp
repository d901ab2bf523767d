// The online client: request header, login reply, upload pieces, READ record reader, address rules, ranking.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "online/QVFile.h"
#include "persist/SaveImage.h"
#include "../persist/empty_land_game.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
// After the game headers: the resolver header that httplib includes defines NO_DATA.
#include "fake_server.h"

namespace fs = std::filesystem;

namespace {

/// A game object in a temporary working folder, on the headless platform, pointed at a base address.
class Online : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = fs::current_path();
    char t[] = "/tmp/ensen_online_XXXXXX";
    m_dir = mkdtemp(t);
    fs::current_path(m_dir);
    setPlatform(&m_platform);
    mc = std::make_unique<MainCanvas>();
    mc->setScreen();
    QVWnd2::_wm_size(432, 768, 32);
  }
  void TearDown() override {
    mc.reset();
    setPlatform(nullptr);
    unsetenv("ENSEN_ONLINE_URL");
    fs::current_path(m_old);
    fs::remove_all(m_dir);
  }
  void useServer(const FakeServer& s) { setenv("ENSEN_ONLINE_URL", s.url().c_str(), 1); }
  void login(const char* id, const char* pass) {
    for (int i = 0; i < 15; i++) mc->LoginID[i] = mc->LoginPass[i] = 0;
    for (int i = 0; id[i] && i < 15; i++) mc->LoginID[i] = static_cast<int8_t>(id[i]);
    for (int i = 0; pass[i] && i < 15; i++) mc->LoginPass[i] = static_cast<int8_t>(pass[i]);
  }
  HeadlessPlatform m_platform;
  std::unique_ptr<MainCanvas> mc;
  fs::path m_old, m_dir;
};

TEST(QVFileHeader, ValuesArePercentEncoded) {
  const struct {
    const char *id, *pass, *prm, *want;
  } cases[] = {
      {"a&b=c", "%+ ", "P0", "id=a%26b%3Dc&pass=%25%2B%20&apl=vsh3&cmd=READ&prm=P0"},
      {"player1", "secret1", "", "id=player1&pass=secret1&apl=vsh3&cmd=READ&prm="},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QVFile::getPostHed(J_String(c.id), J_String(c.pass), J_String("vsh3"), J_String("READ"), J_String(c.prm))
                  .toUtf8(),
              c.want);
  // Texts travel as UTF-8.
  EXPECT_EQ(QVFile::escape(TX("駅")), "%E9%A7%85");
}

TEST_F(Online, SixteenCharacterPasswordIsSentAsFifteenBytes) {
  mc->m_iState = 5;
  mc->m_iYesNoY = -1;
  mc->m_b2IME = 3;
  mc->m_sIME = J_String("abcdefghijklmnop");
  mc->execTitleState();
  EXPECT_EQ(mc->getPostHed(J_String("pwm4n4"), J_String("AUTH"), J_String()).toUtf8(),
            "id=&pass=abcdefghijklmno&apl=pwm4n4&cmd=AUTH&prm=");
}

TEST_F(Online, LoginTakesTheNicknameUpToTheTab) {
  const struct {
    std::string reply;
    bool ok;
    std::string nick;
  } cases[] = {
      {"0\tnick\t", true, "nick"},
      {"0\t\xE9\xA7\x85\xE9\x95\xB7\t1234", true, "駅長"},
      {"0", true, ""},
      {"1", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    FakeServer s([&](const FakeRequest&) { return std::make_pair(200, c.reply); });
    useServer(s);
    mc->m_bLogin = false;
    mc->m_sNickName = J_String();
    login("player1", "secret1");
    EXPECT_EQ(mc->auth(), c.ok) << c.reply;
    EXPECT_EQ(mc->m_bLogin, c.ok);
    EXPECT_EQ(mc->m_sNickName.toUtf8(), c.nick);
    ASSERT_EQ(s.requests().size(), 1u);
    FakeRequest q = s.requests()[0];
    EXPECT_EQ(q.path, "/personal/qvfile.php");
    EXPECT_EQ(q.body, "id=player1&pass=secret1&apl=pwm4n4&cmd=AUTH&prm=");
    EXPECT_EQ(q.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(q.expect, "");
    EXPECT_EQ(q.agent.rfind("ensen/", 0), 0u);
  }
}

TEST_F(Online, StatusOtherThan200AndRedirectsFail) {
  for (int status : {302, 404, 500}) {
    FakeServer s([&](const FakeRequest&) { return std::make_pair(status, std::string("0\tnick\t")); });
    useServer(s);
    login("player1", "secret1");
    EXPECT_FALSE(mc->auth()) << status;
    EXPECT_EQ(s.requests().size(), 1u);  // the redirect is not followed
  }
}

TEST(HttpAddress, PlainHttpOnlyToThisMachine) {
  for (const char* u : {"https://example.org/personal/", "http://127.0.0.1:8080/", "http://127.9.8.7/",
                        "http://[::1]:80/", "http://localhost/", "HTTP://LOCALHOST/", "https://192.168.1.1/"})
    EXPECT_TRUE(HttpConnection::isAllowed(u)) << u;
  for (const char* u : {"http://example.org/", "http://192.168.1.1/", "http://128.0.0.1/", "ftp://127.0.0.1/",
                        "file:///etc/passwd", "not a url", "http://127.0.0.1.example.org/"})
    EXPECT_FALSE(HttpConnection::isAllowed(u)) << u;
  int64_t before = HttpConnection::requests();
  EXPECT_EQ(ComLib::connectHttp("http://example.org/personal/qvfile.php", J_String("x")), "");
  EXPECT_EQ(HttpConnection::requests(), before);  // refused unsent
}

/// Each ADD request's data after "&data=": a 16-bit array of 100000 goes as 36864, 36864 and 26272 elements,
/// an 8-bit one of 150000 as 65536, 65536 and 18928; the first piece carries the name and the length.
TEST_F(Online, RecordsGoInBoundedPieces) {
  const struct {
    MTP rec;
    std::vector<int> counts;
  } cases[] = {
      {MTP("w.bin", JArray<int16_t>(100000)), {36864, 36864, 26272}},
      {MTP("b.bin", JArray<int8_t>(150000)), {65536, 65536, 18928}},
      {MTP("d.bin", JArray<int32_t>(16384)), {16384}},
      {MTP("q.bin", JArray<int64_t>(20000)), {20000}},
      {MTP("e.bin", JArray<int16_t>()), {0}},
  };
  for (const auto& c : cases) {
    FakeServer s([](const FakeRequest&) { return std::make_pair(200, std::string("0")); });
    useServer(s);
    login("player1", "secret1");
    ASSERT_TRUE(mc->saveGameNet(c.rec));
    auto reqs = s.requests();
    ASSERT_EQ(reqs.size(), c.counts.size());
    const std::string hed = "id=player1&pass=secret1&apl=vsh3&cmd=WRITE&prm=ADD&data=";
    for (size_t i = 0; i < reqs.size(); i++) {
      ASSERT_EQ(reqs[i].body.rfind(hed, 0), 0u);
      size_t data = reqs[i].body.size() - hed.size();
      size_t head = i == 0 ? c.rec.m_sName.byteCount() + 1 + 4 : 0;
      EXPECT_EQ(data, head + static_cast<size_t>(c.counts[i]) * static_cast<size_t>(c.rec.width())) << i;
    }
    EXPECT_EQ(reqs[0].body.substr(hed.size(), c.rec.m_sName.byteCount() + 1), c.rec.m_sName.toUtf8() + '\0');
  }
}

/// The upload sends nothing without a save or for a refused one; a refused ADD ends it with the message.
TEST_F(Online, UploadChecksTheSaveAndEachReply) {
  FakeServer s([](const FakeRequest& q) {
    return std::make_pair(200, std::string(q.body.find("prm=ADD") != std::string::npos ? "3" : "0"));
  });
  useServer(s);
  login("player1", "secret1");
  EXPECT_EQ(mc->uploadSave().toUtf8(), "データがありません");
  {
    std::ofstream f("savedata_256.bin", std::ios::binary);
    f << "m_sba.bin" << '\0' << "garbage";
  }
  EXPECT_EQ(mc->uploadSave().toUtf8(), "データを読み込めませんでした");
  EXPECT_EQ(s.requests().size(), 0u);
  startEmptyLandGame(*mc);
  ASSERT_TRUE(mc->saveGame(false));
  EXPECT_EQ(mc->uploadSave().toUtf8(), "送信できませんでした");
  auto reqs = s.requests();
  ASSERT_EQ(reqs.size(), 2u);  // CREATE, then the first ADD, refused
  EXPECT_NE(reqs[0].body.find("prm=CREATE&data="), std::string::npos);
}

TEST(RecordReader, StopsAtTheEndOfItsRecord) {
  const std::string rec = std::string("Map.bin\0\0\0\0\3abc", 15);
  const struct {
    std::string reply;
    int64_t limit;
    bool complete;
    std::string bytes;
  } cases[] = {
      {"0\t" + rec + "NEXT", 100, true, rec},
      {"0\t" + std::string("x\0\0\0\0\0", 6) + "more", 100, true, std::string("x\0\0\0\0\0", 6)},
      {"0\t" + rec.substr(0, 12), 100, false, ""},
      {"1", 100, false, ""},
      {"4\t", 100, false, ""},
      {"0\t" + std::string("\0\0\0\0\0", 5), 100, false, ""},
      {"0\tn" + std::string("\0\xFF\xFF\xFF\xFF", 5), 100, false, ""},
      {"0\t" + rec, 14, false, ""},
      {"0\t" + std::string(5000, 'a'), 1 << 20, false, ""},
  };
  for (const auto& c : cases) {
    // Fed whole, and byte by byte.
    for (int step : {0, 1}) {
      RecordReader r(c.limit);
      size_t used = 0;
      if (step == 0) {
        r.feed(reinterpret_cast<const int8_t*>(c.reply.data()), c.reply.size());
      } else {
        while (used < c.reply.size() && r.feed(reinterpret_cast<const int8_t*>(c.reply.data()) + used, 1)) used++;
      }
      EXPECT_EQ(r.complete(), c.complete) << c.reply.size() << " " << step;
      if (c.complete) EXPECT_EQ(std::string(r.bytes().begin(), r.bytes().end()), c.bytes);
    }
  }
}

/// The ranking: the body fields, the result page opened from "R\tD", nothing for a short reply, and a save
/// that was loaded turning into a free game.
TEST_F(Online, SendRankPostsTheStageAndDateAndOpensTheResult) {
  std::string reply;
  FakeServer s([&](const FakeRequest&) { return std::make_pair(200, reply); });
  useServer(s);
  login("player1", "p&ss");
  // Stage 2 cleared in game year 3 (1972) on 1 April at 09:05.
  mc->m_sba[6] = 2;
  mc->m_la[0] = (821LL * 86400 + 9 * 3600 + 5 * 60) * 1000;
  const struct {
    std::string reply;
    std::vector<std::string> opened;
  } cases[] = {
      {"5\tabc", {s.url() + "personal/rank5_entry.php?ap=vsh3&ra=5&dt=abc"}},
      {"ok", {}},
      {"", {}},
      {"12\t7\n", {s.url() + "personal/rank5_entry.php?ap=vsh3&ra=12&dt=7"}},
  };
  for (const auto& c : cases) {
    reply = c.reply;
    m_platform.m_aOpened.clear();
    mc->m_aOpenedUrls.clear();
    mc->sendRank();
    EXPECT_EQ(m_platform.m_aOpened, c.opened) << c.reply;
  }
  auto reqs = s.requests();
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ(reqs[0].path, "/personal/rank5_send.php");
  EXPECT_EQ(reqs[0].body, "ap=vsh3&st=2&sc=000304010905&id=player1&pa=p%26ss");
  // A game loaded from a save: the mark goes, the stage becomes 0 and the save is written again. (Only a game
  // the loader accepts is saved: a game on the smallest map stands in for the loaded stage.)
  startEmptyLandGame(*mc);
  mc->m_sba[6] = 2;
  reply = "1\t9";
  mc->m_bLoad = true;
  mc->sendRank();
  EXPECT_FALSE(mc->m_bLoad);
  EXPECT_EQ(mc->m_sba[6], 0);
  EXPECT_TRUE(fs::exists("savedata_256.bin"));
  EXPECT_GT(fs::file_size("savedata_256.bin"), 1u);
}

TEST_F(Online, OpenedPagesAreRecorded) {
  setenv("ENSEN_ONLINE_URL", "https://example.org/game", 1);
  mc->m_iState = 4;
  QVWnd2::m_ia2Pos[mc->m_iWndTitleSonotaA] = 1;
  QVWnd2::startCmd(mc->m_iWndTitleSonotaA);
  mc->m_sbaKey[4] = 1;
  mc->execTitleState();
  mc->m_sbaKey[4] = 0;
  ASSERT_EQ(mc->m_aOpenedUrls.size(), 1u);
  EXPECT_EQ(mc->m_aOpenedUrls[0], "https://example.org/game/personal/entry.php");
}

}  // namespace
