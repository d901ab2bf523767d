// Stations, station buildings, platforms and pieces: automatic names, joining, platform ends, removal of
// pieces, limits and the indexes that find them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "empty_map.h"
#include "railway/Antenna.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "track_invariants.h"
#include "ui/QVWnd.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

std::string name(int st) { return Station::getName(st).toUtf8(); }

class Stations : public EmptyMapTest {
 protected:
  void SetUp() override { newGame(256, 100, true); }
  void TearDown() override {
    Station::m_max = 1000;
    Form::m_max = 16384;
    FoBuild::m_max = 16384;
  }
  int lay(int fy, int fx, int ty, int tx) { return mc->addRail(0, 24, 0, fy, fx, 0, ty, tx); }
  /// A platform piece on the line y = 1000 from x0 to x1.
  int piece(int x0, int x1, bool yard = false, int y = 1000) {
    return Heisoku::addFoBuild(yard, 0, y, x0, 0, y, x1, -1, -1, mc->getYM());
  }
};

// ---------------------------------------------------------------- names

TEST_F(Stations, NamesRunThroughPlaceCompassAffixesAndNumbers) {
  // Region row 0, column 0 is the north-west: cells 224..255 north, 0..31 east; its centre is (240, 16).
  std::vector<std::string> got;
  for (int k = 0; k < 12; k++) got.push_back(name(Station::add(false, 255, 16 + k)));
  EXPECT_EQ(got[0], "坂戸");
  EXPECT_EQ(got[1], "北坂戸");
  std::set<std::string> affixed(got.begin() + 2, got.begin() + 10);
  EXPECT_EQ(affixed, (std::set<std::string>{"新坂戸", "上坂戸", "中坂戸", "下坂戸", "武蔵坂戸", "坂戸本町", "坂戸公園",
                                            "坂戸台"}));
  EXPECT_EQ(got[10], "坂戸1丁目");
  EXPECT_EQ(got[11], "坂戸2丁目");
}

TEST_F(Stations, CompassAndYardNames) {
  struct Case {
    int y, x;
    const char* second;
  } cases[] = {{230, 16, "南坂戸"}, {240, 30, "東坂戸"}, {240, 2, "西坂戸"}, {255, 16, "北坂戸"}};
  for (const Case& c : cases) {
    SetUp();
    Station::add(false, 240, 16);
    EXPECT_EQ(name(Station::add(false, c.y, c.x)), c.second) << c.y << "," << c.x;
  }
  SetUp();
  EXPECT_EQ(name(Station::add(true, 240, 16)), "坂戸操車場");
  EXPECT_EQ(name(Station::add(true, 250, 16)), "北坂戸");
  EXPECT_TRUE(Station::isYard(0));
  EXPECT_EQ(Station::m_PDH[0], 0);
  // The south-east corner region is the last entry of the table.
  EXPECT_EQ(name(Station::add(false, 0, 255)), "浦安");
  EXPECT_EQ(Station::m_PDH[2], 100);
}

TEST_F(Stations, NamesAreCutAtWholeCharacters) {
  int st = Station::add(false, 10, 10);
  Station::setName(st, TX("あいうえおかきくけこ"));  // 20 bytes
  EXPECT_EQ(name(st), "あいうえおかきくけ");
  Station::setName(st, TX("Aあいうえおかきくけ"));  // 19 bytes: the last character would be cut in two
  EXPECT_EQ(name(st), "Aあいうえおかきく");
  EXPECT_EQ(Station::getName(-1).toUtf8(), "----");
  Station::remove(st);
  EXPECT_EQ(Station::getName(st).toUtf8(), "----");
}

// ---------------------------------------------------------------- store

TEST_F(Stations, AddReturnsTheStationAtTheCellAndStopsAtTheLimit) {
  Station::m_max = 2;
  int a = Station::add(false, 5, 5);
  EXPECT_EQ(Station::add(false, 5, 5), a);
  int b = Station::add(false, 6, 6);
  EXPECT_EQ(Station::add(false, 7, 7), -1);
  Station::remove(a);
  EXPECT_EQ(Station::add(false, 7, 7), a);  // the lowest free slot again
  EXPECT_EQ(Station::count(), 2);
  EXPECT_EQ(Station::searchIndex_myx(6, 6), b);
  EXPECT_EQ(Station::searchIndex_myx(5, 5), -1);
}

TEST_F(Stations, BuildingsJoinAndRelocateTheirStation) {
  int b0 = Station::addStBuild(false, 20, 20, -1, 0);
  int st = StBuild::obj[b0]->m_st;
  int b1 = Station::addStBuild(false, 20, 21, st, 0);
  EXPECT_EQ(StBuild::obj[b1]->m_st, st);
  EXPECT_EQ(Station::searchIndex_myx(20, 20), st);
  EXPECT_EQ(Station::removeStBuild(20, 20), st);
  EXPECT_TRUE(Station::isValid(st));
  EXPECT_EQ(Station::m_y[st], 20);
  EXPECT_EQ(Station::m_x[st], 21);  // moved to the remaining building
  Station::removeStBuild(20, 21);
  EXPECT_FALSE(Station::isValid(st));
  EXPECT_EQ(StBuild::count(), 0);
  EXPECT_EQ(StBuild::obj.size(), 2u);
  EXPECT_EQ(StBuild::getValue(0, 12), 0);  // a free slot has no value
}

// ---------------------------------------------------------------- platforms

TEST_F(Stations, PlatformEndsAndJoining) {
  lay(1000, 0, 1000, 5000);
  int p0 = piece(1000, 2000);
  ASSERT_GE(p0, 0);
  int fo = FoBuild::m_fo[p0];
  EXPECT_EQ(Form::getRI(fo, 0), FoBuild::m_ri[p0]);
  EXPECT_EQ(Form::getRI(fo, 1), FoBuild::m_ri[p0] | RAIL_REV);
  EXPECT_EQ(Form::m_no[fo], 1);
  EXPECT_EQ(Form::getDD(fo, 0), 1);
  EXPECT_EQ(Form::getDD(fo, 23), 33);
  EXPECT_EQ(Form::getDD(fo, 24), 3);
  // A piece at the free end T joins the platform; its ends are now the two outer pieces.
  int p1 = piece(2000, 3000);
  EXPECT_EQ(FoBuild::m_fo[p1], fo);
  EXPECT_EQ(Form::getLength(fo), 2000);
  std::vector<int32_t> ends = Form::getRZYX(fo);
  std::vector<int32_t> want = {0, 1000, 3000, 0, 1000, 1000};
  EXPECT_EQ(ends, want);
  EXPECT_EQ(Antenna::getType(0, 1000, 1000), 1);
  EXPECT_EQ(Antenna::getType(0, 1000, 3000), 1);
  EXPECT_EQ(Antenna::searchIndex(0, 1000, 2000), -1);  // a joint inside the platform needs no detector
  EXPECT_EQ(Form::searchIndex_ri(FoBuild::m_ri[p1] | RAIL_REV), fo);
  EXPECT_EQ(FoBuild::searchIndex_Rail(FoBuild::m_ri[p1]), p1);
  EXPECT_EQ(Station::searchStIndex_myx(10, 15), Form::m_st[fo]);
  EXPECT_EQ(Station::count(), 1);
  EXPECT_EQ(track_check::check(), "");
  // The same piece again is refused.
  EXPECT_EQ(piece(2000, 3000), -1);
}

TEST_F(Stations, RemovingPieces) {
  struct Case {
    int fx, tx;         // the two points of the removal
    int pieces, forms;  // what is left
  } cases[] = {
      {2000, 3000, 0, 0},  // the middle piece: the whole platform goes
      {1000, 2000, 2, 1},  // an end piece: a two-piece platform stays
      {3000, 4000, 2, 1},
      {1000, 1500, 3, 1},  // from an end to inside: cut back
  };
  for (const Case& c : cases) {
    SetUp();
    lay(1000, 0, 1000, 5000);
    piece(1000, 2000);
    piece(2000, 3000);
    piece(3000, 4000);
    ASSERT_EQ(FoBuild::count(), 3);
    EXPECT_EQ(Form::getLength(FoBuild::m_fo[0]), 3000);
    EXPECT_EQ(Heisoku::removeFoBuild(0, 1000, c.fx, 0, 1000, c.tx), 3000) << c.fx;
    EXPECT_EQ(FoBuild::count(), c.pieces) << c.fx;
    EXPECT_EQ(Form::count(), c.forms) << c.fx;
    EXPECT_EQ(Station::count(), c.forms) << c.fx;
    EXPECT_EQ(track_check::check(), "") << c.fx;
  }
  // The cut-back piece starts at the inner point.
  EXPECT_EQ(FoBuild::m_fx[0], 1500);
  EXPECT_EQ(Antenna::getType(0, 1000, 1500), 1);
}

TEST_F(Stations, RemovingTheTrackTakesItsPiecesAndTheirValue) {
  lay(1000, 0, 1000, 5000);
  mc->m_la[5] = 0;
  piece(1000, 2000);
  mc->m_la[5] = FoBuild::getCost(0);
  EXPECT_EQ(mc->m_la[5], 100000);
  Heisoku::removeRail(FoBuild::m_ri[0]);
  EXPECT_EQ(FoBuild::count(), 0);
  EXPECT_EQ(Form::count(), 0);
  EXPECT_EQ(Station::count(), 0);
  EXPECT_EQ(mc->m_la[5], 0);
}

TEST_F(Stations, SignalInsideAPlatformSplitsItsPiece) {
  lay(1000, 0, 1000, 5000);
  int p = piece(1000, 3000);
  int fo = FoBuild::m_fo[p];
  mc->setSignal(0, 1000, 2000);
  EXPECT_EQ(FoBuild::count(), 2);
  EXPECT_EQ(Form::getPieces(fo).size(), 2u);
  EXPECT_EQ(Form::getLength(fo), 2000);
  for (int32_t q : Form::getPieces(fo))
    EXPECT_TRUE(Rail::isPointOnLine(FoBuild::m_ri[q], FoBuild::m_ty[q], FoBuild::m_tx[q]));
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Stations, PieceLimit) {
  FoBuild::m_max = 1;
  lay(1000, 0, 1000, 5000);
  EXPECT_GE(piece(1000, 2000), 0);
  EXPECT_EQ(piece(3000, 4000), -1);
  EXPECT_EQ(Station::count(), 1);  // the station made for the refused piece is gone again
  EXPECT_EQ(Form::count(), 1);
}

TEST_F(Stations, YardPieceJoinsANeighbouringStation) {
  lay(1000, 0, 1000, 5000);
  lay(1200, 0, 1200, 5000);
  piece(1000, 2000);
  int y = piece(1000, 1500, true, 1200);
  ASSERT_GE(y, 0);
  EXPECT_EQ(FoBuild::m_typ[y], 0);
  EXPECT_EQ(FoBuild::getCost(y), 500);
  EXPECT_EQ(Station::count(), 1);
  EXPECT_FALSE(Station::isYard(0));
  EXPECT_EQ(Form::count(), 2);
  EXPECT_EQ(Form::m_no[FoBuild::m_fo[y]], 2);
}

TEST_F(Stations, PlatformPriceNeedsOneFreeSegmentWithoutSwitch) {
  lay(1000, 0, 1000, 2000);
  lay(1000, 1000, 1200, 1550);  // a branch: a switch at (1000, 1000)
  struct Case {
    int fx, tx;
    int64_t price;
  } cases[] = {{1000, 1500, -1}, {500, 1500, -1}, {1200, 1800, 60000}, {1800, 1200, 60000}, {200, 900, 70000}};
  for (const Case& c : cases) {
    mc->m_iFZ = 0, mc->m_iFY = 1000, mc->m_iFX = c.fx;
    mc->m_sdwa[13] = 1000, mc->m_sdwa[14] = c.tx;
    EXPECT_EQ(mc->renewCostForm(0), c.price) << c.fx << "-" << c.tx;
  }
  EXPECT_EQ(mc->renewCostForm(1), 700);  // a yard piece costs its length
  EXPECT_GE(mc->constructFoBuild(0), 0);
  EXPECT_EQ(mc->renewCostForm(0), -1);  // the segment carries a piece now
  mc->m_iFX = 350, mc->m_sdwa[14] = 700;
  EXPECT_EQ(mc->renewCostRForm(), 1000);
  mc->m_iFX = 100;
  EXPECT_EQ(mc->renewCostRForm(), -1);
}

}  // namespace

namespace {

/// A game object with a 256 × 256 map of 10 m cells (rice fields) and cash.
class StationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    mc = std::make_unique<MainCanvas>();
    mc->setMeshSize(100);
    mc->setMapSize(256, 256);
    mc->setMapTypAll(4);
    mc->m_la[1] = 10000000;
    mc->setScreen();
  }
  void TearDown() override { Station::m_max = 1000; }
  std::string msg() { return QVW_Text::m_sa[QVWnd::getText(mc->m_iWndMsg, 0)].toUtf8(); }
  /// Texts of the station entries of the object choice at the track cursor (y, x).
  std::vector<std::string> choices(int y, int x) {
    mc->m_sdwa[13] = y, mc->m_sdwa[14] = x;
    std::vector<int32_t> pairs;
    std::vector<J_String> texts;
    mc->addStationChoices(pairs, texts);
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size(); i++)
      out.push_back(std::to_string(pairs[2 * i]) + ":" + std::to_string(pairs[2 * i + 1]) + " " + texts[i].toUtf8());
    return out;
  }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(StationCommands, BuildingNeedsSuitableLandAndFunds) {
  struct Case {
    int type;
    int64_t cash;
    int cmdAfter;
    const char* msg;
  } cases[] = {
      {4, 10000000, 2001, " 建設費用:300,064"},
      {2, 10000000, 2001, " 建設費用:300,000"},
      {30, 10000000, 2001, " 建設費用:300,064"},
      {6, 10000000, 2000, "ここには建てられません"},
      {1, 10000000, 2000, "ここには建てられません"},
      {24, 10000000, 2000, "ここには建てられません"},
      {12, 10000000, 2001, " 建設費用:300,064"},
      {4, 1000, 2000, "資金が足りません"},
  };
  for (const Case& c : cases) {
    mc->m_iMsgWait = 0;
    mc->m_iCmdNow = 2000;
    mc->m_la[1] = c.cash;
    mc->m_swa[4] = 50, mc->m_swa[5] = 60;
    mc->setMapTyp(50, 60, c.type);
    EXPECT_TRUE(mc->checkStationMapCmd(1));
    EXPECT_EQ(mc->m_iCmdNow, c.cmdAfter) << c.type << " " << c.cash;
    EXPECT_EQ(mc->m_iMsgWait != 0 ? msg() : std::string(), c.msg) << c.type << " " << c.cash;
    mc->m_bYesNo = 0;
  }
  EXPECT_EQ(Station::count(), 0);
  EXPECT_EQ(mc->m_la[1], 1000);
}

TEST_F(StationCommands, APlatformCostsWhatItsCostWindowShows) {
  // The piece's price is its rounded length (70.7 R units of a diagonal step → 71); land the company does
  // not hold yet (above a tunnel, which bought none) is bought with it, a house on it bought out.
  struct Case {
    const char* what;
    int kind;  // of the track under the piece: 0 ground, 3 tunnel
    int yard;
    int64_t piece;
    bool house;
  } cases[] = {
      {"platform on ground track", 0, 0, 7100, false},
      {"yard on ground track", 0, 1, 71, false},
      {"platform in a tunnel under a house", 3, 0, 7100, true},
  };
  for (const Case& c : cases) {
    SetUp();
    mc->addRail(c.kind, 24, 0, 10000, 10000, 0, 10500, 10500);
    if (c.house) mc->constructBuilding(101, 101, 26, -1);
    mc->m_iFZ = 0, mc->m_iFY = 10100, mc->m_iFX = 10100;
    mc->m_sdwa[13] = 10150, mc->m_sdwa[14] = 10150;
    const int64_t shown = mc->renewCostForm(c.yard);
    int64_t land = 0;
    JArray<int32_t> band = Sub::getUseMeshRail(10100, 10100, 10150, 10150, 19);
    for (int i = 0; i + 1 < band.length(); i += 2) {
      int t = mc->getMapTyp(band[i], band[i + 1]);
      if (t != 6) land += mc->getPrice(band[i], band[i + 1]);
    }
    EXPECT_EQ(shown, c.piece + land) << c.what;
    EXPECT_EQ(land > 3000, c.house) << c.what;
    const int64_t cash = mc->m_la[1];
    ASSERT_GE(mc->constructFoBuild(c.yard), 0) << c.what;
    EXPECT_EQ(cash - mc->m_la[1], shown) << c.what;
    EXPECT_EQ(mc->getMapTyp(101, 101), 6) << c.what;
  }
}

TEST_F(StationCommands, AtTheStationLimitNothingIsBuiltOrBooked) {
  Station::m_max = 0;
  mc->m_swa[4] = 50, mc->m_swa[5] = 60;
  mc->m_iCmdNow = 2000;
  ASSERT_TRUE(mc->checkStationMapCmd(1));
  ASSERT_EQ(mc->m_iCmdNow, 2001);
  const int64_t cash = mc->m_la[1], land = mc->m_la[7], stations = mc->m_la[5];
  mc->m_sbaKey[4] = 1;  // select: "はい"
  mc->checkStationConfirmKey();
  EXPECT_EQ(mc->m_iCmdNow, 2000);
  EXPECT_EQ(msg(), "駅数の上限です");
  EXPECT_EQ(mc->m_iMsgWait, 2000);
  EXPECT_EQ(mc->m_la[1], cash);
  EXPECT_EQ(mc->m_la[7], land);
  EXPECT_EQ(mc->m_la[5], stations);
  EXPECT_EQ(mc->getMapTyp(50, 60), 4);
  EXPECT_EQ(StBuild::count(), 0);
  // A platform piece asks for a station too.
  mc->addRail(0, 24, 80, 10000, 10000, 80, 10000, 12000);
  mc->m_iFZ = 80, mc->m_iFY = 10000, mc->m_iFX = 10500;
  mc->m_sdwa[13] = 10000, mc->m_sdwa[14] = 11500;
  EXPECT_EQ(mc->constructFoBuild(0), -1);
  EXPECT_EQ(mc->m_la[5], stations);
  EXPECT_EQ(FoBuild::count(), 0);
}

TEST_F(StationCommands, TheObjectChoiceListsPlatformsElseTheStation) {
  mc->addRail(0, 24, 80, 10000, 10000, 80, 10000, 12000);
  mc->m_iFZ = 80, mc->m_iFY = 10000, mc->m_iFX = 10500;
  mc->m_sdwa[13] = 10000, mc->m_sdwa[14] = 11500;
  ASSERT_GE(mc->constructFoBuild(0), 0);
  EXPECT_EQ(mc->getMapTyp(100, 110), 6);
  int st = Station::searchStIndex_myx(100, 110);
  ASSERT_GE(st, 0);
  EXPECT_EQ(choices(10000, 11000), std::vector<std::string>{"2:0 1番線ﾎｰﾑ(接地)"});
  // Off the track but on a platform cell: the station by its cell.
  EXPECT_EQ(choices(10010, 11000), std::vector<std::string>{"3:" + std::to_string(st) + " " + name(st) + "駅"});
  EXPECT_TRUE(choices(20000, 20000).empty());
  EXPECT_EQ(mc->getStationName(100, 110).toUtf8(), name(st));
  EXPECT_EQ(mc->getStationName(200, 200).toUtf8(), "----");
}

}  // namespace
