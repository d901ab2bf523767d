/** @file CopyData.h  The viewer's copy-data payload read into what it asks of the game, without the game. */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What one copy-data payload asks for. Records whose values the game's arithmetic cannot hold are
/// left out as a whole, as if they had not been sent.
struct CopyDataPayload {
  /// Largest magnitude of a p record's x, y and z: with the largest mesh (400) the camera then stays
  /// within 2^30 R units of the origin, so the view's cell and block arithmetic keeps to 32 bits.
  static constexpr int64_t MAX_POSITION = int64_t{1} << 28;

  std::optional<int64_t> clock;  ///< the last kept t record, rounded down to the 40 ms frame grid
  std::string records;           ///< the bodies of the kept p records, each with the ',' that ended it
  int count = 0;                 ///< kept p records
  int dropped = 0;               ///< t and p records left out for values out of range
  bool follow = false;           ///< the followed p record was kept and has five numbers
  int64_t model = 0, x = 0, y = 0, z = 0, angle = 0;  ///< the five numbers of the followed record
};

/// Whether the payload asks for nothing but records that were left out: such a message changes nothing.
inline bool onlyDropped(const CopyDataPayload& d) { return d.dropped > 0 && d.count == 0 && !d.clock; }

/// Reads the NUL-terminated payload s: records separated by ','; a type byte and one skipped byte;
/// t holds the clock in ms (kept between the epoch and the end of game year 9999), p a vehicle
/// "model;x;y;z;angle" (kept when model and angle fit 32 bits and x, y, z MAX_POSITION). follow is the
/// index, among the kept p records, of the one the camera follows.
CopyDataPayload parseCopyData(const char* s, int follow);
