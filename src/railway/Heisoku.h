/** @file Heisoku.h  Signal blocks: occupant and the two signals shown for each block. */
#pragma once

#include <cstdint>
#include <vector>

#include "railway/FreeSlots.h"

/// Blocks as a structure of static arrays. m_ti: occupying train, −1 free, −2 a free slot.
class Heisoku {
 public:
  static std::vector<int16_t> m_ti, m_si0, m_si1;
  static int32_t m_max;
  /// Called after every track change so that placed trains re-occupy their blocks (installed by the trains).
  static void (*m_pfnRenewTrains)();

  static int size() { return static_cast<int>(m_ti.size()); }
  static int count();
  static bool isValid(int n) { return n >= 0 && n < size() && m_ti[n] != -2; }
  static bool resize(int n);
  /// A free block in the lowest free slot (growing by one); −1 when full.
  static int add();
  static void remove(int n);

  static int addRail(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx);
  static void removeRail(int ri);
  /// Gives a segment another speed class and brings both its ends in line (class boundaries).
  static void setSpd(int ri, int spd);
  static int division(int z, int y, int x);
  static void checkSignalAntennaHeisoku(int z, int y, int x);
  static void checkSignalAntennaHeisoku(const std::vector<int32_t>& zyx);
  static void checkSignalAntennaHeisoku(int ri);
  static bool addSignalAntennaHeisoku(int z, int y, int x, int t);
  static void eraseSignalAntennaHeisoku(int z, int y, int x);
  static void merge(int z, int y, int x);
  static void merge(int rf, int rt);
  static void checkRail();
  /// Frees the blocks of train ti (those it was given through setTI_Rail and still holds).
  static void delTrain(int ti);
  /// delTrain, then the blocks of the cars' wheel references (refs: two per car, first car first) set car
  /// by car up to a car one of whose blocks another train holds, changing only the blocks that change
  /// hands. False (nothing changed) when the cars hold more than 64 blocks.
  static bool renewTrain(int ti, const int32_t* refs, int cars);
  static void setTI_Rail(int ri, int ti);
  static int getTI_ri(int ri);
  static void renewSignal(int b);
  static void renewsi(int b);
  static void addsi(int b, int s);
  /// A platform piece (yard piece with yard) from F to T: divides the track at both points, adds the piece
  /// on the segment between them (station si and platform fi, or by the joining rules when negative) and
  /// brings the platform's old and new ends in line. The piece or −1.
  static int addFoBuild(bool yard, int fz, int fy, int fx, int tz, int ty, int tx, int si, int fi, int gym);
  /// Removes or shortens the piece containing F and T and brings the points, the piece's former ends and
  /// its platform's former ends in line; segments left without a block get one. The platform's former
  /// total length, −1 when no piece was found.
  static int removeFoBuild(int fz, int fy, int fx, int tz, int ty, int tx);
  /// Rebuilds the free-slot pool from the arrays (after loading).
  static void init_ary();

  /// Blocks given to each train, so that freeing a train's blocks does not scan the store (a block freed
  /// elsewhere may still be listed).
  static std::vector<int32_t>& held(int ti);

 private:
  static FreeSlots s_free;
  static std::vector<std::vector<int32_t>> s_held;
};
