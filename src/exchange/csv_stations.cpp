/** @file csv_stations.cpp  Stations as CSV files: the import job that reads a whole file and then builds its
 *  stations, buildings, platforms and pieces, and the writer. */
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "exchange/ExchangeLib.h"
#include "exchange/ImportFiles.h"
#include "exchange/ary2csv.h"
#include "exchange/dxf_csv_convert.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

/// The functions of libary2csv.so, looked up through ExchangeLib.
struct CsvLib {
  decltype(&CSV_CreateFile_READ) openRead = nullptr;
  decltype(&CSV_CreateFile_WRITE) openWrite = nullptr;
  decltype(&CSV_division) division = nullptr;
  decltype(&CSV_WriteST) writeST = nullptr;
  decltype(&CSV_WriteYD) writeYD = nullptr;
  decltype(&CSV_WriteSB) writeSB = nullptr;
  decltype(&CSV_WritePF) writePF = nullptr;
  decltype(&CSV_WriteFB) writeFB = nullptr;
  /// Looks the functions up; false when the library (or one of them) is missing.
  bool load() {
    const char* lib = "ary2csv";
    openRead = ExchangeLib::get<decltype(CSV_CreateFile_READ)>(lib, "CSV_CreateFile_READ");
    openWrite = ExchangeLib::get<decltype(CSV_CreateFile_WRITE)>(lib, "CSV_CreateFile_WRITE");
    division = ExchangeLib::get<decltype(CSV_division)>(lib, "CSV_division");
    writeST = ExchangeLib::get<decltype(CSV_WriteST)>(lib, "CSV_WriteST");
    writeYD = ExchangeLib::get<decltype(CSV_WriteYD)>(lib, "CSV_WriteYD");
    writeSB = ExchangeLib::get<decltype(CSV_WriteSB)>(lib, "CSV_WriteSB");
    writePF = ExchangeLib::get<decltype(CSV_WritePF)>(lib, "CSV_WritePF");
    writeFB = ExchangeLib::get<decltype(CSV_WriteFB)>(lib, "CSV_WriteFB");
    return openRead && openWrite && division && writeST && writeYD && writeSB && writePF && writeFB;
  }
};

/// A decimal integer field (blanks around it allowed) that fits 32 bits; false otherwise.
bool number(const char* s, int32_t& out) {
  while (*s == ' ' || *s == '\t') s++;
  bool neg = *s == '-';
  if (*s == '-' || *s == '+') s++;
  if (*s < '0' || *s > '9') return false;
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; s++) {
    v = v * 10 + (*s - '0');
    if (v > int64_t{INT32_MAX} + 1) return false;
  }
  while (*s == ' ' || *s == '\t') s++;
  if (*s != 0) return false;
  v = neg ? -v : v;
  if (v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

/// The cell of a point in R units; false off the map.
bool cellOf(int32_t y, int32_t x, int& my, int& mx) {
  if (y < 0 || x < 0 || Map::m_ms <= 0) return false;
  my = y / Map::m_ms, mx = x / Map::m_ms;
  return my < Map::m_my && mx < Map::m_mx;
}

struct PlanPlatform {
  std::array<int8_t, Form::DD> rules;
  std::vector<std::array<int32_t, 6>> pieces;  ///< from z, y, x, to z, y, x
};

struct PlanStation {
  bool yard;
  std::string name;  ///< CP932, as the file gives it ("" keeps the station's own name)
  int my, mx;
  std::vector<std::pair<int, int>> builds;  ///< cells
  std::vector<PlanPlatform> platforms;
};

/// Reads a CSV file whole into stations (the only step that may be cancelled), then builds one station a step.
class StationJob : public ImportJob {
 public:
  explicit StationJob(std::string path) : m_path(std::move(path)) {}

  bool reading() const override { return !m_read; }

  bool step(MainCanvas& mc) override {
    if (!m_read) return read(mc);
    if (m_next >= m_plan.size()) {
      mc.m_bRenewPutArea = 1;
      mc.m_bRepaint = true;
      mc.putMsg(TX("読込完了"), 3000);
      return false;
    }
    build(mc, m_plan[m_next++]);
    return true;
  }

 private:
  bool refuse(MainCanvas& mc, const J_String& msg) {
    mc.putMsg(msg, -1);
    return false;
  }

  bool read(MainCanvas& mc) {
    CsvLib lib;
    if (!lib.load()) return refuse(mc, ExchangeLib::missingMessage("ary2csv"));
    const std::string name = ImportFiles::baseName(m_path);
    const J_String refusal = ImportFiles::refusal("読み込めません", name);
    if (!ImportFiles::isReadableFile(m_path)) return refuse(mc, refusal);
    int fd = lib.openRead(m_path.c_str());
    if (fd < 0) return refuse(mc, refusal);
    std::string bytes;
    char buf[4096];
    bool ok = true;
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return refuse(mc, refusal);
    char f[CSV_FIELDS][CSV_FIELD_SIZE];
    PlanStation* st = nullptr;
    PlanPlatform* pf = nullptr;
    for (const std::string& line : stationCsvLines(bytes)) {
      const int n = lib.division(f, line.c_str());
      int32_t v[6];
      int my, mx;
      if (n >= 1 && (std::strcmp(f[0], "ST") == 0 || std::strcmp(f[0], "YD") == 0)) {
        // A station line that cannot be used takes the lines after it along.
        st = nullptr, pf = nullptr;
        if (n < 4 || !number(f[2], v[0]) || !number(f[3], v[1]) || !cellOf(v[1], v[0], my, mx)) continue;
        m_plan.push_back({f[0][0] == 'Y', f[1], my, mx, {}, {}});
        st = &m_plan.back();
      } else if (n >= 2 && std::strcmp(f[1], "SB") == 0) {
        if (st && n >= 4 && number(f[2], v[0]) && number(f[3], v[1]) && cellOf(v[1], v[0], my, mx))
          st->builds.emplace_back(my, mx);
      } else if (n >= 2 && std::strcmp(f[1], "PF") == 0) {
        pf = nullptr;
        if (!st) continue;
        st->platforms.push_back({stationPfRules(n >= 3 ? f[2] : ""), {}});
        pf = &st->platforms.back();
      } else if (n >= 3 && std::strcmp(f[2], "FB") == 0) {
        if (!pf || n < 9) continue;
        bool good = true;
        for (int k = 0; k < 6 && good; k++) good = number(f[3 + k], v[k]);
        // from x, y, z, to x, y, z
        if (good && onMapPoint(v[2], v[1], v[0]) && onMapPoint(v[5], v[4], v[3]))
          pf->pieces.push_back({v[2], v[1], v[0], v[5], v[4], v[3]});
      }
    }
    if (m_plan.empty()) return refuse(mc, refusal);
    mc.m_importStats.files = 1;
    m_read = true;
    return true;
  }

  static bool onMapPoint(int32_t z, int32_t y, int32_t x) {
    return y >= 0 && x >= 0 && y <= Map::getRYMax() && x <= Map::getRXMax() && z >= -32767 && z <= 32767;
  }

  /// One station and its parts; the building on the station's own cell goes first, so the station keeps
  /// its place.
  void build(MainCanvas& mc, const PlanStation& p) {
    ImportStats& stats = mc.m_importStats;
    int pieces = 0;
    for (const PlanPlatform& f : p.platforms) pieces += static_cast<int>(f.pieces.size());
    const int st = Station::add(p.yard, p.my, p.mx);
    if (st < 0) {
      stats.skipped += static_cast<int32_t>(p.builds.size()) + pieces;
      return;
    }
    if (!p.name.empty()) Station::setName(st, J_String(p.name.c_str()));
    std::vector<std::pair<int, int>> builds = p.builds;
    auto own = std::find(builds.begin(), builds.end(), std::make_pair(p.my, p.mx));
    if (own != builds.end()) std::rotate(builds.begin(), own, own + 1);
    for (auto [my, mx] : builds) {
      if (!MainCanvas::isStationGround(mc.getMapTyp(my, mx)) || mc.constructStation(my, mx, st) < 0) stats.skipped++;
    }
    const bool yard = Station::isYard(st);
    for (const PlanPlatform& f : p.platforms) {
      int fo = -1;
      for (const std::array<int32_t, 6>& c : f.pieces) {
        if (platformPiece(mc, yard, st, f, fo, c) < 0)
          stats.skipped++;
        else
          stats.segments++;
      }
      if (fo >= 0 && Form::getPieces(fo).empty()) Form::remove(fo);
    }
    // A station left without parts goes; one with buildings stands on one of them.
    if (!Station::getStBuilds(st).empty() || Station::getForms(st).empty()) Station::checkStation(st);
  }

  /// A piece from F to T where the player's command could build it: on a free segment through both points;
  /// the platform is made with its first piece.
  static int platformPiece(MainCanvas& mc, bool yard, int st, const PlanPlatform& f, int& fo,
                           const std::array<int32_t, 6>& c) {
    if (c[1] == c[4] && c[2] == c[5]) return -1;
    const int n = MainCanvas::getFormSegment(c[0], c[1], c[2], c[4], c[5]);
    if (n < 0) return -1;
    if (fo < 0) {
      fo = Form::add(st);
      if (fo < 0) return -1;
      std::memcpy(&Form::m_DD[static_cast<size_t>(fo) * Form::DD], f.rules.data(), Form::DD);
    }
    return mc.constructFoBuild(yard ? 1 : 0, c[0], c[1], c[2], Rail::getZ(n, c[4], c[5]), c[4], c[5], st, fo);
  }

  std::string m_path;
  std::vector<PlanStation> m_plan;
  size_t m_next = 0;
  bool m_read = false;
};

}  // namespace

void MainCanvas::loadStation(const std::string& path) { startImport(std::make_unique<StationJob>(path)); }

void MainCanvas::saveStation(const std::string& name) {
  CsvLib lib;
  if (!lib.load()) {
    putMsg(ExchangeLib::missingMessage("ary2csv"), -1);
    return;
  }
  const std::string file = withExtension(name, ".csv");
  const std::string tmp = file + ".tmp" + std::to_string(::getpid());
  const int fd = lib.openWrite(tmp.c_str());
  bool ok = fd >= 0;
  const int ms = Map::m_ms;
  for (int st = 0; ok && st < Station::size(); st++) {
    if (!Station::isValid(st)) continue;
    const std::string stName = Station::getName(st)._toCP();
    const int x = Station::m_x[st] * ms, y = Station::m_y[st] * ms;
    ok = (Station::isYard(st) ? lib.writeYD : lib.writeST)(fd, stName.c_str(), x, y) == 0;
    for (int32_t b : Station::getStBuilds(st))
      ok = ok && lib.writeSB(fd, StBuild::obj[b]->m_mx * ms, StBuild::obj[b]->m_my * ms) == 0;
    for (int32_t fo : Station::getForms(st)) {
      if (!ok || !Form::isValid(fo)) continue;
      std::string rules(Form::DD, '0');
      for (int k = 0; k < Form::DD; k++) rules[static_cast<size_t>(k)] = static_cast<char>(48 + Form::getDD(fo, k));
      ok = lib.writePF(fd, rules.c_str()) == 0;
      for (int32_t p : Form::getPieces(fo))
        ok = ok && lib.writeFB(fd, FoBuild::m_fx[p], FoBuild::m_fy[p], FoBuild::m_fz[p], FoBuild::m_tx[p],
                               FoBuild::m_ty[p], FoBuild::m_tz[p]) == 0;
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) ok = false;
  if (!ok && fd >= 0) ::unlink(tmp.c_str());
  putMsg(TX(ok ? "保存しました" : "保存できませんでした"), ok ? 1000 : -1);
}
