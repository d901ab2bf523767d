/** @file RailPieces.h  Imported track laid piece by piece under the import's track rules. */
#pragma once

#include <cstdint>

class MainCanvas;

namespace rail_pieces {

/// Longest piece of imported track (R); longer segments are split into equal pieces.
constexpr int64_t MAX_PIECE = 16384;

/// Ground height at a point, truncated; false off the map, on a cell with a corner without a height, or
/// beyond ±32767.
bool groundAt(int y, int x, int& z);

/// Whether a point lies on the map (0 … the map's R extent on both axes) at a height track can have (±32767).
bool onMap(int z, int y, int x);

/// How the ends of an imported segment get their heights and what an end off the map counts as.
struct Heights {
  bool ground;        ///< every piece end takes the ground height there (else the heights from F to T)
  bool countOffMap;   ///< a piece with an end off the map counts as skipped (else it is left out silently)
};

/// A segment of kind typ and class spd, split into equal pieces of at most MAX_PIECE, each laid through
/// addRail unless the track rules leave it out: a fourth way at a point (a segment passing through it
/// counts twice), running along track or through the end of other track, a switch needed that cannot be
/// made, a station building on its land. The import's figures count every piece
/// laid (segments) or left out (skipped).
void segment(MainCanvas& mc, int typ, int spd, Heights h, int fz, int fy, int fx, int tz, int ty, int tx);

/// While it lives, every piece laid leaves the trains where they are; its end puts them on their blocks once
/// (each piece would otherwise pass over every block of the network). Nothing reads the occupants meanwhile.
class TrainsAfterPieces {
 public:
  TrainsAfterPieces();
  ~TrainsAfterPieces();
  TrainsAfterPieces(const TrainsAfterPieces&) = delete;
  TrainsAfterPieces& operator=(const TrainsAfterPieces&) = delete;

 private:
  void (*m_renew)();
};

}  // namespace rail_pieces
