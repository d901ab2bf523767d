/** @file SaveImage.h  The 112 sections of a saved game: their table, the section reader and writer, and the
 *  parser that reads a whole file into staging arrays and checks it before anything of the game changes. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/JArray.h"
#include "persist/DataInputStream.h"
#include "persist/DataOutputStream.h"
#include "persist/MTP.h"
#include "shell/state_dump.h"

/// The tables whose objects the sections hold; one group of sections per table.
enum class SaveClass : int8_t {
  HEADER, MAP, BLOCK, COLOURS, BUNKI, STATION, TRAIN, TRAIN_RS, RAIL, FORM, FOBUILD, STBUILD, PROPERTY, BUILDING,
  HEISOKU, ANTENNA, SIGNAL, ROADEXTEND, TRAVELER, DESTINATION, TRANSFER, ROUTE, CROSSING, COUNT
};

/// One row of the section table.
struct SaveSection {
  const char* name;
  int bits;        ///< 8, 16, 32 or 64
  SaveClass cls;   ///< owning table
  int per;         ///< elements per object (header and colour table: elements in all); 0 for run-length code
};

/// The staged content of a save file and the result of its checks.
class SaveImage {
 public:
  static constexpr int SECTIONS = 112;
  /// The sections in file order.
  static const SaveSection kSections[SECTIONS];
  /// The dump name of a table ("rail", "train_rs", …).
  static const char* className(SaveClass c);
  /// Most slots a table may have in a saved game.
  static int64_t classLimit(SaveClass c);

  /// Writes one section: with start < 0 name, length and the whole array, returning the section's size in
  /// bytes; with start ≥ 0 one piece of an upload (name and length only at start 0; 16-bit arrays 36864,
  /// 32-bit arrays 16384 and 8-bit arrays 65536 elements from start, 64-bit arrays whole), returning the next
  /// element to write or 0 when the array is complete.
  static int SPWrite(DataOutputStream& out, const MTP& rec, int start);
  /// Reads one section into a fresh array of the record (never into an array in use), as its width says.
  /// Returns the section's size in bytes, or 0 when the name is empty. Throws SaveError for a name without its
  /// end within 4096 bytes, or a length that is negative, beyond the data left or not a multiple of the width.
  static int SPRead(DataInputStream& in, MTP& rec);
  /// Helpers of SPRead / SPWrite: a zero-terminated name; a length-prefixed array; a plain array.
  static J_String readDIS(DataInputStream& in);
  static void readDISAry(DataInputStream& in, MTP& rec, int bytes);
  static void writeDOS(DataOutputStream& out, const J_String& name);
  static void writeDOSAry(DataOutputStream& out, const MTP& rec, int from, int count);

  /// Reads every section of data and checks the whole. False (error() says which section and why) for a
  /// file that the game must refuse; isEmpty() tells an empty slot (first name empty) from a damaged one.
  bool parse(const ByteArray& data);
  /// The JSON report of ensen-cli save-info over a file's bytes; valid says whether the game would load it.
  static StateValue describe(const ByteArray& data, bool& valid);
  /// Checks the staged sections (parse calls it).
  bool check();

  bool isEmpty() const { return m_bEmpty; }
  const std::string& error() const { return m_sError; }
  /// The staged sections (all 112 once parse has read them).
  std::vector<MTP> m_aSec;
  /// Bytes of each section as read (name, zero byte, length field and data).
  std::vector<int> m_aSecBytes;
  /// Total bytes read.
  int64_t m_lBytes = 0;

  // Decoded run-length sections (valid after a successful check).
  JArray<int8_t> m_aTyp;      ///< map cell types
  JArray<int16_t> m_aSLv;     ///< map node elevations
  JArray<int8_t> m_aBlockSb;  ///< Block::m_sb
  JArray<int16_t> m_aBlockSw; ///< Block::m_sw
  JArray<int16_t> m_aBlockLV; ///< Block::m_swLV
  JArray<int16_t> m_aDestT;   ///< Destination::m_swaT
  JArray<int16_t> m_aTransR;  ///< Transfer::m_swaR

  /// Slots of each table (objects in the sections), and the valid ones among them.
  int m_aSize[static_cast<int>(SaveClass::COUNT)] = {};
  int m_aValid[static_cast<int>(SaveClass::COUNT)] = {};
  /// Map rows, columns, mesh size and grid unit of the header.
  int m_iRows = 0, m_iCols = 0, m_iMesh = 0, m_iGrid = 0, m_iBlocks = 0;

  /// Decoded length that each run-length section must have; sections of tables without that array must be
  /// empty (set from the live classes).
  static int64_t codedLength(int sec, int rows, int cols, int mesh, int nDest, int nTrans);

 private:
  bool fail(int sec, const std::string& why);
  bool checkTrack(const std::vector<char>* valid);
  bool checkTrains(const std::vector<char>* valid);
  bool checkTrips(const std::vector<char>* valid);
  bool m_bEmpty = false;
  std::string m_sError;
};
