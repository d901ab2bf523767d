/** @file running.cpp  The running step: frames to the next event, moving every train, stops, departures and costs. */
#include <algorithm>

#include "economy/Money.h"
#include "economy/Calendar.h"
#include "platform/Platform.h"
#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "world/Map.h"
#include "world/Traveler.h"

namespace {

/// Cost units per money unit.
constexpr int64_t COST_UNIT = 300000;

}  // namespace

void MainCanvas::chargeTrain(int ti, int64_t c) {
  if (c == 0) return;
  money::addTo(m_la[2], c);
  for (auto* income : {&Train::m_IncomeD, &Train::m_IncomeM, &Train::m_IncomeY}) (*income)[ti] = money::sub((*income)[ti], c);
}

int MainCanvas::advanceTrain(int ft) {
  // The clock never passes the end of its range.
  ft = static_cast<int>(std::min<int64_t>(ft, std::max<int64_t>(0, (Calendar::LAST_CLOCK - m_la[0]) / 40)));
  if (ft <= 0) return 0;
  const Train::DiaStep step;
  // Player actions between steps may have moved, turned or placed trains: their cached event counts go.
  for (int ti = 0; ti < Train::size(); ti++) Train::m_iNextCount[ti] = 0;
  int done = 0, idle = 0;
  std::vector<int32_t> events;
  while (done < ft) {
    if (done > 0 && platform().timeGetTime() - m_dwPaintTime >= 500) {
      m_bRepaint = true;
      break;
    }
    int n = advanceTrain_nextCount(ft - done, events);
    done += n;
    Traveler::advance(n);
    for (int ti = 0; ti < Train::size(); ti++)
      if (Train::isArrange(ti) && Train::m_SP[ti] >= 0) handleTrainEvent(ti);
    // Events happen without time passing, but only a few in a row: a run of passes that move no frame means
    // a train whose event handling leaves it where it was. The call ends there (counted) instead of spinning.
    if (n > 0) {
      idle = 0;
    } else if (++idle > 16 + 4 * Train::size()) {
      // The trains whose events are still due leave the track with their passengers, so the next step runs.
      m_lRunStalls++;
      for (int ti = 0; ti < Train::size(); ti++)
        if (Train::isEventNow(ti)) {
          Traveler::setTrainNonPlacement(ti);
          Train::setNonPlacement(ti);
        }
      break;
    }
  }
  if (platform().timeGetTime() - m_dwPaintTime >= static_cast<uint32_t>(std::max<int>(0, m_sba[22]))) m_bRepaint = true;
  const int64_t m = m_la[2] / COST_UNIT;
  if (m != 0) {
    addFund(-m);
    money::addTo(m_la[12], m);
    m_la[2] %= COST_UNIT;
  }
  return done;
}

int MainCanvas::advanceTrain_nextCount(int ft, std::vector<int32_t>& events) {
  events.clear();
  int total = 0;
  const int acc = Train::getAcceleration();
  while (ft > 0) {
    const int n = Train::researchNextCount(ft);
    ft -= n;
    total += n;
    m_la[0] += 40LL * n;
    for (int ti = 0; ti < Train::size(); ti++) {
      if (!Train::isArrange(ti)) continue;
      Train::m_iNextCount[ti] -= n;
      const int32_t u = Train::m_SP[ti];
      if (u < 0) {
        if (!Train::isYard(ti)) chargeTrain(ti, 40LL * n);
        Train::m_SP[ti] = u + n;
        if (Train::m_SP[ti] >= 0) {
          Train::m_SP[ti] = 0;
          Train::m_iNextCount[ti] = 0;
          // Only a wait at the stopping point ends a stop; a wait at an occupied block records nothing.
          if (Train::m_NF[ti] >= 0 && Train::m_NP[ti] == 0) Train::leave(ti, getDiaRecordTime());
          if (ti == m_iTrainIdx) hideTrainStateC();
          events.push_back(ti);
        }
        continue;
      }
      int64_t c = static_cast<int64_t>(Train::getMaxSP_km(ti)) * (Train::obj[ti].m_rc + 2) / 512;
      int64_t a = 0;
      int8_t& ph = Train::m_ac[ti];
      if (ph == 5) {
        c = 0;
        a = -acc;
        Train::m_SP[ti] = static_cast<int32_t>(std::max<int64_t>(0, u + a * n));
      } else {
        const int L = Train::getMaxSP_um(ti);
        if (u > L) Train::m_SP[ti] = L;
        if (u < L && ph != 4) {
          if (ph == 2) ph = 1;
          a = acc;
          c *= 2;
          Train::m_SP[ti] = static_cast<int32_t>(std::min<int64_t>(L, u + a * n));
          if (Train::m_SP[ti] == L) {
            ph++;
            Train::m_iNextCount[ti] = 0;
            if (ph == 4) {
              Train::searchForm_setNP(ti, Train::m_NF[ti]);
              Train::searchForm_checkBD(ti, false);
            }
          }
        }
      }
      if (Train::advance(ti, static_cast<int64_t>(u) * n + a * n * n / 2)) events.push_back(ti);
      chargeTrain(ti, c * n * 40);
    }
    if (!events.empty()) break;
  }
  return total;
}

/// One placed, non-waiting train after an advance: the first case that matches.
void MainCanvas::handleTrainEvent(int ti) {
  const int hd = Train::getRP(ti);
  int32_t& np = Train::m_NP[ti];
  int16_t& nf = Train::m_NF[ti];
  int8_t& ph = Train::m_ac[ti];
  if (hd > 0 && np > 0) {
    // Braked to a standstill short of the point: start again. A train held at a blocked signal while
    // running towards its braking point creeps on and decides again.
    if (Train::m_SP[ti] == 0 && (ph == 5 || ph == 4)) {
      ph = ph == 5 ? 1 : 3;
      Train::m_iNextCount[ti] = 0;
    }
    return;
  }
  Train::m_iNextCount[ti] = 0;
  m_lTrainEvents++;
  const int64_t lt = static_cast<int64_t>(Train::obj[ti].m_rc) * Train_rs::CAR_UM;
  if (np <= 0 && Train::m_SP[ti] == 0 && ph == 0 && nf >= 0) {
    takeTrain(ti);
    const int64_t lp = static_cast<int64_t>(Form::getLength(nf)) * 72000;
    np = static_cast<int32_t>(std::clamp<int64_t>((lp - lt) / 2 + 7920000, 0, INT32_MAX));
    nf = -2;
    return;
  }
  if (nf == -2 && np <= 0) {
    const int fo = Form::searchIndex_ri(Train::getRI(ti));
    if (fo >= 0) {
      np = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Form::getLength(fo)) * 72000, INT32_MAX));
    } else {
      nf = -1;
      Train::searchForm(ti);
    }
    return;
  }
  if (nf >= 0 && np <= 0) {
    if (ph == 4) {
      ph = 5;
      np = static_cast<int32_t>(std::min<int64_t>(np + Train::getBrakingDistance(ti, 0), INT32_MAX));
    } else {
      stopAtForm(ti);
    }
    return;
  }
  if (hd > 0) return;
  // The head is at its segment's end: the successor, a switch's route of this slot, or a buffer stop.
  const int32_t r = Train::getRI(ti) ^ RAIL_REV;
  const int s0 = Rail::getConnect(r, 0), s1 = Rail::getConnect(r, 1);
  if (s0 < 0) {
    if (!Train::reverse(ti, true)) {
      Traveler::setTrainNonPlacement(ti);
      Train::setNonPlacement(ti);
    }
    return;
  }
  if (s1 < 0) {
    moveRail(ti, s0);
    return;
  }
  const int b = Bunki::searchIndex(Rail::getEZ(r), Rail::getEY(r), Rail::getEX(r));
  moveRail(ti, b >= 0 && Bunki::isStraight(b, getDiaTime()) ? s0 : s1);
}

/// The train stands at the stopping point of platform m_NF: it passes, or stops by the rule of the slot in
/// which it found the platform, records the arrival, reverses and waits.
void MainCanvas::stopAtForm(int ti) {
  const int f = Train::m_NF[ti];
  const int slot = Train::m_di[ti] + 16;
  const int rule = Form::getDD(f, slot) & 31;
  if (rule == 0 || Form::getLength(f) < Train::length_cm(ti)) {
    Train::searchForm(ti);
    if (ti == m_iTrainIdx) hideTrainStateC();
    return;
  }
  if (!Train::arrive(ti, static_cast<int32_t>(getDiaRecordTime()), f)) {
    putMsg(TX("ダイヤを組めません"), -1);
    Train::m_DiaIdx[ti] = 0;
    Train::touchDia(ti);
    openTrainCmd(ti);
    m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  }
  trainGetOff(ti, Train::getFormStation(f));
  Train::m_ac[ti] = 0;
  if (rule == 1 || Rail::isStopForm(f)) Train::reverse(ti, false);
  static constexpr int kStop[5] = {360, 1440, 4320, 7200, 10080};
  if (rule >= 3 && rule <= 7) {
    Train::m_SP[ti] = -kStop[rule - 3];
    return;
  }
  Train::m_SP[ti] = Train::getDepartureWait(&Form::m_DD[static_cast<size_t>(f) * Form::DD], slot, m_la[0]);
}

/// Puts the head on segment rb (arriving at the shared point) and shows the platform piece under the new
/// head on the panel of the shown train.
bool MainCanvas::moveRail(int ti, int rb) {
  bool ok = Train::moveRail(ti, rb ^ RAIL_REV);
  if (ti == m_iTrainIdx && Train::m_NF[ti] != -2) {
    // The platform piece whose band covers the head's map cell, when that cell is railway land.
    int fo = -1;
    std::vector<int32_t> p = Rail::getPosRZYX_um(Train::getRI(ti), Train::getRP(ti));
    if (p.size() >= 3 && Map::m_ms > 0) {
      const int my = p[1] / Map::m_ms, mx = p[2] / Map::m_ms;
      const int piece = Map::getTyp(my, mx) == 6 ? FoBuild::searchIndex_myx(my, mx) : -1;
      if (piece >= 0) fo = FoBuild::m_fo[piece];
    }
    if (fo >= 0)
      setTrainStateC(fo);
    else
      hideTrainStateC();
  }
  return ok;
}

namespace {

/// The object of array `name` in the state whose `i` is i; appended (with `i`) when there is none.
StateValue& itemOf(StateValue& s, const std::string& name, int i) {
  StateValue* list = nullptr;
  for (auto& f : s.fields)
    if (f.first == name) list = &f.second;
  if (list == nullptr) list = &s.set(name, StateValue::array());
  for (StateValue& item : list->items) {
    const StateValue* k = item.get("i");
    if (k != nullptr && k->number == i) return item;
  }
  list->items.push_back(StateValue::object());
  list->items.back().set("i", StateValue::num(i));
  return list->items.back();
}

/// Running and timetable fields of every train and the day rules of every platform, added to the objects
/// of the train and platform tables.
const bool kDumpRegistered = StateDump::add(
    "trains.running",
    [](const MainCanvas&, StateValue& s) {
      for (int ti = 0; ti < Train::size(); ti++) {
        if (!Train::isValid(ti)) continue;
        StateValue& t = itemOf(s, "trains", ti);
        t.set("sp", StateValue::num(Train::m_SP[ti]));
        t.set("phase", StateValue::num(Train::m_ac[ti]));
        t.set("nf", StateValue::num(Train::m_NF[ti]));
        t.set("np", StateValue::num(Train::m_NP[ti]));
        t.set("di", StateValue::num(Train::m_di[ti]));
        t.set("lineSpeed", StateValue::num(Train::isArrange(ti) ? Train::getMaxSP_um(ti) : 0));
        t.set("stopStation", StateValue::num(Train::isStopStation(ti)));
        std::vector<int32_t> blocks;
        if (Train::isArrange(ti))
          for (int c = Train::obj[ti].m_rs; c >= 0; c = Train_rs::next(c))
            for (int k = 0; k < 2; k++) {
              const int b = Rail::isValid(Train_rs::m_ari[2 * c + k]) ? Rail::getHS(Train_rs::m_ari[2 * c + k]) : -1;
              if (b >= 0) blocks.push_back(b);
            }
        std::sort(blocks.begin(), blocks.end());
        blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
        t.set("blocks", StateValue::numbers(blocks.begin(), blocks.end()));
        const int64_t inc[3] = {Train::m_IncomeD[ti], Train::m_IncomeM[ti], Train::m_IncomeY[ti]};
        t.set("income", StateValue::numbers(inc, inc + 3));
        const bool test = Train::isTestRun(ti), service = Train::isService(ti);
        t.set("testRun", StateValue::num(test));
        t.set("service", StateValue::num(service));
        t.set("diaIdx", StateValue::num(Train::m_DiaIdx[ti]));
        const int size = Train::getDiaSize(ti);
        t.set("diaSize", StateValue::num(size));
        t.set("rotationDay", StateValue::num(service ? Train::getRotationDay(ti) : 0));
        StateValue dia = StateValue::array();
        const int last =
            service ? std::min(size + 1, Train::DIA_SIZE - 1) : std::min<int>(Train::m_DiaIdx[ti], Train::DIA_SIZE - 1);
        for (int i = 0; i <= last; i++) {
          const int64_t e[3] = {Train::getDiaFo(ti, i), Train::getDiaAr(ti, i), Train::getDiaLe(ti, i)};
          dia.items.push_back(StateValue::numbers(e, e + 3));
        }
        t.set("dia", dia);
      }
      for (int fo = 0; fo < Form::size(); fo++) {
        if (!Form::isValid(fo)) continue;
        StateValue& p = itemOf(s, "platforms", fo);
        p.set("dd", StateValue::numbers(Form::m_DD.begin() + static_cast<ptrdiff_t>(fo) * Form::DD,
                                        Form::m_DD.begin() + static_cast<ptrdiff_t>(fo + 1) * Form::DD));
      }
    },
    2);

}  // namespace
