// Saved games: the section layout, round trips, the status record, pieces of an upload, and refused files that
// leave the running game exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../railway/track_invariants.h"
#include "../world/town_invariants.h"
#include "economy/Calendar.h"
#include "persist/SaveImage.h"
#include "empty_land_game.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "railway/Form.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace fs = std::filesystem;

namespace {

std::vector<int8_t> bytesOf(const ByteArray& a) { return std::vector<int8_t>(a.begin(), a.end()); }
ByteArray arrayOf(const std::vector<int8_t>& v) { return ByteArray(v.data(), static_cast<int>(v.size())); }

void writeFile(const std::string& path, const std::vector<int8_t>& v) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
}
std::vector<int8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  return std::vector<int8_t>(s.begin(), s.end());
}

/// A free game on 256 × 256 cells of 10 m with ground track: a 500 m straight, a branch that makes a switch,
/// an elevated piece and a signal; each test runs in a fresh working folder with a headless platform.
class SaveGame : public ::testing::Test {
 protected:
  void SetUp() override {
    setPlatform(&m_platform);
    m_old = fs::current_path();
    char tmpl[] = "/tmp/ensen_save_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    fs::current_path(m_dir);
    mc = std::make_unique<MainCanvas>();
    startEmptyLandGame(*mc);
    mc->addRail(0, 24, 0, 12800, 12800, 0, 12800, 17800);
    mc->addRail(0, 12, 0, 12800, 14000, 0, 13300, 15000);
    mc->addRail(1, 24, 60, 20000, 20000, 60, 20000, 21000);
    mc->setSignal(0, 12800, 16500);
    Map::setSLv(3, 4, 1234);
    // A company house, a town office and two crossing roads.
    ASSERT_GE(mc->constructBuilding(5, 5, 30, 0), 0);
    ASSERT_GE(mc->constructBuilding(6, 9, 40, -1), 0);
    for (int x = 100; x <= 106; x++) mc->createRoad(100, x);
    for (int y = 97; y <= 103; y++) mc->createRoad(y, 103);
    // A station with a building beside the straight and a platform on it; two trains, the second sold.
    mc->m_swa[4] = 126;
    mc->m_swa[5] = 155;
    ASSERT_GE(mc->constructStation(), 0);
    ASSERT_GE(mc->constructFoBuild(0, 0, 12800, 15000, 0, 12800, 16000, -1, -1), 0);
    ASSERT_TRUE(mc->buyTrain_main(0, 2, 0));
    ASSERT_TRUE(mc->buyTrain_main(1, 0, 1));
    std::vector<int32_t> on = Rail::getAll_RZYX(0, 12800, 17000);
    ASSERT_FALSE(on.empty());
    const int n = on[0];
    ASSERT_TRUE(Train::setRail(0, 0, 12800, 17000, Rail::m_iTY[n] - Rail::m_iFY[n], Rail::m_iTX[n] - Rail::m_iFX[n]));
    mc->sellTrain(1);
    ASSERT_EQ(Train::size(), 2);
    ASSERT_EQ(track_check::check(), "");
  }
  void TearDown() override {
    mc.reset();
    fs::current_path(m_old);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
    setPlatform(nullptr);
  }
  /// The game saved to memory.
  std::vector<int8_t> save() {
    DataOutputStream out;
    mc->saveGameTo(out);
    return bytesOf(out.toByteArray());
  }
  /// Byte offset of every section and of the end.
  static std::vector<size_t> offsets(const std::vector<int8_t>& file) {
    SaveImage img;
    EXPECT_TRUE(img.parse(arrayOf(file))) << img.error();
    std::vector<size_t> o{0};
    for (int b : img.m_aSecBytes) o.push_back(o.back() + static_cast<size_t>(b));
    return o;
  }
  static size_t nameLen(int k) { return std::strlen(SaveImage::kSections[k].name) + 1; }
  static void putInt(std::vector<int8_t>& f, size_t at, int32_t v) {
    for (int i = 0; i < 4; i++) f[at + i] = static_cast<int8_t>(static_cast<uint32_t>(v) >> (24 - 8 * i));
  }

  HeadlessPlatform m_platform;
  fs::path m_old, m_dir;
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(SaveGame, SectionsInTableOrderWithTheHeaderLengths) {
  std::vector<int8_t> f = save();
  SaveImage img;
  ASSERT_TRUE(img.parse(arrayOf(f))) << img.error();
  ASSERT_EQ(img.m_aSec.size(), 112u);
  for (int k = 0; k < 112; k++) EXPECT_EQ(img.m_aSec[k].m_sName._toCP(), SaveImage::kSections[k].name);
  const int header[4] = {28, 20, 96, 160};
  for (int k = 0; k < 4; k++) EXPECT_EQ(img.m_aSec[k].size(), header[k]) << k;
  EXPECT_EQ(img.m_lBytes, static_cast<int64_t>(f.size()));
  EXPECT_EQ(img.m_aValid[static_cast<int>(SaveClass::RAIL)], Rail::count());
  EXPECT_EQ(img.m_aValid[static_cast<int>(SaveClass::SIGNAL)], Signal::count());
  EXPECT_EQ(img.m_aValid[static_cast<int>(SaveClass::BUNKI)], Bunki::count());
  EXPECT_EQ(img.m_aSec[9].length(), 47);
}

TEST_F(SaveGame, ASoldTrainKeepsItsSlotMarkedFree) {
  std::vector<int8_t> f = save();
  SaveImage img;
  ASSERT_TRUE(img.parse(arrayOf(f))) << img.error();
  ASSERT_EQ(img.m_aSec[23].length(), 2);
  EXPECT_EQ(img.m_aSec[23].sw[0], 0);
  EXPECT_EQ(img.m_aSec[23].sw[1], -1);
  EXPECT_EQ(img.m_aSec[39].length(), 2 * 1024);
  EXPECT_EQ(img.m_aValid[static_cast<int>(SaveClass::TRAIN)], 1);
  EXPECT_EQ(img.m_aValid[static_cast<int>(SaveClass::TRAIN_RS)], 3);
  EXPECT_EQ(img.m_aValid[static_cast<int>(SaveClass::STATION)], 1);
  EXPECT_EQ(img.m_aValid[static_cast<int>(SaveClass::STBUILD)], 1);
  EXPECT_EQ(img.m_aValid[static_cast<int>(SaveClass::FOBUILD)], FoBuild::count());
  const int rs = Train::obj[0].m_rs;
  Train::init();
  ASSERT_EQ(mc->loadGameFrom(arrayOf(f), 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  EXPECT_EQ(Train::size(), 2);
  EXPECT_TRUE(Train::isValid(0));
  EXPECT_FALSE(Train::isValid(1));
  EXPECT_EQ(Train::obj[0].m_rc, 3);
  EXPECT_EQ(Train::obj[0].m_rs, rs);
  EXPECT_EQ(Train::toIndex(0), 0);
  EXPECT_EQ(Train_rs::count(), 3);
  EXPECT_EQ(Station::count(), 1);
  EXPECT_EQ(StBuild::count(), 1);
  EXPECT_EQ(mc->getMapIdx(126, 155), 0);
}

TEST_F(SaveGame, TrainSectionsAreEmptyWithoutTrains) {
  Train::setNonPlacement(0);
  Train::init();
  std::vector<int8_t> f = save();
  std::vector<size_t> o = offsets(f);
  for (int k = 23; k <= 49; k++) {
    size_t at = o[k] + nameLen(k);
    EXPECT_EQ(o[k + 1] - o[k], nameLen(k) + 4) << k;
    EXPECT_EQ(f[at - 1], 0);
    for (int i = 0; i < 4; i++) EXPECT_EQ(f[at + i], 0) << k;
  }
}

TEST_F(SaveGame, ASaveLoadsBackAndSavesAgainIdentically) {
  mc->m_sba[2] = 3;  // paused by the player and by a panel
  const int buildings = Building::count(), property = Property::count();
  std::vector<int8_t> a = save();
  // More is built after the save; loading brings the saved world back.
  mc->addRail(0, 24, 0, 30000, 30000, 0, 31000, 31000);
  mc->m_la[1] = 5;
  mc->removeBuildingAt(5, 5);
  mc->createRoad(50, 50);
  ASSERT_EQ(mc->loadGameFrom(arrayOf(a), 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  EXPECT_EQ(mc->m_sba[2], 1);
  EXPECT_TRUE(mc->m_bLoad);
  EXPECT_EQ(Map::getTyp(5, 5), 30);
  EXPECT_EQ(Map::getSLv(3, 4), 1234);
  EXPECT_EQ(track_check::check(), "");
  expectTownConsistent(*mc);
  EXPECT_EQ(Building::count(), buildings);
  EXPECT_EQ(Property::count(), property);
  EXPECT_GT(Crossing::count(), 0);
  std::vector<int8_t> b = save();
  {
    SaveImage ia, ib;
    ASSERT_TRUE(ia.parse(arrayOf(a)));
    ASSERT_TRUE(ib.parse(arrayOf(b)));
    for (int k = 0; k < 112; k++) EXPECT_EQ(ia.m_aSecBytes[k], ib.m_aSecBytes[k]) << SaveImage::kSections[k].name;
  }
  ASSERT_EQ(a.size(), b.size());
  size_t pause = nameLen(0) + 4 + 2;
  EXPECT_EQ(a[pause], 3);
  EXPECT_EQ(b[pause], 1);
  b[pause] = 3;
  EXPECT_EQ(a, b);
}

TEST_F(SaveGame, AContinuedGameSavesAgainIdentically) {
  mc->m_sba[2] = 3;
  mc->m_la[0] += 123456789;  // some time in the game
  ASSERT_TRUE(mc->saveGame(false));
  std::vector<int8_t> a = readFile("savedata_256.bin");
  // The program ends; the next one boots (header only) and continues from the title.
  mc.reset();
  mc = std::make_unique<MainCanvas>();
  mc->setScreen();
  EXPECT_FALSE(mc->loadGame(false, false));
  EXPECT_EQ(mc->m_sba[0], 2);
  QVWnd2::m_ia2Pos[mc->m_iWndTitleMenu] = 1;
  mc->m_iState = 14;
  mc->startGame(false);
  ASSERT_EQ(mc->m_iState, 16) << mc->m_sLoadError;
  EXPECT_TRUE(mc->m_bLoad);
  EXPECT_EQ(track_check::check(), "");
  expectTownConsistent(*mc);
  std::vector<int8_t> b = save();
  ASSERT_EQ(a.size(), b.size());
  // Continuing recomputes the fine view centre (m_la[15], m_la[16]); of the pause bits only the player's stays.
  const size_t la = nameLen(0) + 4 + 28 + nameLen(1) + 4 + 20 + nameLen(2) + 4 + 96 + nameLen(3) + 4;
  for (size_t i = la + 15 * 8; i < la + 17 * 8; i++) b[i] = a[i];
  const size_t pause = nameLen(0) + 4 + 2;
  EXPECT_EQ(a[pause], 3);
  EXPECT_EQ(b[pause], 1);
  b[pause] = a[pause];
  EXPECT_EQ(a, b);
}

TEST_F(SaveGame, SaveInfoReportsTheSectionsCountsAndRefusals) {
  std::vector<int8_t> f = save();
  bool valid = false;
  StateValue v = SaveImage::describe(arrayOf(f), valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(v.find("valid")->number, 1);
  EXPECT_EQ(v.find("error")->text, "");
  EXPECT_EQ(v.find("bytes")->number, static_cast<int64_t>(f.size()));
  ASSERT_EQ(v.find("sections")->items.size(), 112u);
  EXPECT_EQ(v.find("sections[50].name")->text, "Rail-m_typ.bin");
  EXPECT_EQ(v.find("sections[3].bytes")->number, 8 + 1 + 4 + 160);  // "m_la.bin", its zero byte, L, 20 × 8
  EXPECT_EQ(v.find("map.rows")->number, 256);
  EXPECT_EQ(v.find("map.mesh")->number, 100);
  EXPECT_EQ(v.find("date.year")->number, 1);
  EXPECT_EQ(v.find("date.month")->number, 4);
  EXPECT_EQ(v.find("cash")->number, mc->m_la[1]);
  EXPECT_EQ(v.find("counts.rail")->number, Rail::count());
  EXPECT_EQ(v.find("counts.train")->number, 1);
  EXPECT_EQ(v.find("counts.building")->number, Building::count());
  // A refused file names the section and the reason, without counts.
  f.resize(f.size() - 3);
  v = SaveImage::describe(arrayOf(f), valid);
  EXPECT_FALSE(valid);
  EXPECT_NE(v.find("error")->text.find("section 111 (Crossing-m_aNT.bin)"), std::string::npos);
  EXPECT_EQ(v.find("counts"), nullptr);
  EXPECT_EQ(v.find("sections")->items.size(), 111u);
  // The status record.
  std::vector<int8_t> stat(160, 0);
  stat[0] = 1;
  std::memcpy(&stat[1], "abc", 3);
  stat[16] = 'x';
  stat[159] = 4;
  v = SaveImage::describe(arrayOf(stat), valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(v.find("status.login")->text, "abc");
  EXPECT_EQ(v.find("status.stage")->number, 4);
  EXPECT_EQ(v.find("status.password")->number, 1);
}

TEST_F(SaveGame, StageOfTheStatusRecordWinsOverALowerHeader) {
  mc->m_sba[20] = 1;
  ASSERT_TRUE(mc->saveGame(false));
  std::vector<int8_t> stat = readFile("savedata_0.bin");
  ASSERT_EQ(stat.size(), 160u);
  EXPECT_EQ(stat[0], 1);
  stat[159] = 3;
  writeFile("savedata_0.bin", stat);
  mc->m_sba[20] = 0;
  ASSERT_TRUE(mc->loadGame(true, false));
  EXPECT_EQ(mc->m_sba[20], 3);
  // The header alone (as the boot reads it) keeps the higher stage too.
  mc->m_sba[20] = 0;
  mc->m_sba[0] = 0;
  EXPECT_FALSE(mc->loadGame(false, false));
  EXPECT_EQ(mc->m_sba[0], 2);
  EXPECT_EQ(mc->m_sba[20], 3);
}

TEST_F(SaveGame, APasswordInTheStatusRecordGoesToTheCredentialStore) {
  for (bool store : {true, false}) {
    m_platform.m_bNoStore = !store;
    m_platform.m_aPasswords.clear();
    std::vector<int8_t> stat(160, 0);
    stat[0] = 1;
    std::memcpy(&stat[1], "player", 6);
    std::memcpy(&stat[16], "secret", 6);
    writeFile("savedata_0.bin", stat);
    std::fill(mc->LoginPass.begin(), mc->LoginPass.end(), 0);
    EXPECT_FALSE(mc->loadGame(false, false));
    EXPECT_EQ(J_String(mc->LoginID)._toCP(), "player");
    EXPECT_EQ(J_String(mc->LoginPass)._toCP(), "secret");
    EXPECT_EQ(m_platform.m_aPasswords.count("player"), store ? 1u : 0u);
    std::vector<int8_t> now = readFile("savedata_0.bin");
    ASSERT_EQ(now.size(), 160u);
    for (int i = 16; i < 31; i++) EXPECT_EQ(now[i], 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&now[1])), "player");
  }
}

TEST_F(SaveGame, NoStatusRecordOrNoGameLoadsNothing) {
  EXPECT_FALSE(mc->loadGame(true, false));
  EXPECT_EQ(mc->m_iLoadResult, MainCanvas::LOAD_NONE);
  mc->saveStat();
  EXPECT_FALSE(mc->loadGame(true, false));  // the game slot is created with one zero byte
  EXPECT_EQ(mc->m_iLoadResult, MainCanvas::LOAD_NONE);
  EXPECT_EQ(readFile("savedata_256.bin"), std::vector<int8_t>{0});
}

TEST_F(SaveGame, AFailedSaveKeepsThePreviousSaveAndTheHeader) {
  fs::create_directory("savedata_256.bin");  // the slot cannot be replaced
  mc->m_sba[0] = 0;
  EXPECT_FALSE(mc->saveGame(false));
  EXPECT_EQ(mc->m_sba[0], 0);
  EXPECT_TRUE(fs::is_directory("savedata_256.bin"));
  EXPECT_NE(m_platform.m_sLastBox.find("ErrNo="), std::string::npos);
  EXPECT_EQ(mc->m_iMsgWait, -1);
  EXPECT_EQ(mc->m_lSaveSize, 0);
}

TEST_F(SaveGame, TheFailureBoxNamesTheSlotsFile) {
  fs::create_directory("savedata_256.bin");
  EXPECT_FALSE(mc->saveGame(false));
  EXPECT_EQ(m_platform.m_sLastBox.rfind("ファイル savedata_256.bin のオープンに失敗しました\nErrNo=", 0), 0u)
      << m_platform.m_sLastBox;
}

/// A running game whose bytes the loader would refuse never replaces the save: the old file stays byte for
/// byte, the player sees the box and the message, and stderr says why.
TEST_F(SaveGame, ASaveTheLoaderRefusesLeavesThePreviousSave) {
  ASSERT_TRUE(mc->saveGame(false));
  const std::vector<int8_t> good = readFile("savedata_256.bin");
  const int rs = Train::obj[0].m_rs;
  const int32_t kept = Train_rs::m_ari[2 * rs + 1];
  Train_rs::m_ari[2 * rs + 1] = 0x3FFFFF00;  // a wheel point on a segment that does not exist
  mc->m_iMsgWait = 0;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mc->saveGame(false));
  const std::string err = testing::internal::GetCapturedStderr();
  Train_rs::m_ari[2 * rs + 1] = kept;
  EXPECT_EQ(readFile("savedata_256.bin"), good);
  EXPECT_NE(err.find("保存できませんでした: savedata_256.bin: "), std::string::npos) << err;
  EXPECT_NE(err.find("section 44 (Train_rs-m_ari.bin)"), std::string::npos) << err;
  EXPECT_EQ(m_platform.m_sLastBox.rfind("ファイル savedata_256.bin に保存できませんでした", 0), 0u) << m_platform.m_sLastBox;
  EXPECT_EQ(mc->m_iMsgWait, -1);
  EXPECT_EQ(mc->m_sSaveError.rfind("savedata_256.bin: ", 0), 0u);
  // No temporary file is left in the folder.
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".bin."), std::string::npos) << name;
  }
}

/// What killed saves left beside the slots goes with the next successful save; other files stay.
TEST_F(SaveGame, ASuccessfulSaveRemovesStaleTemporaries) {
  const std::vector<std::string> stale = {"savedata_256.bin.Ab12Cd", "savedata_0.bin.zzzzzz", "savedata_7.bin.000000"};
  const std::vector<std::string> kept = {"savedata_256.bin.keep", "savedata_256.bin.Ab12C_", "notes.bin.Ab12Cd",
                                         "savedata_x.bin.Ab12Cd", "savedata_256.bin"};
  for (const auto& n : stale) writeFile(n, {1, 2, 3});
  for (const auto& n : kept) writeFile(n, {4});
  fs::create_directory("savedata_1.bin.dirABC");  // not a file
  ASSERT_TRUE(mc->saveGame(false));
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(n)) << n;
  EXPECT_TRUE(fs::is_directory("savedata_1.bin.dirABC"));
  EXPECT_EQ(mc->loadGameFrom(arrayOf(readFile("savedata_256.bin")), 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
}

/// The checked write serves any file beside the slot: the same bytes as the slot gets, and its own stale
/// temporaries go too.
TEST_F(SaveGame, TheCheckedWriteServesAnyFile) {
  writeFile("autosave_1.bin.q1w2e3", {9});
  ASSERT_TRUE(mc->writeSaveChecked("autosave_1.bin")) << mc->m_sSaveError;
  EXPECT_FALSE(fs::exists("autosave_1.bin.q1w2e3"));
  EXPECT_EQ(mc->m_sSaveError, "");
  EXPECT_EQ(readFile("autosave_1.bin"), save());
  EXPECT_EQ(mc->m_lSaveSize, static_cast<int64_t>(save().size()));
  fs::create_directory("sub");
  ASSERT_TRUE(mc->writeSaveChecked("sub/autosave_2.bin"));
  EXPECT_EQ(readFile("sub/autosave_2.bin"), save());
  EXPECT_FALSE(mc->writeSaveChecked("missing/autosave_3.bin"));
  EXPECT_EQ(mc->m_sSaveError.rfind("autosave_3.bin: ", 0), 0u) << mc->m_sSaveError;
  EXPECT_EQ(mc->m_sSaveErrorBox.toUtf8().rfind("ファイル autosave_3.bin のオープンに失敗しました", 0), 0u);
}

TEST_F(SaveGame, A16BitArrayOf100000ElementsGoesUpInThreePieces) {
  JArray<int16_t> a(100000);
  for (int i = 0; i < a.length(); i++) a[i] = static_cast<int16_t>(i * 7);
  MTP rec("Test-m_sw.bin", a);
  DataOutputStream whole;
  EXPECT_EQ(SaveImage::SPWrite(whole, rec, -1), 14 + 4 + 200000);
  DataOutputStream pieces;
  std::vector<int> next;
  int start = 0;
  do {
    start = SaveImage::SPWrite(pieces, rec, start);
    next.push_back(start);
  } while (start != 0);
  EXPECT_EQ(next, (std::vector<int>{36864, 73728, 0}));
  EXPECT_EQ(bytesOf(pieces.toByteArray()), bytesOf(whole.toByteArray()));
  // 32-bit arrays go in pieces of 16384 elements, bytes in pieces of 65536.
  MTP ints("I", JArray<int32_t>(20000));
  DataOutputStream o;
  EXPECT_EQ(SaveImage::SPWrite(o, ints, 0), 16384);
  EXPECT_EQ(SaveImage::SPWrite(o, ints, 16384), 0);
  MTP bytes("B", JArray<int8_t>(70000));
  EXPECT_EQ(SaveImage::SPWrite(o, bytes, 0), 65536);
  EXPECT_EQ(SaveImage::SPWrite(o, bytes, 65536), 0);
}

/// States the game cannot run are refused by the loader (and so never written by the game's save): each case
/// changes the running game, and its save is refused naming the section.
TEST_F(SaveGame, StatesTheGameCannotRunAreRefused) {
  const std::vector<int8_t> good = save();
  const int rs = Train::obj[0].m_rs;
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* section;
  } cases[] = {
      {"a car of a train on the track on no segment", [&] { Train_rs::m_ari[2 * Train_rs::next(rs) + 1] = -1; },
       "section 44 "},
      {"a platform found before the day's first slot", [] { Train::m_di[0] = -17; }, "section 29 "},
      {"a wait that cannot be negated", [] { Train::m_SP[0] = INT32_MIN; }, "section 30 "},
      {"a last stop before the epoch", [] { Train::m_lLastMS[0] = -1; }, "section 32 "},
      {"a recorded time beyond two weeks", [] { Train::m_aDiaLe[5] = 2 * 604800000 + 1; }, "section 41 "},
      {"cash below the smallest amount", [&] { mc->m_la[1] = INT64_MIN; }, "section 3 "},
      {"a clock past the last minute of year 9999", [&] { mc->m_la[0] = Calendar::LAST_CLOCK + 40; }, "section 3 "},
  };
  for (const Case& c : cases) {
    c.make();
    SaveImage img;
    EXPECT_FALSE(img.parse(arrayOf(save()))) << c.what;
    EXPECT_EQ(img.error().rfind(c.section, 0), 0u) << c.what << ": " << img.error();
    EXPECT_FALSE(mc->writeSaveChecked("savedata_256.bin")) << c.what;
    ASSERT_EQ(mc->loadGameFrom(arrayOf(good), 0), MainCanvas::LOAD_OK) << c.what;
  }
}

/// Values at the ends of what the arithmetic holds are accepted, run without overflow and save again: the
/// clock at its last minute, cash and income counters at the 64-bit limits, a month's passengers at the
/// 32-bit limit.
TEST_F(SaveGame, ValuesAtTheLimitsRunAndSaveAgain) {
  mc->m_la[0] = Calendar::LAST_CLOCK - 40 * 100000;
  mc->m_la[1] = INT64_MAX;
  mc->m_la[4] = mc->m_la[6] = mc->m_la[8] = mc->m_la[10] = INT64_MAX;
  mc->m_la[11] = INT64_MAX;
  mc->m_la[12] = -INT64_MAX;
  Train::m_IncomeD[0] = INT64_MIN;
  Train::m_IncomeY[0] = INT64_MAX;
  for (int s = 0; s < Station::size(); s++) Station::m_PTM[s] = Station::m_PDH[s] = INT32_MAX;
  std::vector<int8_t> f = save();
  ASSERT_EQ(mc->loadGameFrom(arrayOf(f), 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  EXPECT_EQ(mc->getAssets(), INT64_MAX);
  EXPECT_EQ(mc->getEquityRatio(), 100);
  mc->m_la[1] = -INT64_MAX;
  EXPECT_EQ(mc->getEquityRatio(), 0);
  EXPECT_EQ(mc->getCapitalState(), 3);  // the assets just cover the debt
  mc->m_la[1] = INT64_MAX;
  mc->m_sba[2] = 0;
  for (int i = 0; i < 50 && mc->nextFrame(10000, true) > 0; i++) {
  }
  EXPECT_LE(mc->m_la[0], Calendar::LAST_CLOCK);
  EXPECT_EQ(mc->m_la[11], INT64_MAX);
  EXPECT_EQ(MainCanvas::getFixedAssetTax(INT64_MAX), INT64_MAX / 1000 * 14 + INT64_MAX % 1000 * 14 / 1000);
  EXPECT_EQ(MainCanvas::getCorporateTax(INT64_MAX, -INT64_MAX), INT64_MAX / 10 * 4 + INT64_MAX % 10 * 4 / 10);
  EXPECT_GT(mc->putAccount(), 0);
  ASSERT_TRUE(mc->writeSaveChecked("savedata_256.bin")) << mc->m_sSaveError;
}

/// Every damaged file is refused, and the running game is exactly what it was.
TEST_F(SaveGame, DamagedFilesAreRefusedAndChangeNothing) {
  const std::vector<int8_t> good = save();
  const std::vector<size_t> o = offsets(good);
  auto lenAt = [&](int k) { return o[k] + nameLen(k); };
  struct Case {
    std::string what;
    std::vector<int8_t> file;
  };
  std::vector<Case> cases;
  for (int k = 1; k < 112; k++) cases.push_back({"cut before section " + std::to_string(k), {good.begin(), good.begin() + o[k]}});
  cases.push_back({"cut inside a name", {good.begin(), good.begin() + o[50] + 3}});
  cases.push_back({"cut inside a length", {good.begin(), good.begin() + lenAt(50) + 2}});
  cases.push_back({"cut inside the data", {good.begin(), good.begin() + lenAt(53) + 4 + 3}});
  auto withLen = [&](int k, int32_t v) {
    std::vector<int8_t> f = good;
    putInt(f, lenAt(k), v);
    return f;
  };
  cases.push_back({"length -1", withLen(53, -1)});
  cases.push_back({"length 2^31-1", withLen(53, 0x7FFFFFFF)});
  cases.push_back({"odd length", withLen(52, 3)});
  for (int k : {0, 1, 2, 3}) {
    // A header one element shorter: the length and the data lose the same element.
    std::vector<int8_t> f = good;
    int w = SaveImage::kSections[k].bits / 8;
    int32_t n = static_cast<int32_t>(o[k + 1] - lenAt(k) - 4) - w;
    putInt(f, lenAt(k), n);
    f.erase(f.begin() + static_cast<long>(lenAt(k) + 4 + n), f.begin() + static_cast<long>(lenAt(k) + 4 + n + w));
    cases.push_back({"header " + std::to_string(k) + " one short", f});
  }
  {
    std::vector<int8_t> f = good;
    f[lenAt(4) + 4 + 2] = -5;  // the count after the first pair of the terrain code
    cases.push_back({"negative run count", f});
    f = good;
    f[lenAt(4) + 4 + 2] = 0;  // the map decodes short
    cases.push_back({"short run count", f});
  }
  {
    // Block of segment 0 out of range; signal of segment 0 out of range; a land-use code 60.
    std::vector<int8_t> f = good;
    f[lenAt(58) + 4 + 1] = 99;
    cases.push_back({"block index", f});
    f = good;
    f[lenAt(59) + 4] = 0;
    f[lenAt(59) + 4 + 1] = 77;
    cases.push_back({"signal index", f});
    f = good;
    f[lenAt(4) + 4] = 60;
    cases.push_back({"land-use code", f});
    f = good;
    f[lenAt(25) + 4] = 3;  // first car of train 0: 768 + its index, beyond the cars
    cases.push_back({"car index", f});
    f = good;
    f[lenAt(43) + 4 + 2 * (2 * Train::obj[0].m_rs + 1) + 1] = static_cast<int8_t>(Train::obj[0].m_rs);
    cases.push_back({"a car that is its own next car", f});
    f = good;
    f[lenAt(24) + 4] = 2;  // train 0 with 2 of its 3 cars
    cases.push_back({"car count", f});
    f = good;
    for (int b = 0; b < Building::size(); b++)
      if (Building::isValid(b)) {
        f[lenAt(80) + 4 + b] = static_cast<int8_t>(Building::obj[b]->m_type == 25 ? 26 : 25);
        break;
      }
    cases.push_back({"a building of another type than its cell", f});
    f = good;
    f[lenAt(62) + 4 + 1] = 50;  // the station of platform 0
    cases.push_back({"station index", f});
    f = good;
    f[lenAt(44) + 4] = 0x10;  // a wheel point on segment 0x10000000 + …
    cases.push_back({"track reference", f});
    f = good;
    f[lenAt(1) + 4 + 1] = 1;  // rows 257
    cases.push_back({"map size", f});
    f = good;
    f[lenAt(3) + 4] = 0x7F;  // a clock near the end of the 64-bit range
    cases.push_back({"clock beyond year 9999", f});
    f = good;
    f[lenAt(3) + 4] = -1;  // a clock before the epoch
    cases.push_back({"negative clock", f});
  }
  {
    std::vector<int8_t> f = good;
    f.push_back(0);
    cases.push_back({"a trailing byte", f});
  }
  auto check = [&](const Case& c) {
    ASSERT_EQ(mc->loadGameFrom(arrayOf(c.file), 0), MainCanvas::LOAD_REFUSED) << c.what;
    EXPECT_NE(mc->m_sLoadError, "") << c.what;
    ASSERT_EQ(save(), good) << c.what;
  };
  for (const Case& c : cases) check(c);
  // Seeded byte flips: every 16th load compares the game saved before and after a refused file (a file that
  // passes the checks is installed, and the next comparison starts from that game).
  std::mt19937 rng(12345);
  int refused = 0;
  for (int i = 0; i < 10000; i++) {
    std::vector<int8_t> f = good;
    size_t at = rng() % f.size();
    f[at] = static_cast<int8_t>(f[at] ^ (1 << (rng() % 8)));
    std::vector<int8_t> before;
    if (i % 16 == 0) before = save();
    if (mc->loadGameFrom(arrayOf(f), 0) == MainCanvas::LOAD_OK) continue;
    refused++;
    if (i % 16 == 0) {
      ASSERT_EQ(save(), before) << "flip " << i << " at " << at;
    }
  }
  ASSERT_EQ(mc->loadGameFrom(arrayOf(good), 0), MainCanvas::LOAD_OK);
  EXPECT_GT(refused, 1000);
  EXPECT_EQ(save(), good);
}

}  // namespace
