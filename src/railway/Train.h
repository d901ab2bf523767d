/** @file Train.h  Table of trains: consists of identical cars, the purchase catalogue, placement and sale. */
#pragma once

#include <cstdint>
#include <vector>

#include "base/J_String.h"
#include "railway/Form.h"
#include "railway/FreeSlots.h"

/// Trains as a structure of static arrays indexed by train slot ti, plus one object per slot in `obj`
/// (number of cars and first car). A slot is free when `m_n` is −1.
class Train {
 public:
  // ---- per-slot object ----
  int8_t m_rc = 0;    ///< number of cars
  int16_t m_rs = -1;  ///< first car (the front in the direction of travel), index into Train_rs
  static std::vector<Train> obj;

  // ---- saved arrays, one element per slot unless noted ----
  static std::vector<int16_t> m_n;   ///< train number = row of the train list; −1 a free slot
  static std::vector<int16_t> m_re;  ///< last car
  /// Platform heading for or standing at; −1 none found yet, −2 leaving a platform, −3 not on the track.
  static std::vector<int16_t> m_NF;
  static std::vector<int32_t> m_NP;   ///< remaining distance to the next stopping point, fine units
  static std::vector<int8_t> m_di;    ///< slot of the day − 16 at which the platform ahead was chosen
  static std::vector<int32_t> m_SP;   ///< speed in fine units per frame; negative: frames still to wait
  static std::vector<int8_t> m_ac;    ///< running phase 0..5
  static std::vector<int64_t> m_lLastMS;  ///< game time of the last stop (fares)
  static std::vector<int8_t> m_Typ;   ///< catalogue type
  static std::vector<int32_t> m_Clr;  ///< body colour 0xRRGGBB
  /// The train's result of the current day, month and fiscal year, in cost units (300000 per money unit).
  static std::vector<int64_t> m_IncomeD, m_IncomeM, m_IncomeY;
  static std::vector<int16_t> m_DiaIdx;  ///< timetable position; −1 after clearing
  static std::vector<int16_t> m_aDiaFo;  ///< timetable platforms, DIA_SIZE per train
  static std::vector<int32_t> m_aDiaAr;  ///< timetable arrivals (record time), DIA_SIZE per train
  static std::vector<int32_t> m_aDiaLe;  ///< timetable departures (record time), DIA_SIZE per train
  static std::vector<int8_t> m_sName;    ///< NAME_SIZE bytes per train, zero-filled
  // ---- not saved ----
  static std::vector<int32_t> m_iPassenger;  ///< passengers on board (rebuilt from the passengers)
  static std::vector<int32_t> m_iNextCount;  ///< frames until the train's next event; 0 or less: not computed

  /// Rows of the train list.
  static inline int32_t m_max = 1000;
  /// Time-scale factor 48 × 2^(6 − code) of the running game; speeds are multiplied by it.
  static inline int32_t m_timesc = 48;
  static constexpr int DIA_SIZE = 1024;
  static constexpr int NAME_SIZE = 18;

  // ---- catalogue ----
  static constexpr int SPEC_TYPES = 12;   ///< types with a speed figure
  static constexpr int SPEC_NAMED = 5;    ///< types offered for purchase
  static const int16_t m_swSpecSpeed[SPEC_TYPES];
  /// Names of the offered types (Shift-JIS).
  static J_String m_sSpecName[SPEC_NAMED];
  /// Colour of the next purchase of each type, 0xRRGGBB (edited by the purchase window).
  static int32_t m_BuyColor[SPEC_TYPES];
  /// Life of rolling stock in years (straight-line depreciation).
  static constexpr int LIFE = 13;

  /// Called when a placed or turned train looks for the platform ahead (installed by the running code);
  /// the default finds none: m_NF −1, m_NP the length of the head's segment.
  static void (*m_pfnSearchForm)(int ti);
  /// Called when a train is taken off the track, to release the passengers riding it (installed by the
  /// travelers).
  static void (*m_pfnReleasePassengers)(int ti);

  // ---- store ----
  /// Empties the store and computes the catalogue colours.
  static void init();
  static int size() { return static_cast<int>(m_n.size()); }
  static int count() { return s_count; }
  static bool isValid(int ti) { return ti >= 0 && ti < size() && m_n[ti] >= 0; }
  /// Resizes every array to n slots (new slots free); false when n is negative or above m_max.
  static bool resize(int n);
  /// Rebuilds the free-slot pool and the number index from the arrays (after loading).
  static void init_ary();
  /// A new train number tn of type tp with rc cars bought in month gym; its slot, or −1 when the
  /// store or the car store is full or the arguments are out of range.
  static int add(int tn, int tp, int rc, int gym);
  /// Frees the slot and its cars (blocks released first).
  static void sell(int ti);

  // ---- placement ----
  /// Places the train with its first car centred on (z, y, x) heading along (w, v); false when no
  /// segment through the point runs that way or its block holds another train.
  static bool setRail(int ti, int z, int y, int x, int w, int v);
  /// Takes the train off the track: blocks freed, m_NP 0, m_NF −3, nobody on board, outlines cleared.
  static void setNonPlacement(int ti);
  /// Takes off every train with a wheel point on a listed segment (five int32 per entry, the first the
  /// segment).
  static void setNonPlacement_Rail(const std::vector<int32_t>& list);
  /// Turns the train around; false when the new front lies before the start of its segment.
  /// Trains taken off the track because their cars did not follow the head (Train_rs::MAX_PASSES).
  static inline int64_t m_lStalls = 0;
  static bool reverse(int ti, bool search);
  /// Frees every train's blocks, then re-occupies them train by train; a train that cannot is taken off.
  static void renewHeisoku();

  // ---- state ----
  static bool isArrange(int ti) { return isValid(ti) && m_NF[ti] != -3; }
  static bool isNonPlacement(int ti) { return isValid(ti) && m_NF[ti] == -3; }
  static bool isNonPurchase(int ti) { return !isValid(ti); }
  static bool isNonPlacementFromNo(int no) { return isNonPlacement(toIndex(no)); }
  static bool isNonPurchaseFromNo(int no) { return isNonPurchase(toIndex(no)); }
  /// Placed and with a recorded timetable.
  static bool isService(int ti) { return isArrange(ti) && !isTestRun(ti); }
  /// The timetable record is still being recorded (or was cleared). Inline: the timetable searches ask it
  /// of every train for every waiting group.
  static bool isTestRun(int ti) {
    if (!isValid(ti)) return true;
    const int i = m_DiaIdx[ti];
    if (i < 0 || i >= DIA_SIZE - 1) return true;
    return m_aDiaLe[static_cast<size_t>(ti) * DIA_SIZE + i + 1] == -2;
  }
  /// Clears the timetable record: m_DiaIdx −1, every arrival and departure −2.
  static void clearDia(int ti);
  /// Marks train ti's timetable record as changed (every train when ti lies outside the store): the station
  /// index of the queries below is brought up to date before their next answer. Every code that writes
  /// m_aDiaFo or m_aDiaLe other than through arrive, leave and clearDia calls it (m_DiaIdx, m_NF, the
  /// platforms' stations and the yards are read live).
  static void touchDia(int ti);
  /// A run of trip queries between which no record, placement, platform station or yard changes (the
  /// boarding of one stop, one departure wave): the station index is brought up to date at the first query
  /// only. A touchDia inside the run makes the next query bring it up to date again. Runs may nest.
  struct DiaBatch {
    DiaBatch();
    ~DiaBatch();
    DiaBatch(const DiaBatch&) = delete;
    DiaBatch& operator=(const DiaBatch&) = delete;
  };
  /// A simulation step, run as one DiaBatch: inside it records change only through arrive, leave, clearDia
  /// and touchDia, placements only through setRail, setNonPlacement and sell, which mark their train (an
  /// arrival in service marks it where it comes back to the start of its loop or stands before an entry
  /// that ends its record), and no platform's station or yard changes: the station index is brought up to
  /// date at the first query after a mark, and compares the platforms' stations and yards once a step.
  struct DiaStep {
    DiaStep();
    ~DiaStep();
    DiaStep(const DiaStep&) = delete;
    DiaStep& operator=(const DiaStep&) = delete;
   private:
    DiaBatch m_batch;
  };
  static bool isOnTheRail(int ti);
  static bool isOnTheWay(int ti);
  static bool isStopStation(int ti);
  static bool isElevated(int ti);
  /// Slot of train number no, −1 if none.
  static int toIndex(int no);

  /// Standing at a platform of a yard.
  static bool isYard(int ti);

  // ---- timetable record ----
  /// Records (test run) or checks (in service) an arrival at platform fo at record time ms; false when
  /// the test run has just filled its last entry.
  static bool arrive(int ti, int32_t ms, int fo);
  /// Records a departure at record time ms (test run only) and closes the loop when the last two stops
  /// repeat earlier ones with the same departure time of day.
  static bool leave(int ti, int32_t ms);
  /// First entry whose departure is negative; −1 none.
  static int getDiaSize(int ti);
  /// Entry of the stop before the current one, as an index into the whole record array; −1 none.
  static int getStartDiaIdx(int ti);
  /// Platform and station of that entry: where the current run began.
  static int getStartForm(int ti);
  static int getStartStation(int ti);
  static int getDiaFo(int ti, int i);
  static int getDiaSt(int ti, int i);
  /// Arrival and departure of entry i; −2 for i < 0.
  static int32_t getDiaAr(int ti, int i);
  static int32_t getDiaLe(int ti, int i);
  /// m_DiaIdx, −1 beyond the store.
  static int getDiaIdx(int ti);
  /// Days one loop takes.
  static int getRotationDay(int ti);
  /// Expected game time of the next arrival at entry i.
  static int64_t getArriveDT(int ti, int i);
  /// Expected game time at which train ti, boarding at station fs, reaches station ts; 0 when it does not.
  static int64_t searchArrive(int ti, int fs, int ts);
  /// The train with the earliest positive searchArrive (the higher slot on equal times); −1 none.
  static int searchFirstArrive(int fs, int ts);
  /// False only when searchArrive(ti, fs, ts) is surely 0 (the train is not in service, or its loop does
  /// not hold both stations): then ti is not the first to arrive.
  static bool mayArrive(int ti, int fs, int ts);
  /// first[k] = whether ti is searchFirstArrive(fs, ts[k]), for n stations at once.
  static void firstArrivals(int ti, int fs, const int32_t* ts, int n, uint8_t* first);
  /// searchFirstArrive and isConnect(st0, st1) by plain scans over every train: what the kept station
  /// index answers, and its answer for station numbers outside the store.
  static int scanFirstArrive(int fs, int ts);
  static bool scanConnect(int st0, int st1);
  /// Whether train n's loop serves both stations (neither a yard); whether any train's does.
  static bool isConnect(int n, int st0, int st1);
  static bool isConnect(int st0, int st1);
  /// Fewest-trains chain of stations (each | 16384) from f to t, at most seven trains; empty when none.
  static std::vector<int32_t> searchRoute(int f, int t);
  /// Position in the panel's list of arrivals (even) and departures (odd), and its minute of the day.
  static int getDiaIdx2(int ti);
  static int32_t getDiaMin2(int ti, int d);
  /// Station of a platform, −1 none. Inline: the timetable searches ask it for every entry they walk.
  static int getFormStation(int fo) { return Form::isValid(fo) ? Form::m_st[fo] : -1; }

  // ---- running ----
  /// Acceleration and braking of every train: (m_timesc / 48)² × 2 fine units per frame per frame.
  static int getAcceleration();
  /// Line speed: min(train figure, figure of the head's segment) × m_timesc; 150 × m_timesc in phase 3;
  /// 0 off the track.
  static int getMaxSP_um(int ti);
  /// Distance to brake from the current speed to ts.
  static int64_t getBrakingDistance(int ti, int ts);
  /// Frames (at most ms) until the first event of any placed train; 0 when one is due now.
  static int researchNextCount(int ms);
  /// Whether placed train ti, not waiting, has an event due now (researchNextCount would return 0 for it).
  static bool isEventNow(int ti);
  /// Moves the train l fine units, at most to its stopping point; true when the head reached its segment
  /// end or the stopping point.
  static bool advance(int ti, int64_t l);
  /// Puts the head onto reference rb if the blocks allow; otherwise the train waits 1000 frames.
  static bool moveRail(int ti, int rb);
  /// Frees the train's blocks and occupies those under its wheels again.
  static void renewBlocks(int ti);
  /// The platform ahead, its stopping point and the braking decision (when m_NF is −1 or m_NP ≤ 0).
  static void searchForm(int ti);
  static void searchForm_setNP(int ti, int fi);
  static void searchForm_checkBD(int ti, bool ac);
  /// Frames to wait (negative) at a stop of rule 1 or 2 found in slot `slot`, with dd the platform's day and
  /// ms the game time of the stop.
  static int getDepartureWait(const int8_t* dd, int slot, int64_t ms);

  // ---- name ----
  /// The name padded with blanks to m bytes (at most 18 bytes of name); " " for an invalid slot.
  static J_String getName(int ti, int m);
  /// The name as stored (up to its first zero byte).
  static J_String getName(int ti);
  /// Writes at most 18 bytes of s (never cutting a double-byte character), zero-padded.
  static void setName(int ti, const J_String& s);

  // ---- catalogue and value ----
  /// Price per car of a type: (pow_2_8(figure / 5) × 10000 / 256000) × 2500.
  static int64_t getPrice(int tp);
  /// Initial colour of a type.
  static int32_t getInitColor(int tp);
  /// Speed figure × 10 of the train's type.
  static int getMaxSP_km(int ti);
  /// Book value at month ym: straight-line over 13 years per car.
  static int64_t getValue(int ti, int ym);
  /// Purchase month of the first car.
  static int getGYM(int ti);

  // ---- load ----
  static int getCapacity(int ti);
  /// Adds up to n passengers (the load stops at 255 % of capacity); returns how many were taken.
  static int addPassenger(int ti, int n);
  /// People addPassenger would still take: capacity × 255 / 100 less those aboard, at least 0.
  static int getRoom(int ti);
  static int getTakeP(int ti) { return isValid(ti) ? m_iPassenger[ti] : 0; }
  /// People per car.
  static int getTakeRate(int ti);
  static void clearPassenger(int ti) {
    if (isValid(ti)) m_iPassenger[ti] = 0;
  }
  /// Length of the train in R units (cars × 200).
  static int length_cm(int ti) { return isValid(ti) ? obj[ti].m_rc * 200 : 0; }

  // ---- positions ----
  /// Reference and distance of the first car's front wheel point.
  static int getRI(int ti);
  static int getRP(int ti);
  /// Cached position [z, y, x] of the first car's front wheel point, or empty when not placed.
  static std::vector<int32_t> getHeadRZYX(int ti);
  static int getRZ(int ti);
  static int getRY(int ti);
  static int getRX(int ti);
  /// Slots of the trains with a car whose picking outline contains (y, x), newest slot first.
  static std::vector<int32_t> searchIndex_syx(int y, int x);

 private:
  static FreeSlots s_free;
  static int s_count;
  /// Slot of each train number, −1 none.
  static std::vector<int16_t> s_noIdx;
};
