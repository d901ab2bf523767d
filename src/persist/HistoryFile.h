/** @file HistoryFile.h  The company history beside a saved game (X.hist beside X.bin): a small versioned file
 *  of its own, so that the save format stays as it is. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/History.h"

/// Layout, all numbers big-endian: "ENSH", version (16 bits, 1), entry count (16 bits, at most 1200), the
/// clock of the saved game it belongs to (64 bits), the fares booked in the fiscal period before the running
/// month (64 bits), then per entry its first month (32 bits), its months (16 bits) and the ten values
/// (64 bits each, in the order of History::Field).
namespace HistoryFile {

constexpr int VERSION = 1;
constexpr int HEADER_BYTES = 24;
constexpr int ENTRY_BYTES = 4 + 2 + 8 * History::FIELDS;

/// What a history file holds.
struct Content {
  History history;
  int64_t clock = 0;     ///< clock of the saved game written with it
  int64_t fareBase = 0;  ///< fares of the fiscal period up to the end of the last closed month
};

/// The bytes of a history file.
std::vector<int8_t> encode(const Content& c);
/// Reads and checks the bytes of a history file. False, with the reason in error and out unchanged, for a file
/// that is cut, too long, of another version, or holds months or values out of range.
bool decode(const int8_t* data, size_t size, Content& out, std::string& error);
/// The history file beside a save file: its name with ".bin" replaced by (or else followed by) ".hist".
std::string pathFor(const std::string& saveFile);

}  // namespace HistoryFile
