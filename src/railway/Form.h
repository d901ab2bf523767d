/** @file Form.h  Platforms and their pieces: slots, day rules, free ends, and the indexes that find them. */
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "railway/FreeSlots.h"
#include "railway/MultiIndex.h"

/// Platforms as a structure of static arrays indexed by platform number. m_st = −1 marks a free slot.
class Form {
 public:
  static constexpr int DD = 144;
  /// Bit 14 of an end entry: the free end is the piece's T.
  static constexpr int FB_T = 0x4000;
  static std::vector<int16_t> m_st;
  static std::vector<int8_t> m_no;
  /// Stop rule per 10-minute slot, DD per platform.
  static std::vector<int8_t> m_DD;
  /// The two free ends, 2 per platform: piece | FB_T, −1 none (not saved).
  static std::vector<int16_t> m_afb;
  static int32_t m_max;

  static int size() { return static_cast<int>(m_st.size()); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && m_st[n] != -1; }
  /// Resizes the store; new slots are free and their day rules read 2.
  static bool resize(int n);
  /// Re-creates the end entries and the indexes from the arrays (after loading).
  static void init_ary();
  /// A platform of station st in the lowest free slot, numbered after the station's others, with the
  /// rules of a new platform; −1 when full.
  static int add(int st);
  /// Frees the slot.
  static void remove(int n);
  /// Platform for a new piece: fi when ≥ 0, else that of a piece containing F, else T, else a new one of st;
  /// then the piece itself (FoBuild::add). Piece or −1.
  static int addFoBuild(int st, int fi, int typ, int ri, int fz, int fy, int fx, int tz, int ty, int tx, int gym);

  /// End p (0, 1) as a directed reference from the free end into the platform, −1 none.
  static int getRI(int fo, int p);
  static int getFB(int fo, int p) { return isValid(fo) ? m_afb[2 * fo + p] : -1; }
  static void setFB(int fo, int p, int v);
  /// The two free end points (z, y, x, z, y, x); empty when the platform has no ends.
  static std::vector<int32_t> getRZYX(int fo);
  /// Platform of the piece on segment ri (direction flag ignored), −1 none.
  static int searchIndex_ri(int ri);
  /// The platform other than n with an end reference equal to ref with its direction flag inverted, −1 none.
  static int searchIndex_rib(int ref, int n);
  /// Sum of the rounded 3D lengths of its pieces (R units); in fine units.
  static int getLength(int fo);
  static int64_t getLength_um(int fo) { return static_cast<int64_t>(getLength(fo)) * 72000; }
  static int getFormTotalLength(int fo) { return getLength(fo); }
  static int64_t getFormTotalLength_um(int fo) { return getLength_um(fo); }
  /// Rule of a slot; the store grows (new rules 2) when fo lies beyond it.
  static int getDD(int fo, int slot);
  static void copyDia(int fo, std::vector<int8_t>& buf);
  static void pasteDia(int fo, const std::vector<int8_t>& buf);
  /// Pieces of a platform, ascending.
  static const std::vector<int32_t>& getPieces(int fo);
  /// Re-derives the two free ends of a platform and its end index.
  static void renewFormRIRP(int fo);
  /// Re-derives every platform's ends.
  static void renewFormRIRP();

  /// Changes of the pieces' ends and of the platforms' pieces, counted (getLength keeps the lengths
  /// between changes): every writer of FoBuild's ends or of a platform's pieces counts one.
  static uint64_t s_geometry;

 private:
  friend class FoBuild;
  static int s_count;
  static FreeSlots s_free;
  static std::vector<std::vector<int32_t>> s_pieces;
  /// The lengths of the platforms (−1 not taken) as of change s_lengthsOf of s_geometry.
  static uint64_t s_lengthsOf;
  static std::vector<int32_t> s_lengths;
  static int plainLength(int fo);
  /// End references of each platform as indexed (2 per platform) and the platforms per end reference.
  static std::vector<int32_t> s_endRef;
  static MultiIndex s_byEnd;
  static void setEndRef(int fo, int p, int ref);
};

/// Platform pieces as a structure of static arrays indexed by piece number. m_fo = −1 marks a free slot.
class FoBuild {
 public:
  static std::vector<int8_t> m_typ;
  static std::vector<int16_t> m_fo;
  static std::vector<int32_t> m_ri;
  static std::vector<int16_t> m_fz, m_tz;
  static std::vector<int32_t> m_fy, m_fx, m_ty, m_tx;
  static std::vector<int16_t> m_gym;
  /// 3D display list and its valid flag (not saved).
  static std::vector<uint32_t> m_uiDL;
  static std::vector<uint8_t> m_bDL;
  static int32_t m_max;

  static int size() { return static_cast<int>(m_fo.size()); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && m_fo[n] != -1; }
  static bool resize(int n);
  /// Re-creates the display-list arrays and every index from the arrays (after loading).
  static void init_ary();
  /// Marks every piece's display list invalid (the models it was compiled from were rebuilt).
  static void clearDL() { std::fill(m_bDL.begin(), m_bDL.end(), 0); }
  /// A piece of platform fo on segment ri in the lowest free slot; −1 when full or when a piece on the same
  /// segment has the same planar end points.
  static int add(int typ, int fo, int ri, int fz, int fy, int fx, int tz, int ty, int tx, int gym);
  /// Frees a piece slot (its platform keeps its other pieces).
  static void remove(int n);
  /// Removes or shortens the piece containing both points; returns the platform that changed, −1 none.
  /// Whole pieces go with the rules of a middle piece; an emptied platform is removed.
  static int remove(int fz, int fy, int fx, int tz, int ty, int tx);
  /// The piece containing both points (mean-height rule, then any piece through F at its height), −1 none.
  static int findPiece(int fz, int fy, int fx, int ty, int tx);
  /// Moves one end of a piece (geometry changed) and keeps the indexes in step.
  static void setEnds(int n, int fz, int fy, int fx, int tz, int ty, int tx);

  /// Pieces whose mean height equals z (any height for INT32_MIN) and whose planar segment contains (y, x).
  static std::vector<int32_t> searchIndex(int z, int y, int x);
  /// The piece on segment ri (exact stored value), −1 none.
  static int searchIndex_Rail(int ri);
  static int searchIndex_rail(int ri) { return searchIndex_Rail(ri); }
  /// First piece whose band covers the cell, −1 none.
  static int searchIndex_myx(int my, int mx);
  /// Pieces (ascending) on a segment; valid until the pieces change.
  static MultiIndex::Span onRail(int ri) { return s_rail.get(static_cast<uint32_t>(ri)); }
  /// Other pieces of the same platform touching n's F or T (exact 3D points).
  static std::vector<int32_t> getNeighbor(int n);
  static int getNeighborCount(int n) { return static_cast<int>(getNeighbor(n).size()); }
  /// First other piece at n's F: −1 none, −2 invalid.
  static int getNeighbor_F(int n);
  /// Whether the planar segment of n contains (y, x).
  static bool contains(int n, int y, int x);
  /// Rounded 3D length (R units).
  static int getLength(int n);
  /// 3D length × 100, or × 1 for a yard piece.
  static int64_t getCost(int n);
  static int64_t getValue(int n, int ym);
  /// The cells of a piece's band (getUseMeshRail with width 19).
  static std::vector<int32_t> getBand(int n);
  /// Detector type the pieces at a point ask for: 1 at a platform end or where two platforms meet, −1 none.
  static int investigatePoint(int z, int y, int x);
  /// Re-derives the pieces on a segment whose geometry changed: a piece that now runs past the segment's
  /// end is cut there and its remainder becomes a piece on the segment that continues it.
  static void renew_rail(int ri);

 private:
  static int s_count;
  static FreeSlots s_free;
  static MultiIndex s_rail, s_cell;
  static void indexInsert(int n);
  static void indexRemove(int n);
};
