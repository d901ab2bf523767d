// Digests of a running world, to show that a change keeps every outcome: the trains (where each stands,
// how fast, its record; the passengers do not move them), the passengers (every live group, the trains'
// loads, the waiting lists, every block's traffic counters and plan slots, the random generators), the town (land-use types, land values,
// building points), the funds and the number of groups. Free table slots are left out: only what the game
// reads counts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Block.h"
#include "world/Building.h"
#include "world/Map.h"
#include "world/Sub.h"
#include "world/Traveler.h"

namespace world_digest {

/// A running FNV-1a digest of 64-bit values.
struct Fnv {
  uint64_t h = 1469598103934665603ULL;
  void mix(int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ULL; }
};

struct Digests {
  uint64_t trains = 0, passengers = 0, town = 0;
  int64_t funds = 0;
  int groups = 0;
  bool operator==(const Digests& o) const {
    return trains == o.trains && passengers == o.passengers && town == o.town && funds == o.funds && groups == o.groups;
  }
  /// "trains=… passengers=… town=… funds=… groups=…", the digests in hexadecimal.
  std::string text() const {
    char b[160];
    std::snprintf(b, sizeof b, "trains=%016llx passengers=%016llx town=%016llx funds=%lld groups=%d",
                  static_cast<unsigned long long>(trains), static_cast<unsigned long long>(passengers),
                  static_cast<unsigned long long>(town), static_cast<long long>(funds), groups);
    return b;
  }
};

inline uint64_t trains() {
  Fnv d;
  for (int ti = 0; ti < Train::size(); ti++) {
    if (!Train::isValid(ti)) continue;
    d.mix(ti);
    d.mix(Train::m_NF[ti]);
    d.mix(Train::m_NP[ti]);
    d.mix(Train::m_SP[ti]);
    d.mix(Train::m_ac[ti]);
    d.mix(Train::m_DiaIdx[ti]);
    d.mix(Train::m_lLastMS[ti]);
    for (int32_t v : Train::getHeadRZYX(ti)) d.mix(v);
  }
  for (int32_t v : Train::m_aDiaLe) d.mix(v);
  for (int32_t v : Train::m_aDiaAr) d.mix(v);
  return d.h;
}

inline uint64_t passengers(const MainCanvas& mc) {
  Fnv d;
  for (int g = 0; g < Traveler::size(); g++) {
    if (!Traveler::isValid(g)) continue;
    const Traveler& o = Traveler::obj[g];
    d.mix(g);
    d.mix(o.m_swDI);
    d.mix(o.m_sbDTI);
    d.mix(o.m_sbTRI);
    d.mix(Traveler::getFT(g));
    d.mix(o.m_swNP);
  }
  for (int ti = 0; ti < Train::size(); ti++)
    if (Train::isValid(ti)) d.mix(static_cast<int64_t>(ti) << 32 | Train::m_iPassenger[ti]);
  // A waiting list is a set: the order of its entries is no outcome.
  for (size_t si = 0; si < WaitingRide::obj.size(); si++) {
    std::vector<int16_t> w;
    for (int16_t g : WaitingRide::obj[si].m_swT)
      if (g >= 0) w.push_back(g);
    std::sort(w.begin(), w.end());
    for (int16_t g : w) d.mix(static_cast<int64_t>(si) << 16 | g);
  }
  for (int n = 0; n < Block::size(); n++) {
    for (int i = 0; i < 4; i++) d.mix(Block::m_sw[4 * n + i]);
    for (int i = 0; i < 8; i++) d.mix(Block::m_swaDH[8 * n + i] * 65536 + Block::m_swaDO[8 * n + i]);
    d.mix(Block::m_sb[2 * n] * 256 + Block::m_sb[2 * n + 1]);
  }
  d.mix(mc.RND_count);
  d.mix(mc.RND_type);
  d.mix(Sub::RND_count);
  d.mix(Sub::RND_type);
  d.mix(Building::m_ni);
  return d.h;
}

inline uint64_t town() {
  Fnv d;
  const int8_t* typ = Map::m_aTyp.data();
  const int64_t cells = static_cast<int64_t>(Map::m_my) * Map::m_mx;
  // Eight cells a value: the map is large.
  for (int64_t i = 0; i + 8 <= cells; i += 8) {
    uint64_t w = 0;
    for (int k = 0; k < 8; k++) w = w << 8 | static_cast<uint8_t>(typ[i + k]);
    d.mix(static_cast<int64_t>(w));
  }
  for (int64_t i = cells / 8 * 8; i < cells; i++) d.mix(typ[i]);
  for (int n = 0; n < Block::size(); n++) {
    d.mix(Block::m_swLV[n]);
    d.mix(Block::m_swaValue[2 * n] * 65536 + Block::m_swaValue[2 * n + 1]);
  }
  for (int st = 0; st < Station::size(); st++) {
    if (!Station::isValid(st)) continue;
    d.mix(st);
    d.mix(Station::m_PDH[st]);
    d.mix(Station::m_PDO[st]);
    d.mix(Station::m_PTM[st]);
  }
  return d.h;
}

inline Digests of(const MainCanvas& mc) {
  Digests r;
  r.trains = trains();
  r.passengers = passengers(mc);
  r.town = town();
  r.funds = mc.m_la[1];
  r.groups = Traveler::count();
  return r;
}

}  // namespace world_digest
