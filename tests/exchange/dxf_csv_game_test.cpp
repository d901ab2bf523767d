/** @file dxf_csv_game_test.cpp  Track as DXF and stations as CSV in a game: round trips onto a new map, the
 *  import's rules, refusals that change nothing, failed writes, and the viewer's start files. */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../railway/station_invariants.h"
#include "../railway/track_invariants.h"
#include "dxf_fixture.h"
#include "exchange/ary2dxf.h"
#include "exchange_game.h"
#include "gml_fixture.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/CommandLine.h"
#include "shell/state_dump.h"
#include "world/Map.h"

using exchange_test::finishImport;
using exchange_test::newGame;
using exchange_test::shownMessage;

namespace {

/// Named parts of the dumped state as JSON, for comparing two games.
std::string part(const MainCanvas& mc, const std::vector<std::string>& paths) {
  StateValue s = StateDump::build(mc), out;
  for (const std::string& p : paths) {
    const StateValue* v = s.find(p);
    out.set(p, v ? *v : StateValue::str("none"));
  }
  return out.toJson();
}

/// The track as "index: kind class [f] [t]" per segment, in index order.
std::string track(const MainCanvas&) {
  std::string out;
  for (int n = 0; n < Rail::size(); n++)
    if (Rail::isValid(n))
      out += std::to_string(n) + ": " + std::to_string(Rail::m_typ[n]) + " " + std::to_string(Rail::m_spd[n]) + " [" +
             std::to_string(Rail::m_iFZ[n]) + " " + std::to_string(Rail::m_iFY[n]) + " " + std::to_string(Rail::m_iFX[n]) +
             "] [" + std::to_string(Rail::m_iTZ[n]) + " " + std::to_string(Rail::m_iTY[n]) + " " +
             std::to_string(Rail::m_iTX[n]) + "]\n";
  return out;
}

/// Stations, buildings, platforms (numbers, lengths, ends, rules) and pieces, with the station assets.
std::string stations(const MainCanvas& mc) {
  StateValue s = StateDump::build(mc), out;
  for (const char* p : {"stations", "stbuilds", "platforms", "pieces"}) {
    StateValue list = StateValue::array();
    for (const StateValue& o : s.find(p)->items) {
      StateValue c = o;
      for (const char* drop : {"ptm", "plm", "pdh", "pdo", "gym", "value"}) c.set(drop, StateValue::num(0));
      list.items.push_back(c);
    }
    out.set(p, list);
  }
  out.set("assets", StateValue::num(mc.m_la[5]));
  return out.toJson();
}

class DxfCsvGame : public ::testing::Test {
 protected:
  void SetUp() override { mc = newGame(64, 64, 100); }
  /// A world of every kind and class, a switch, two stations with two platforms, and a yard.
  void buildWorld() {
    ASSERT_GE(mc->addRail(0, 24, 80, 1000, 1000, 80, 1000, 3000), 0);
    ASSERT_GE(mc->addRail(0, 12, 80, 1000, 2000, 80, 1100, 2800), 0);  // a switch at x 2000
    ASSERT_GE(mc->addRail(1, 8, 200, 2000, 1000, 200, 2000, 2500), 0);
    ASSERT_GE(mc->addRail(2, 4, 30, 4000, 1000, 30, 4000, 1800), 0);
    ASSERT_GE(mc->addRail(3, 6, -100, 3000, 1000, -100, 3000, 2000), 0);
    ASSERT_GE(mc->constructStation(8, 15, -1), 0);
    ASSERT_GE(mc->constructFoBuild(0, 80, 1000, 1200, 80, 1000, 1600, -1, -1), 0);
    ASSERT_GE(mc->constructStation(8, 14, mc->searchStIndexNeighbor(8, 14)), 0);
    ASSERT_GE(mc->constructFoBuild(0, 80, 1000, 1600, 80, 1000, 1700, -1, -1), 0);
    ASSERT_GE(mc->constructFoBuild(0, 80, 1000, 1750, 80, 1000, 1900, -1, -1), 0);
    ASSERT_GE(mc->constructFoBuild(1, 200, 2000, 1200, 200, 2000, 1600, -1, -1), 0);
    ASSERT_EQ(Station::count(), 2);
    ASSERT_EQ(Form::count(), 3);
    Station::setName(0, TX("新\"駅,東"));
    Station::setName(1, TX(" 操車 "));
    Form::m_DD[10] = 33, Form::m_DD[50] = 0, Form::m_DD[51] = 7, Form::m_DD[100] = 34;
    ASSERT_EQ(track_check::check() + station_check::check(*mc), "");
  }
  std::unique_ptr<MainCanvas> mc;
  ScratchDir dir;
};

}  // namespace

// Track and stations written and read back onto a new map of the same size and mesh: the same segments,
// kinds and classes, switch, stations with their names, cells and yards, buildings, platforms with their rules
// and ends, pieces on the same segments, and the same station assets.
TEST_F(DxfCsvGame, RoundTripOntoANewMap) {
  buildWorld();
  mc->saveRail(dir.path() + "/line");
  EXPECT_EQ(shownMessage(*mc), "保存しました");
  mc->saveStation(dir.path() + "/stations.CSV");
  EXPECT_EQ(shownMessage(*mc), "保存しました");
  const std::string rails = track(*mc), st = stations(*mc), sw = part(*mc, {"track.switches"});
  auto other = newGame(64, 64, 100);
  other->loadRail(dir.path() + "/line.dxf");
  finishImport(*other);
  EXPECT_EQ(shownMessage(*other), "読込完了");
  EXPECT_EQ(other->m_importStats.skipped, 0);
  other->loadStation(dir.path() + "/stations.CSV");
  finishImport(*other);
  EXPECT_EQ(shownMessage(*other), "読込完了");
  EXPECT_EQ(other->m_importStats.skipped, 0);
  EXPECT_EQ(other->m_importStats.segments, 4);  // pieces
  EXPECT_EQ(track(*other), rails);
  EXPECT_EQ(part(*other, {"track.switches"}), sw);
  EXPECT_EQ(stations(*other), st);
  EXPECT_EQ(track_check::check() + station_check::check(*other), "");
  // The names were written as stored (CP932) and quoted where needed.
  const std::string csv = readBytes(dir.path() + "/stations.CSV");
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "ST,\"" + TX("新\"\"駅,東")._toCP() + "\",1500,800");
  EXPECT_NE(csv.find("YD,\"" + TX(" 操車 ")._toCP() + "\","), std::string::npos);
}

// On a map of 50-R cells a station at cell (10, 20) is written x = 1000, y = 500 and read back at (10, 20).
TEST_F(DxfCsvGame, StationCellsInRUnitsOfTheMesh) {
  mc = newGame(64, 64, 50);
  ASSERT_GE(mc->constructStation(10, 20, -1), 0);
  mc->saveStation(dir.path() + "/m50");
  const std::string csv = readBytes(dir.path() + "/m50.csv");
  EXPECT_EQ(csv.substr(csv.find(',', 3), csv.size()), ",1000,500\r\n,SB,1000,500\r\n");
  auto other = newGame(64, 64, 50);
  other->loadStation(dir.path() + "/m50.csv");
  finishImport(*other);
  ASSERT_EQ(Station::count(), 1);
  EXPECT_EQ(Station::m_y[0], 10);
  EXPECT_EQ(Station::m_x[0], 20);
  EXPECT_EQ(StBuild::obj[0]->m_my, 10);
  EXPECT_EQ(StBuild::obj[0]->m_mx, 20);
}

// A drawing without our XDATA whose segments all lie at 0 takes the ground's height; one with a height keeps
// them, as segments with our XDATA do. Layers give the kind in any case, a class comes from XDATA or is 12.
TEST_F(DxfCsvGame, HeightsKindsAndClassesOfADrawing) {
  std::string flat = dir.write("flat.dxf", dxfDrawing({}, dxfLine("KOUKA", 100, 100, 0, 200, 100, 0) +
                                                          dxfLine("x", 100, 150, 0, 200, 150, 0) +
                                                          dxfLine("tunnel", 100, 200, -5, 200, 200, -6, 4)));
  mc->loadRail(flat);
  finishImport(*mc);
  ASSERT_EQ(Rail::count(), 3);
  EXPECT_EQ(track(*mc), "0: 1 12 [80 1000 1000] [80 1000 2000]\n1: 0 12 [80 1500 1000] [80 1500 2000]\n"
                        "2: 3 4 [-50 2000 1000] [-60 2000 2000]\n");
  mc = newGame(64, 64, 100);
  std::string raised = dir.write("raised.dxf", dxfDrawing({}, dxfLine("secchi", 100, 100, 0, 200, 100, 0) +
                                                              dxfLine("horiwari", 100, 150, 3, 200, 150, 3) +
                                                              dxfLine("kouka", 100, 200, 9, 200, 200, 9, 7)));
  mc->loadRail(raised);
  finishImport(*mc);
  EXPECT_EQ(track(*mc), "0: 0 12 [0 1000 1000] [0 1000 2000]\n1: 2 12 [30 1500 1000] [30 1500 2000]\n"
                        "2: 1 12 [90 2000 1000] [90 2000 2000]\n");  // class 7 is none of ours
}

// Pieces with an end off the map or beyond ±3276.7 m are skipped and counted; a segment longer than 16384 R
// goes in equal pieces; a piece along track, one ending where two segments cross (a fourth way) and one
// running through the end of other track are skipped.
TEST_F(DxfCsvGame, PiecesTheRulesLeaveOut) {
  mc = newGame(256, 256, 100);
  std::string f = dir.write("rules.dxf", dxfDrawing({}, dxfLine("a", -10, 100, 0, 100, 100, 0, 12) +
                                                        dxfLine("a", 100, 200, 3300, 200, 200, 3300, 12) +
                                                        dxfLine("a", 10, 300, 8, 2000, 300, 8, 24) +
                                                        dxfLine("a", 100, 300, 8, 300, 300, 8, 24) +
                                                        // a crossing, then an end at it and a piece through an end
                                                        dxfLine("a", 100, 400, 8, 200, 400, 8, 24) +
                                                        dxfLine("a", 150, 350, 8, 150, 450, 8, 24) +
                                                        dxfLine("a", 150, 400, 8, 180, 430, 8, 24) +
                                                        dxfLine("a", 200, 380, 8, 200, 420, 8, 24)));
  mc->loadRail(f);
  finishImport(*mc);
  EXPECT_EQ(mc->m_importStats.segments, 4);  // 1990 m in two pieces of 995 m, and the crossing
  EXPECT_EQ(mc->m_importStats.skipped, 5);
  EXPECT_EQ(track(*mc), "0: 0 24 [80 3000 100] [80 3000 10050]\n1: 0 24 [80 3000 10050] [80 3000 20000]\n"
                        "2: 0 24 [80 4000 1000] [80 4000 2000]\n3: 0 24 [80 3500 1500] [80 4500 1500]\n");
  EXPECT_EQ(track_check::check(), "");
}

// A compact file holds more LINEs than its size / 83 + 1 suggests: the game asks again and lays all of them.
TEST_F(DxfCsvGame, ACompactFileIsReadWhole) {
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 300; i++)
    s += "0\nLINE\n8\nA\n10\n10\n20\n" + std::to_string(10 + i) + "\n11\n11\n21\n" + std::to_string(10 + i) + "\n";
  s += "0\nENDSEC\n0\nEOF\n";
  std::string f = dir.write("compact.dxf", s);
  ASSERT_LT(s.size() / 83 + 1, 300u);
  mc->loadRail(f);
  finishImport(*mc);
  EXPECT_EQ(mc->m_importStats.segments, 300);
  EXPECT_EQ(Rail::count(), 300);
}

// Files that are refused leave the world as it was, with the reason until dismissed.
TEST_F(DxfCsvGame, RefusedTrackFilesChangeNothing) {
  buildWorld();
  const std::string before = track(*mc) + stations(*mc) + std::to_string(mc->m_la[1]);
  const std::string good = dxfDrawing({}, dxfLine("a", 100, 5000, 0, 200, 5000, 0));
  const std::pair<std::string, std::string> cases[] = {
      {"cut.dxf", good.substr(0, good.size() - 8)},
      {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "junk"},
      {"empty.dxf", dxfDrawing({}, {})},
      {"missing.dxf", ""},
  };
  for (const auto& [name, bytes] : cases) {
    std::string f = name == "missing.dxf" ? dir.path() + "/missing.dxf" : dir.write(name, bytes);
    mc->loadRail(f);
    finishImport(*mc);
    EXPECT_EQ(shownMessage(*mc), (name == "empty.dxf" ? "線データがありません(" : "読み込めません(") + name + ")");
    EXPECT_EQ(mc->m_iMsgWait, -1) << name;
    EXPECT_EQ(track(*mc) + stations(*mc) + std::to_string(mc->m_la[1]), before) << name;
  }
}

// Station files: CR LF reads as LF, UTF-8 as CP932; lines with bad numbers, off the map or without their
// station are ignored; a PF character that is no rule takes the new platform's rule of its slot.
TEST_F(DxfCsvGame, StationLinesAndTheirFaults) {
  ASSERT_GE(mc->addRail(0, 24, 80, 1000, 1000, 80, 1000, 3000), 0);
  std::string rules(144, '3');
  rules[0] = '9', rules[1] = 'Q', rules[2] = 'R', rules[23] = '!', rules[30] = '1';
  const std::string lines[] = {
      ",SB,1500,800",          // before any station
      "ST,東京,1500,800",      // UTF-8
      ",SB,1500,800",          //
      ",SB,x1400,800",         // a bad number
      ",SB,1400,99999",        // off the map
      ",PF," + rules.substr(0, 100),
      ",,FB,1200,1000,80,1600,1000,80",
      ",,FB,1600,1000,80,1700,1000,80,extra",
      ",,FB,1800,1000,80",     // too few fields
      "ST,x,1500,-1",          // off the map: its lines go with it
      ",SB,1600,800",
      ",PF,",
      ",,FB,2000,1000,80,2100,1000,80",
  };
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    mc = newGame(64, 64, 100);
    ASSERT_GE(mc->addRail(0, 24, 80, 1000, 1000, 80, 1000, 3000), 0);
    std::string text;
    for (const std::string& l : lines) text += l + eol;
    mc->loadStation(dir.write("st.csv", text));
    finishImport(*mc);
    EXPECT_EQ(shownMessage(*mc), "読込完了");
    ASSERT_EQ(Station::count(), 1) << eol;
    EXPECT_EQ(Station::getName(0).toUtf8(), "東京");
    EXPECT_EQ(StBuild::count(), 1);
    ASSERT_EQ(Form::count(), 1);
    EXPECT_EQ(FoBuild::count(), 2);
    EXPECT_EQ(mc->m_importStats.segments, 2);
    EXPECT_EQ(mc->m_importStats.skipped, 0);
    const int8_t* dd = &Form::m_DD[0];
    EXPECT_EQ(dd[0], 1);    // '9': no rule, a new platform's rule before 04:00
    EXPECT_EQ(dd[1], 33);   // 'Q' with the departure mark
    EXPECT_EQ(dd[2], 34);
    EXPECT_EQ(dd[23], 33);  // '!' no rule: slot 23's own
    EXPECT_EQ(dd[30], 1);
    EXPECT_EQ(dd[99], 3);
    EXPECT_EQ(dd[100], 3);  // past the field's end
    EXPECT_EQ(station_check::check(*mc), "");
  }
}

// A part the player could not build there is skipped and counted: a building on railway land or on another
// building, a piece where no free segment holds it; a station left without parts goes again, and a second
// read of the same file adds nothing.
TEST_F(DxfCsvGame, UnbuildablePartsAreSkipped) {
  buildWorld();
  mc->saveStation(dir.path() + "/s");
  const std::string before = stations(*mc);
  const int64_t cash = mc->m_la[1];
  mc->loadStation(dir.path() + "/s.csv");
  finishImport(*mc);
  EXPECT_EQ(mc->m_importStats.segments, 0);
  EXPECT_EQ(mc->m_importStats.skipped, 2 + 4);  // two buildings, four pieces
  EXPECT_EQ(stations(*mc), before);
  EXPECT_EQ(mc->m_la[1], cash);
  const std::string extra = "ST,a,3000,1000\r\n,SB,3000,1000\r\n,PF\r\n,,FB,2000,1000,80,2500,1000,80\r\n"
                            "ST,b,4000,2000\r\n,PF\r\n,,FB,4000,2000,200,4100,2000,200\r\n";
  mc->loadStation(dir.write("extra.csv", extra));
  finishImport(*mc);
  EXPECT_EQ(mc->m_importStats.skipped, 3);
  EXPECT_EQ(Station::count(), 2);
  EXPECT_EQ(track_check::check() + station_check::check(*mc), "");
}

// A file without a station line, and one that cannot be read, are refused and change nothing.
TEST_F(DxfCsvGame, RefusedStationFilesChangeNothing) {
  buildWorld();
  const std::string before = stations(*mc);
  for (const char* name : {"none.csv", "only_parts.csv", "missing.csv"}) {
    std::string f = dir.path() + "/" + name;
    if (std::string(name) == "none.csv") dir.write(name, "\x89\x50\x4e\x47\r\n\x1a\n");
    if (std::string(name) == "only_parts.csv") dir.write(name, ",SB,100,100\n,PF,1\n,,FB,1,2,3,4,5,6\n");
    mc->loadStation(f);
    finishImport(*mc);
    EXPECT_EQ(shownMessage(*mc), std::string("読み込めません(") + name + ")");
    EXPECT_EQ(stations(*mc), before) << name;
  }
  mc->loadStation(dir.path());  // a folder
  finishImport(*mc);
  EXPECT_EQ(stations(*mc), before);
}

// A file that cannot be written says so until dismissed, and the file of that name stays as it was.
TEST_F(DxfCsvGame, FailedWritesAreReportedAndKeepTheOldFile) {
  buildWorld();
  mc->saveRail(dir.path() + "/no/such/folder/t");
  EXPECT_EQ(shownMessage(*mc), "保存できませんでした");
  EXPECT_EQ(mc->m_iMsgWait, -1);
  mc->saveStation(dir.path() + "/no/such/folder/s");
  EXPECT_EQ(shownMessage(*mc), "保存できませんでした");
  // A folder in the file's place: the rename fails and nothing is left beside it.
  ASSERT_EQ(mkdir((dir.path() + "/taken.csv").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir.path() + "/taken.dxf").c_str(), 0755), 0);
  mc->saveStation(dir.path() + "/taken");
  EXPECT_EQ(shownMessage(*mc), "保存できませんでした");
  mc->saveRail(dir.path() + "/taken");
  EXPECT_EQ(shownMessage(*mc), "保存できませんでした");
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
}

// The viewer's start files, named on the command line as the program gets them (-X, -D, -C in any order of
// the switches), load one after the other: the heights first (a 2D track drawing then lies on them), the
// track, then the stations on it. A refused file shows its reason once the others have loaded.
TEST_F(DxfCsvGame, StartFilesLoadInOrder) {
  // One sample of 20 m over the whole map (its lower corner at latitude 0, where a degree is as long both ways).
  const std::string xml = dir.write("h.xml", gml_test::demXml(1, 1, "地表面,20.0\n", "0 0", "0 0", "0.0057600 0.0057600"));
  const std::string track = dir.write("t.dxf", dxfDrawing({}, dxfLine("secchi", 100, 100, 0, 300, 100, 0)));
  const std::string st = dir.write("s.csv", "ST,S,1500,800\n,SB,1500,800\n,PF\n,,FB,1200,1000,200,1600,1000,200\n");
  const CommandLine cl = parseCommandLine("ensen -C" + st + " -D" + track + " -X" + xml + " -p");
  ASSERT_TRUE(cl.viewer());
  mc->setStartFile(cl.sCSV, cl.sDXF, cl.sXML);
  mc->loadStartFiles();
  finishImport(*mc);
  EXPECT_EQ(mc->m_importQueue.size(), 0u);
  EXPECT_EQ(Map::getZ(0, 0), 200);
  ASSERT_EQ(Rail::count(), 3);  // the piece divided the line
  EXPECT_EQ(Rail::m_iFZ[0], 200);
  EXPECT_EQ(FoBuild::count(), 1);
  EXPECT_EQ(Station::getName(0).toUtf8(), "S");
  EXPECT_EQ(shownMessage(*mc), "読込完了");
  // A missing track file: the stations still load (without their piece), and the refusal is shown at the end.
  mc = newGame(64, 64, 100);
  mc->m_sXML = J_String(xml.c_str());
  mc->m_sDXF = J_String((track + "x").c_str());
  mc->m_sCSV = J_String(st.c_str());
  mc->loadStartFiles();
  finishImport(*mc);
  EXPECT_EQ(Map::getZ(0, 0), 200);
  EXPECT_EQ(Rail::count(), 0);
  EXPECT_EQ(Station::count(), 1);
  EXPECT_EQ(shownMessage(*mc), "読み込めません(t.dxfx)");
  EXPECT_EQ(mc->m_iMsgWait, -1);
}

// Every real sample imports onto a free-size map of 10 m cells without a fault in the track stores (each is
// a few metres at the map's south-west corner, partly below it), or is refused with its reason.
TEST(DxfSamples, EachImportsOrIsRefused) {
  struct Case {
    const char* file;
    const char* msg;
    int segments, skipped, rails;  ///< pieces laid and left out, segments stored (pieces in line join)
  } const cases[] = {
      {"AC1003_LINE_Example.dxf", "読込完了", 49, 5, 26},  // arcs in 10° chords; five pieces would meet others badly
      {"cc_dxflib.dxf", "読込完了", 0, 4, 0},              // below the map
      {"forms.dxf", "読込完了", 0, 94, 0},                 // millimetres, below the map
      {"small_r13.dxf", "読込完了", 16, 9, 16},            // partly below the map
      {"ASCII_R12.dxf", "読込完了", 2, 0, 2},
      {"Minimal_DXF_AC1009.dxf", "線データがありません(Minimal_DXF_AC1009.dxf)", 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto mc = newGame(64, 64, 100);
    mc->loadRail(std::string(ENSEN_DATA_DIR) + "/dxf/" + c.file);
    finishImport(*mc);
    EXPECT_EQ(shownMessage(*mc), c.msg) << c.file;
    EXPECT_EQ(mc->m_importStats.segments, c.segments) << c.file;
    EXPECT_EQ(mc->m_importStats.skipped, c.skipped) << c.file;
    EXPECT_EQ(Rail::count(), c.rails) << c.file;
    EXPECT_EQ(track_check::check(), "") << c.file;
  }
}
