/** @file SaveImage.cpp  Section table, section reader and writer, and the checks of a whole saved game. */
#include "persist/SaveImage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>

#include "base/QVJLib.h"
#include "economy/Calendar.h"
#include "economy/Money.h"
#include "persist/IOException.h"
#include "railway/Train.h"

// Describes a saved game as sections in a fixed order, each with its name, element width in bits,
// owning table and elements per object, and writes, reads and validates them. parse takes the
// sections from memory into m_aSec and then runs check, which goes from header and counts through
// decoded maps and used slots to references, track, buildings, trains and trips. Later stages
// index arrays with values that earlier ones have bounded, so their order matters. The first
// failure ends the run through fail, which leaves the reason in m_sError. Section numbers
// throughout the code are positions in this table.
const SaveSection SaveImage::kSections[SECTIONS] = {
    {"m_sba.bin", 8, SaveClass::HEADER, 28},  // 0
    {"m_swa.bin", 16, SaveClass::HEADER, 10},  // 1
    {"m_sdwa.bin", 32, SaveClass::HEADER, 24},  // 2
    {"m_la.bin", 64, SaveClass::HEADER, 20},  // 3
    {"Map-m_aTyC.bin", 8, SaveClass::MAP, 0},  // 4
    {"Map-m_aSLC.bin", 16, SaveClass::MAP, 0},  // 5
    {"Block-m_sbC.bin", 8, SaveClass::BLOCK, 0},  // 6
    {"Block-m_swC.bin", 16, SaveClass::BLOCK, 0},  // 7
    {"Block-m_swLVC.bin", 16, SaveClass::BLOCK, 0},  // 8
    {"BuyTrainClr.bin", 32, SaveClass::COLOURS, 47},  // 9
    {"Bunki-m_sbaDia.bin", 8, SaveClass::BUNKI, 144},  // 10
    {"Bunki-m_z.bin", 16, SaveClass::BUNKI, 1},  // 11
    {"Bunki-m_y.bin", 32, SaveClass::BUNKI, 1},  // 12
    {"Bunki-m_x.bin", 32, SaveClass::BUNKI, 1},  // 13
    {"Bunki-m_my.bin", 16, SaveClass::BUNKI, 1},  // 14
    {"Bunki-m_mx.bin", 16, SaveClass::BUNKI, 1},  // 15
    {"Station-m_my.bin", 16, SaveClass::STATION, 1},  // 16
    {"Station-m_mx.bin", 16, SaveClass::STATION, 1},  // 17
    {"Station-m_PDH.bin", 32, SaveClass::STATION, 1},  // 18
    {"Station-m_PDO.bin", 32, SaveClass::STATION, 1},  // 19
    {"Station-m_PLM.bin", 32, SaveClass::STATION, 1},  // 20
    {"Station-m_PTM.bin", 32, SaveClass::STATION, 1},  // 21
    {"Station-m_sName.bin", 8, SaveClass::STATION, 18},  // 22
    {"Train-m_n.bin", 16, SaveClass::TRAIN, 1},  // 23
    {"Train-m_rc.bin", 8, SaveClass::TRAIN, 1},  // 24
    {"Train-m_rs.bin", 16, SaveClass::TRAIN, 1},  // 25
    {"Train-m_re.bin", 16, SaveClass::TRAIN, 1},  // 26
    {"Train-m_NF.bin", 16, SaveClass::TRAIN, 1},  // 27
    {"Train-m_NP.bin", 32, SaveClass::TRAIN, 1},  // 28
    {"Train-m_di.bin", 8, SaveClass::TRAIN, 1},  // 29
    {"Train-m_SP.bin", 32, SaveClass::TRAIN, 1},  // 30
    {"Train-m_ac.bin", 8, SaveClass::TRAIN, 1},  // 31
    {"Train-m_lLastMS.bin", 64, SaveClass::TRAIN, 1},  // 32
    {"Train-m_Typ.bin", 8, SaveClass::TRAIN, 1},  // 33
    {"Train-m_Clr.bin", 32, SaveClass::TRAIN, 1},  // 34
    {"Train-m_IncomeD.bin", 64, SaveClass::TRAIN, 1},  // 35
    {"Train-m_IncomeM.bin", 64, SaveClass::TRAIN, 1},  // 36
    {"Train-m_IncomeY.bin", 64, SaveClass::TRAIN, 1},  // 37
    {"Train-m_DiaIdx.bin", 16, SaveClass::TRAIN, 1},  // 38
    {"Train-m_aDiaFo.bin", 16, SaveClass::TRAIN, 1024},  // 39
    {"Train-m_aDiaAr.bin", 32, SaveClass::TRAIN, 1024},  // 40
    {"Train-m_aDiaLe.bin", 32, SaveClass::TRAIN, 1024},  // 41
    {"Train-m_sName.bin", 8, SaveClass::TRAIN, 18},  // 42
    {"Train_rs-m_ac.bin", 16, SaveClass::TRAIN_RS, 2},  // 43
    {"Train_rs-m_ari.bin", 32, SaveClass::TRAIN_RS, 2},  // 44
    {"Train_rs-m_arp.bin", 32, SaveClass::TRAIN_RS, 2},  // 45
    {"Train_rs-m_gym.bin", 16, SaveClass::TRAIN_RS, 1},  // 46
    {"Train_rs-m_az.bin", 32, SaveClass::TRAIN_RS, 2},  // 47
    {"Train_rs-m_ay.bin", 32, SaveClass::TRAIN_RS, 2},  // 48
    {"Train_rs-m_ax.bin", 32, SaveClass::TRAIN_RS, 2},  // 49
    {"Rail-m_typ.bin", 8, SaveClass::RAIL, 1},  // 50
    {"Rail-m_spd.bin", 8, SaveClass::RAIL, 1},  // 51
    {"Rail-m_iFZ.bin", 16, SaveClass::RAIL, 1},  // 52
    {"Rail-m_iFY.bin", 32, SaveClass::RAIL, 1},  // 53
    {"Rail-m_iFX.bin", 32, SaveClass::RAIL, 1},  // 54
    {"Rail-m_iTZ.bin", 16, SaveClass::RAIL, 1},  // 55
    {"Rail-m_iTY.bin", 32, SaveClass::RAIL, 1},  // 56
    {"Rail-m_iTX.bin", 32, SaveClass::RAIL, 1},  // 57
    {"Rail-m_iHS.bin", 16, SaveClass::RAIL, 1},  // 58
    {"Rail-m_iSS.bin", 16, SaveClass::RAIL, 1},  // 59
    {"Rail-m_iSE.bin", 16, SaveClass::RAIL, 1},  // 60
    {"Rail-m_iRL.bin", 8, SaveClass::RAIL, 1},  // 61
    {"Form-m_st.bin", 16, SaveClass::FORM, 1},  // 62
    {"Form-m_no.bin", 8, SaveClass::FORM, 1},  // 63
    {"Form-m_DD.bin", 8, SaveClass::FORM, 144},  // 64
    {"FoBuild-m_typ.bin", 8, SaveClass::FOBUILD, 1},  // 65
    {"FoBuild-m_fo.bin", 16, SaveClass::FOBUILD, 1},  // 66
    {"FoBuild-m_ri.bin", 32, SaveClass::FOBUILD, 1},  // 67
    {"FoBuild-m_fz.bin", 16, SaveClass::FOBUILD, 1},  // 68
    {"FoBuild-m_fy.bin", 32, SaveClass::FOBUILD, 1},  // 69
    {"FoBuild-m_fx.bin", 32, SaveClass::FOBUILD, 1},  // 70
    {"FoBuild-m_tz.bin", 16, SaveClass::FOBUILD, 1},  // 71
    {"FoBuild-m_ty.bin", 32, SaveClass::FOBUILD, 1},  // 72
    {"FoBuild-m_tx.bin", 32, SaveClass::FOBUILD, 1},  // 73
    {"FoBuild-m_gym.bin", 16, SaveClass::FOBUILD, 1},  // 74
    {"StBuild-m_st.bin", 16, SaveClass::STBUILD, 1},  // 75
    {"StBuild-m_my.bin", 16, SaveClass::STBUILD, 1},  // 76
    {"StBuild-m_mx.bin", 16, SaveClass::STBUILD, 1},  // 77
    {"StBuild-m_gym.bin", 16, SaveClass::STBUILD, 1},  // 78
    {"Property-m_bi.bin", 16, SaveClass::PROPERTY, 1},  // 79
    {"Building-m_type.bin", 8, SaveClass::BUILDING, 1},  // 80
    {"Building-m_my.bin", 16, SaveClass::BUILDING, 1},  // 81
    {"Building-m_mx.bin", 16, SaveClass::BUILDING, 1},  // 82
    {"Building-m_id.bin", 32, SaveClass::BUILDING, 1},  // 83
    {"Heisoku-m_ti.bin", 16, SaveClass::HEISOKU, 1},  // 84
    {"Heisoku-m_si0.bin", 16, SaveClass::HEISOKU, 1},  // 85
    {"Heisoku-m_si1.bin", 16, SaveClass::HEISOKU, 1},  // 86
    {"Antenna-m_t.bin", 8, SaveClass::ANTENNA, 1},  // 87
    {"Antenna-m_z.bin", 16, SaveClass::ANTENNA, 1},  // 88
    {"Antenna-m_y.bin", 32, SaveClass::ANTENNA, 1},  // 89
    {"Antenna-m_x.bin", 32, SaveClass::ANTENNA, 1},  // 90
    {"Signal-m_st.bin", 8, SaveClass::SIGNAL, 1},  // 91
    {"Road-m_sb.bin", 16, SaveClass::ROADEXTEND, 1},  // 92
    {"Road-m_my.bin", 16, SaveClass::ROADEXTEND, 1},  // 93
    {"Road-m_mx.bin", 16, SaveClass::ROADEXTEND, 1},  // 94
    {"Road-m_vy.bin", 8, SaveClass::ROADEXTEND, 1},  // 95
    {"Road-m_vx.bin", 8, SaveClass::ROADEXTEND, 1},  // 96
    {"Traveler-m_swDI.bin", 16, SaveClass::TRAVELER, 1},  // 97
    {"Traveler-m_sbDTI.bin", 8, SaveClass::TRAVELER, 1},  // 98
    {"Traveler-m_sbTRI.bin", 8, SaveClass::TRAVELER, 1},  // 99
    {"Traveler-m_sdwFT.bin", 32, SaveClass::TRAVELER, 1},  // 100
    {"Traveler-m_swNP.bin", 16, SaveClass::TRAVELER, 1},  // 101
    {"Destination-m_swaP.bin", 16, SaveClass::DESTINATION, 4},  // 102
    {"Destination-m_swaC.bin", 16, SaveClass::DESTINATION, 0},  // 103
    {"Transfer-m_typ.bin", 8, SaveClass::TRANSFER, 1},  // 104
    {"Transfer-m_swaP.bin", 16, SaveClass::TRANSFER, 4},  // 105
    {"Transfer-m_swaC.bin", 16, SaveClass::TRANSFER, 0},  // 106
    {"Route-m_sw.bin", 16, SaveClass::ROUTE, 5},  // 107
    {"Crossing-m_my.bin", 16, SaveClass::CROSSING, 1},  // 108
    {"Crossing-m_mx.bin", 16, SaveClass::CROSSING, 1},  // 109
    {"Crossing-m_aNI.bin", 16, SaveClass::CROSSING, 4},  // 110
    {"Crossing-m_aNT.bin", 16, SaveClass::CROSSING, 4},  // 111
};

namespace {

// Counts the closing zero byte too, so the longest name that readDIS accepts has 4095 bytes.
constexpr int kMaxName = 4096;
/// Milliseconds of a week: recorded timetable times lie below two weeks.
constexpr int64_t kWeek = 604800000;

/// The section number of the first section of a table.
int firstOf(SaveClass c) {
  // The scan follows table order, so it yields the lowest section of a class, for example 10 for
  // BUNKI. check takes the object count of a table from that section and compares the others with
  // it.
  for (int k = 0; k < SaveImage::SECTIONS; k++)
    if (SaveImage::kSections[k].cls == c) return k;
  return -1;
}

/// Byte order of one element: big-endian on the stream.
template <typename T>
T swapBE(T v) {
  // Swapping is its own inverse, so one function serves reading and writing. It swaps
  // unconditionally, which gives big-endian data on a little-endian machine.
  if constexpr (sizeof(T) == 1) {
    return v;
  } else if constexpr (sizeof(T) == 2) {
    return static_cast<T>(__builtin_bswap16(static_cast<uint16_t>(v)));
  } else if constexpr (sizeof(T) == 4) {
    return static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(v)));
  } else {
    return static_cast<T>(__builtin_bswap64(static_cast<uint64_t>(v)));
  }
}

/// Writes count elements of a from `from`, big-endian, through a conversion buffer.
template <typename T>
void writeBE(OutputStream& out, const JArray<T>& a, int from, int count) {
  // The source array stays unchanged because the swap happens in a stack buffer, which takes
  // 131072 bytes for 64-bit elements. An array of 40000 elements goes out in pieces of 16384,
  // 16384 and 7232. The caller keeps from + count within the array.
  constexpr int kChunk = 16384;
  T buf[kChunk];
  for (int i = 0; i < count; i += kChunk) {
    int k = std::min(kChunk, count - i);
    const T* src = a.data() + from + i;
    for (int j = 0; j < k; j++) buf[j] = swapBE(src[j]);
    out.write(reinterpret_cast<const int8_t*>(buf), k * static_cast<int>(sizeof(T)));
  }
}

/// Reads n big-endian elements into a fresh array.
template <typename T>
JArray<T> readBEArray(DataInputStream& in, int n) {
  // The bytes land directly in the new array and are swapped in place, which saves a second
  // buffer.
  JArray<T> a(n);
  // An empty section returns here, before the stream is asked for data, so it is valid even as the
  // last thing in the image.
  if (n == 0) return a;
  int bytes = n * static_cast<int>(sizeof(T));
  int got = in._read(reinterpret_cast<int8_t*>(a.data()), bytes);
  // A short read is an error; a partly filled array never reaches the caller.
  if (got != bytes) throw EOFException("the file ends inside the data");
  if constexpr (sizeof(T) > 1) {
    T* p = a.data();
    for (int i = 0; i < n; i++) p[i] = swapBE(p[i]);
  }
  return a;
}

}  // namespace

const char* SaveImage::className(SaveClass c) {
  // The order must match that of SaveClass, whose value is the index. A value outside the
  // enumeration gives an empty string instead of reading past the array.
  static const char* const names[] = {"header", "map",      "block",    "colours",  "bunki",      "station",
                                      "train",  "train_rs", "rail",     "form",     "fobuild",    "stbuild",
                                      "property", "building", "heisoku", "antenna", "signal",    "roadextend",
                                      "traveler", "destination", "transfer", "route", "crossing"};
  int i = static_cast<int>(c);
  return i >= 0 && i < static_cast<int>(SaveClass::COUNT) ? names[i] : "";
}

/// Slot limits of the tables: trains and stations 1000, switches 4096, blocks and signals 32767, the trip
/// tables 32768 (a 256-row map cuts them to 7000 when the game starts), the rest what an index can name.
int64_t SaveImage::classLimit(SaveClass c) {
  // check applies these limits to the first section of each table. HistoryFile also uses the train
  // and station limits to judge recorded counts, so a change here alters which history files are
  // accepted.
  switch (c) {
    case SaveClass::TRAIN:
    case SaveClass::STATION:
      return 1000;
    case SaveClass::BUNKI:
      return 4096;
    case SaveClass::HEISOKU:
    case SaveClass::SIGNAL:
    case SaveClass::FORM:
    case SaveClass::FOBUILD:
    case SaveClass::STBUILD:
    case SaveClass::TRAIN_RS:
    case SaveClass::PROPERTY:
    case SaveClass::ROADEXTEND:
    case SaveClass::CROSSING:
      // The highest index is then 32766, which fits a signed 16-bit reference and leaves negative
      // values free for markers such as −1.
      return 32767;
    case SaveClass::TRAVELER:
    case SaveClass::DESTINATION:
    case SaveClass::TRANSFER:
    case SaveClass::ROUTE:
      // Indexes run up to 32767, the last value a signed 16-bit reference can hold.
      return 32768;
    default:
      // Indexes stay below 0x40000000, the bit that rail references may carry as a flag and that
      // check masks off before looking up the segment.
      return 0x3FFFFFFF;
  }
}

// ------------------------------------------------------------------ writing

void SaveImage::writeDOS(DataOutputStream& out, const J_String& name) {
  // The zero byte is the only end mark, so a name containing a zero would be read back shortened.
  // An empty name comes out as a single zero, which SPRead reports as 0.
  const ByteArray& b = name.getBytes();
  const int n = name.byteCount();
  if (n > 0) out.write(b.data(), n);
  out.writeByte(0);
}

// The width selects which of the four arrays is written. A record without an array (0 bits) writes
// nothing, matching the length 0 that SPWrite announces for it.
void SaveImage::writeDOSAry(DataOutputStream& out, const MTP& rec, int from, int count) {
  switch (rec.m_iBits) {
    case 8:
      writeBE(out, rec.sb, from, count);
      break;
    case 16:
      writeBE(out, rec.sw, from, count);
      break;
    case 32:
      writeBE(out, rec.sdw, from, count);
      break;
    case 64:
      writeBE(out, rec.sqw, from, count);
      break;
    default:
      break;
  }
}

// A negative start writes the whole section and returns its size in bytes. A start of 0 or more
// writes one piece and returns the element to continue from, or 0 when the section is done, so a
// caller must stop at 0 or it would begin again. A 16-bit section of 80000 elements, for example,
// returns 36864, 73728 and then 0.
int SaveImage::SPWrite(DataOutputStream& out, const MTP& rec, int start) {
  // size() is −1 for a record without an array; clamping it keeps a negative length, which SPRead
  // refuses, out of the stream.
  const int n = rec.length(), L = std::max(rec.size(), 0);
  if (start < 0) {
    writeDOS(out, rec.m_sName);
    out.writeInt(L);
    writeDOSAry(out, rec, 0, n);
    // Name, closing zero, four length bytes and data: "m_sba.bin" with 28 one-byte elements takes
    // 9 + 1 + 4 + 28 = 42 bytes.
    return rec.m_sName.byteCount() + 1 + 4 + L;
  }
  // Name and length go out with the first piece only. The length covers the full section, so the
  // record must not change between the calls.
  if (start == 0) {
    writeDOS(out, rec.m_sName);
    out.writeInt(L);
  }
  // Pieces are counted in elements: 73728 bytes for 16-bit data and 65536 bytes for 8-bit and
  // 32-bit data. A 64-bit section goes out in one piece.
  int piece = rec.m_iBits == 16 ? 36864 : rec.m_iBits == 32 ? 16384 : rec.m_iBits == 8 ? 65536 : n;
  // A start beyond the end is pulled back to n, which makes the piece empty rather than negative.
  int from = std::min(start, n);
  int k = std::min(piece, n - from);
  writeDOSAry(out, rec, from, k);
  return from + k >= n ? 0 : from + k;
}

// ------------------------------------------------------------------ reading

J_String SaveImage::readDIS(DataInputStream& in) {
  // Bytes are taken one at a time so that the stream stands directly behind the closing zero,
  // where the length begins.
  int8_t buf[kMaxName];
  for (int i = 0; i < kMaxName; i++) {
    if (in._read(buf + i, 1) != 1) throw EOFException("the file ends inside a name");
    if (buf[i] == 0) return J_String(ByteArray(buf, i));
  }
  throw IOException("the name does not end within 4096 bytes");
}

void SaveImage::readDISAry(DataInputStream& in, MTP& rec, int bytes) {
  // The width divides here, so the caller must have set m_iBits; parse takes it from the section
  // table, as the stream does not store it.
  int n = bytes / rec.width();
  switch (rec.m_iBits) {
    case 8:
      rec.sb = readBEArray<int8_t>(in, n);
      break;
    case 16:
      rec.sw = readBEArray<int16_t>(in, n);
      break;
    case 32:
      rec.sdw = readBEArray<int32_t>(in, n);
      break;
    default:
      rec.sqw = readBEArray<int64_t>(in, n);
      break;
  }
}

// Reads one section at the stream's position into rec, whose m_iBits must already be set, and
// returns the bytes consumed, or 0 for an empty name. All checks of the length come before the
// array is allocated. The name read replaces the one in rec; sections are told apart by their
// position.
int SaveImage::SPRead(DataInputStream& in, MTP& rec) {
  // The number of bytes left is worked out from m_ca and m_iPos, which describe the data of a
  // memory stream only.
  if (in.m_h) throw IOException("sections are read from memory");
  J_String name = readDIS(in);
  const int nameBytes = name.byteCount();
  // The closing zero has been consumed, but rec is still as the caller passed it.
  if (nameBytes == 0) return 0;
  rec.m_sName = name;
  int left = in.m_ca.length() - in.m_iPos;
  if (left < 4) throw EOFException("the file ends inside the length");
  int32_t L = in.readInt();
  left -= 4;
  if (L < 0) throw IOException("negative length " + std::to_string(L));
  // This bounds the allocation by the data really present. With 20 bytes left after the name, the
  // length itself takes 4 and may announce at most 16.
  if (L > left) throw IOException("length " + std::to_string(L) + " beyond the " + std::to_string(left) + " bytes left");
  // A remainder would be dropped by the division in readDISAry and shift the start of the next
  // section.
  if (L % rec.width() != 0)
    throw IOException("length " + std::to_string(L) + " not a multiple of " + std::to_string(rec.width()));
  readDISAry(in, rec, L);
  // The same sum that SPWrite returns for a section written whole.
  return nameBytes + 1 + 4 + L;
}

// Returns false in both cases so that a check can record its reason and leave in one statement.
// Section 58 gives "section 58 (Rail-m_iHS.bin): " before the reason; a negative number gives the
// reason alone.
bool SaveImage::fail(int sec, const std::string& why) {
  if (sec >= 0)
    m_sError = "section " + std::to_string(sec) + " (" + kSections[sec].name + "): " + why;
  else
    m_sError = why;
  return false;
}

// Starts from a clean state, so one object can parse several images in turn. A failure leaves the
// sections read before it in m_aSec. m_bEmpty tells an image without a game (no data, or an empty
// first name) from a damaged one.
bool SaveImage::parse(const ByteArray& data) {
  m_aSec.clear();
  m_aSecBytes.clear();
  m_lBytes = 0;
  m_bEmpty = false;
  m_sError.clear();
  DataInputStream in{InputStream(data.isNull() ? ByteArray(0) : data)};
  in.m_ca = data;
  in.m_iPos = 0;
  for (int k = 0; k < SECTIONS; k++) {
    MTP rec;
    // The name set here is a placeholder until SPRead stores the one from the data; the width
    // stays and decides how the bytes are split into elements.
    rec.m_sName = J_String(kSections[k].name);
    rec.m_iBits = kSections[k].bits;
    int got;
    try {
      if (in.m_iPos >= data.length()) {
        // Data that ends before the first section means there is no game at all, while an end
        // before a later section means that one is missing.
        if (k == 0) {
          m_bEmpty = true;
          return fail(-1, "no saved game");
        }
        return fail(k, "missing (the file ends before it)");
      }
      got = SPRead(in, rec);
    } catch (const IOException& e) {
      // EOFException derives from IOException, so cut data and bad lengths both end here and are
      // reported with the section they occurred in.
      return fail(k, e.what());
    }
    if (got == 0) {
      if (k == 0) {
        m_bEmpty = true;
        return fail(-1, "no saved game");
      }
      return fail(k, "empty name");
    }
    // m_aSec and m_aSecBytes grow together and share the section number as index; m_lBytes is the
    // total over the sections read so far.
    m_lBytes += got;
    m_aSec.push_back(std::move(rec));
    m_aSecBytes.push_back(got);
  }
  // Data left over means that the image does not have the expected layout, so it is refused before
  // any content is checked.
  if (in.m_iPos != data.length())
    return fail(-1, std::to_string(data.length() - in.m_iPos) + " bytes after section 111");
  return check();
}

// Gives the element count that a run-length section must decode to. The map sections depend on
// rows, columns and mesh, sections 103 and 106 on the object counts, so check calls it after both
// are known. Other sections give 0.
int64_t SaveImage::codedLength(int sec, int rows, int cols, int mesh, int nDest, int nTrans) {
  int64_t cells = static_cast<int64_t>(rows) * cols;
  // The side of a block in cells: mesh 100 gives 8, mesh 400 gives 2. A mesh of 0 or less, or
  // above 800, falls back to 1, so the divisions below cannot divide by zero.
  int bm = mesh > 0 ? 800 / mesh : 1;
  if (bm <= 0) bm = 1;
  // Adding bm − 1 rounds up, so a partial block at the edge counts in full. A map of 256 × 256
  // cells with mesh 100 has 32 × 32 = 1024 blocks, hence 2048 elements in section 6 and 4096 in
  // section 7.
  int64_t blocks = static_cast<int64_t>((rows + bm - 1) / bm) * ((cols + bm - 1) / bm);
  switch (sec) {
    case 4:
      return cells;
    case 5:
      // One more row and one more column than cells: 257 × 257 = 66049 for a 256-cell map.
      return (static_cast<int64_t>(rows) + 1) * (cols + 1);
    case 6:
      return 2 * blocks;
    case 7:
      return 4 * blocks;
    case 8:
      return blocks;
    case 103:
      // Eight places for legs per plan, used or not; the legs of plan d start at element 8 × d.
      // Section 106 stores the entries of a leg in the same way.
      return 8 * static_cast<int64_t>(nDest);
    case 106:
      return 8 * static_cast<int64_t>(nTrans);
    default:
      return 0;
  }
}

/// The rules that hold between track segments, switches, blocks, detectors and signals in a running game:
/// every segment in a block; where one or three ends meet, or two ends of different blocks, a detector of
/// the matching kind (buffer stop 0, switch 2, class change 3); a switch exactly where three ends meet; at
/// most three ends at a point; every detector and switch at a segment end, one at a point; every block holding
/// a segment; every signal used by exactly one segment end that has a detector. (A detector between two ends
/// of one block is taken as the boundary of a ring.)
bool SaveImage::checkTrack(const std::vector<char>* valid) {
  // Runs after the reference checks, so a block, signal or switch number that is not negative can
  // be used as an index without another upper bound. The first pass gathers the segment ends by
  // coordinate, later ones attach detectors and switches to those points, and the rules are judged
  // once all of it is known.
  const auto& S = m_aSec;
  const auto& railOk = valid[static_cast<int>(SaveClass::RAIL)];
  const auto& blockOk = valid[static_cast<int>(SaveClass::HEISOKU)];
  struct Key {
    int64_t z, y, x;
    bool operator==(const Key& o) const { return z == o.z && y == o.y && x == o.x; }
  };
  // Multiplying and folding the high bits down spreads points that share a row or column. The hash
  // affects speed only; equality compares the three full coordinates.
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = static_cast<uint64_t>(k.y) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.x) * 0xC2B2AE3D27D4EB4Full ^
                   static_cast<uint64_t>(k.z);
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  // What stands at one coordinate. ends counts every segment end while seg stores just the first
  // four, so a crowded point can be reported without writing past the array.
  struct Point {
    int ends = 0;
    int seg[4] = {-1, -1, -1, -1};
    int detector = -1, switches = 0;
  };
  std::unordered_map<Key, Point, KeyHash> points;
  const int nRail = m_aSize[static_cast<int>(SaveClass::RAIL)];
  // Each segment has two ends, so there can be no more than twice as many points as segments.
  points.reserve(static_cast<size_t>(nRail) * 2);
  std::vector<int> blockUse(blockOk.size(), 0);
  for (int n = 0; n < nRail; n++) {
    if (!railOk[n]) continue;
    // The reference check lets −1 pass here, but a segment in use must name a block, so a negative
    // number is refused before it is used as an index.
    const int b = S[58].sw[n];
    if (b < 0 || !blockOk[static_cast<size_t>(b)]) return fail(58, "segment " + std::to_string(n) + " has no block");
    blockUse[static_cast<size_t>(b)]++;
    for (int e = 0; e < 2; e++) {
      // Sections 52 to 54 hold z, y and x of one end, 55 to 57 those of the other. Ends meet only
      // when all three are equal, so tracks crossing at different heights stay separate points.
      Key k{e ? S[55].sw[n] : S[52].sw[n], e ? S[56].sdw[n] : S[53].sdw[n], e ? S[57].sdw[n] : S[54].sdw[n]};
      Point& p = points[k];
      if (p.ends < 4) p.seg[p.ends] = n;
      p.ends++;
    }
  }
  for (size_t b = 0; b < blockOk.size(); b++)
    if (blockOk[b] && blockUse[b] == 0) return fail(84, "block " + std::to_string(b) + " holds no segment");
  const auto& detOk = valid[static_cast<int>(SaveClass::ANTENNA)];
  for (size_t a = 0; a < detOk.size(); a++) {
    if (!detOk[a]) continue;
    // find is used instead of the index operator, which would create a new point for a detector
    // that stands on no segment end.
    auto it = points.find(Key{S[88].sw[a], S[89].sdw[a], S[90].sdw[a]});
    if (it == points.end()) return fail(87, "detector " + std::to_string(a) + " away from every segment end");
    if (it->second.detector >= 0) return fail(87, "two detectors at one point (" + std::to_string(a) + ")");
    it->second.detector = static_cast<int>(a);
  }
  const auto& swOk = valid[static_cast<int>(SaveClass::BUNKI)];
  for (size_t w = 0; w < swOk.size(); w++) {
    if (!swOk[w]) continue;
    auto it = points.find(Key{S[11].sw[w], S[12].sdw[w], S[13].sdw[w]});
    if (it == points.end()) return fail(10, "switch " + std::to_string(w) + " away from every segment end");
    // The postfix increment yields 0 for the first switch at a point and 1 for the second, which
    // is refused.
    if (it->second.switches++ > 0) return fail(10, "two switches at one point (" + std::to_string(w) + ")");
  }
  for (const auto& [k, p] : points) {
    const std::string at = " at " + std::to_string(k.y) + "," + std::to_string(k.x);
    // Testing this first leaves one to three ends for the rules below, all of them stored in seg.
    if (p.ends > 3) return fail(50, "more than three ends meet" + at);
    // Works in both directions: a switch without three ends fails, and so do three ends without a
    // switch.
    if ((p.switches > 0) != (p.ends == 3)) return fail(10, "a switch must stand where three ends meet" + at);
    // seg[0] and seg[1] are compared only for exactly two ends, since with one end seg[1] is still
    // −1.
    const bool differ = p.ends == 2 && S[58].sw[p.seg[0]] != S[58].sw[p.seg[1]];
    const bool boundary = p.ends == 1 || p.ends == 3 || differ;
    const int t = p.detector >= 0 ? S[87].sb[p.detector] : -1;
    if (boundary && p.detector < 0) return fail(87, "block boundary without detector" + at);
    if (p.ends == 1 && t != 0) return fail(87, "buffer stop detector of type " + std::to_string(t) + at);
    if (p.ends == 3 && t != 2) return fail(87, "switch detector of type " + std::to_string(t) + at);
    // Two joined segments with different values in section 51 need a type 3 detector even within
    // one block. With equal values the type is not restricted here.
    if (p.ends == 2 && S[51].sb[p.seg[0]] != S[51].sb[p.seg[1]] && t != 3)
      return fail(87, "class change without a type-3 detector" + at);
  }
  // Signals: one segment end each, where a detector stands.
  const auto& sigOk = valid[static_cast<int>(SaveClass::SIGNAL)];
  // Counts how many segment ends name each signal; the verdict has to wait until all segments have
  // been seen.
  std::vector<int> sigUse(sigOk.size(), 0);
  for (int n = 0; n < nRail; n++) {
    if (!railOk[n]) continue;
    for (int e = 0; e < 2; e++) {
      const int sgn = e ? S[60].sw[n] : S[59].sw[n];
      // Negative means that this end has no signal. Anything else was confirmed as a signal in use
      // by the checks of sections 59 and 60.
      if (sgn < 0) continue;
      sigUse[static_cast<size_t>(sgn)]++;
      Key k{e ? S[55].sw[n] : S[52].sw[n], e ? S[56].sdw[n] : S[53].sdw[n], e ? S[57].sdw[n] : S[54].sdw[n]};
      // The key was entered by the first loop over the same segments, so this lookup finds an
      // existing point and adds none.
      if (points[k].detector < 0)
        return fail(e ? 60 : 59, "signal " + std::to_string(sgn) + " stands where no detector is");
    }
  }
  for (size_t g = 0; g < sigOk.size(); g++)
    if (sigOk[g] && sigUse[g] != 1)
      return fail(91, "signal " + std::to_string(g) + " is used " + std::to_string(sigUse[g]) + " times");
  return true;
}

// Checks the parsed sections as one game and fills the map dimensions, the object counts and the
// decoded arrays on the way. A failure leaves what was filled up to then, so those members
// describe a complete game only when the result is true.
bool SaveImage::check() {
  if (static_cast<int>(m_aSec.size()) != SECTIONS) return fail(-1, "incomplete");
  constexpr int kCls = static_cast<int>(SaveClass::COUNT);
  // The valid counts are summed up by increments below, so leftovers of an earlier run would be
  // added to them.
  for (int& v : m_aSize) v = 0;
  for (int& v : m_aValid) v = 0;

  // Header sections and the map dimensions they describe.
  static const int kHeader[4] = {28, 10, 24, 20};
  // The lengths come first because the lines after them index fixed elements of these sections.
  for (int k = 0; k < 4; k++)
    if (m_aSec[k].length() != kHeader[k])
      return fail(k, std::to_string(m_aSec[k].length()) + " elements, not " + std::to_string(kHeader[k]));
  const JArray<int16_t>& swa = m_aSec[1].sw;
  m_iRows = swa[0];
  m_iCols = swa[1];
  m_iMesh = swa[6];
  m_iGrid = swa[7];
  auto oneOf = [](int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); };
  // The map is square with one of six sizes. Everything derived from it, such as cell counts and
  // coordinate limits, relies on this having passed.
  if (m_iRows != m_iCols || !oneOf(m_iRows, {256, 512, 1024, 2048, 4096, 8192}))
    return fail(1, "map size " + std::to_string(m_iRows) + " x " + std::to_string(m_iCols) + " is not one the game makes");
  if (!oneOf(m_iMesh, {400, 200, 100, 50, 25})) return fail(1, "mesh size " + std::to_string(m_iMesh));
  // A grid unit may equal the mesh but not exceed it: mesh 25 takes unit 25 and refuses 50.
  if (!oneOf(m_iGrid, {50, 25, 10, 5, 1}) || m_iGrid > m_iMesh) return fail(1, "grid unit " + std::to_string(m_iGrid));
  if (m_aSec[9].length() != 47) return fail(9, std::to_string(m_aSec[9].length()) + " elements, not 47");
  // The clock must lie in its range: from the epoch to the last minute of year 9999, where it stops.
  if (!Calendar::isGameClock(m_aSec[3].sqw[0])) return fail(3, "clock " + std::to_string(m_aSec[3].sqw[0]) + " out of range");
  // Cash, book values, totals and the tax are amounts (the cost accumulator and the fine view centre too).
  for (int i = 1; i < 20; i++)
    if (!money::isAmount(m_aSec[3].sqw[i])) return fail(3, "element " + std::to_string(i) + " is " + std::to_string(m_aSec[3].sqw[i]));

  // Object counts: every section of a table names the same number of objects, within the table's limit.
  for (int k = 10; k < SECTIONS; k++) {
    const SaveSection& s = kSections[k];
    // Sections with 0 elements per object are run-length coded, so their length says nothing about
    // the number of objects; they are checked by decoding below.
    if (s.per == 0) continue;
    int len = m_aSec[k].length();
    // For instance, section 10 needs 144 elements per object: 288 make two objects and 289 are
    // refused.
    if (len % s.per != 0)
      return fail(k, std::to_string(len) + " elements, not a multiple of " + std::to_string(s.per));
    int n = len / s.per, c = static_cast<int>(s.cls);
    // The first section of a table sets its object count and the later ones must agree, which
    // works because the table is walked in order. With three trains, section 38 has 3 elements and
    // section 39 has 3072.
    if (k == firstOf(s.cls)) {
      if (n > classLimit(s.cls))
        return fail(k, std::to_string(n) + " objects, more than " + std::to_string(classLimit(s.cls)));
      m_aSize[c] = n;
    } else if (n != m_aSize[c]) {
      return fail(k, std::to_string(n) + " objects where section " + std::to_string(firstOf(s.cls)) + " has " +
                         std::to_string(m_aSize[c]));
    }
  }

  // Run-length sections decode to exactly their sizes.
  const int nDest = m_aSize[static_cast<int>(SaveClass::DESTINATION)];
  const int nTrans = m_aSize[static_cast<int>(SaveClass::TRANSFER)];
  auto decoded = [&](int k, auto& out) {
    int64_t want = codedLength(k, m_iRows, m_iCols, m_iMesh, nDest, nTrans);
    const MTP& r = m_aSec[k];
    // The type of the target array selects the 8-bit or 16-bit decoder at compile time.
    if constexpr (std::is_same_v<std::decay_t<decltype(out)>, JArray<int8_t>>)
      out = QVJLib::decompressSB(r.sb, static_cast<int>(want));
    else
      out = QVJLib::decompressSW(r.sw, static_cast<int>(want));
    // Besides the length, this refuses code that is present although nothing should come out, as
    // when there are no plans but section 103 holds data.
    if (out.length() != want || (want == 0 && r.length() > 0))
      return fail(k, "the run-length code does not decode to " + std::to_string(want) + " elements");
    return true;
  };
  if (!decoded(4, m_aTyp) || !decoded(5, m_aSLv) || !decoded(6, m_aBlockSb) || !decoded(7, m_aBlockSw) ||
      !decoded(8, m_aBlockLV) || !decoded(103, m_aDestT) || !decoded(106, m_aTransR))
    return false;
  // Section 8 decodes to one element per block, so its length is the block count.
  m_iBlocks = m_aBlockLV.length();
  const int8_t* typ = m_aTyp.data();
  // Read as unsigned, a negative code such as −1 becomes 255 and is refused too, so cells hold 0
  // to 48 from here on.
  for (int i = 0, n = m_aTyp.length(); i < n; i++)
    if (static_cast<uint8_t>(typ[i]) > 48)
      return fail(4, "land-use code " + std::to_string(typ[i]) + " at cell " + std::to_string(i));

  // Which slots hold objects.
  std::vector<char> valid[kCls];
  // Builds one flag per slot of a table from the given test and counts the slots in use. The flags
  // steer the checks below: contents of free slots are mostly skipped, as they may hold leftovers.
  auto mark = [&](SaveClass c, auto isValid) {
    int ci = static_cast<int>(c);
    valid[ci].assign(static_cast<size_t>(m_aSize[ci]), 0);
    for (int i = 0; i < m_aSize[ci]; i++)
      if (isValid(i)) {
        valid[ci][i] = 1;
        m_aValid[ci]++;
      }
  };
  const auto& S = m_aSec;
  mark(SaveClass::BUNKI, [&](int i) { return S[12].sdw[i] != -1; });
  mark(SaveClass::STATION, [&](int i) { return S[16].sw[i] != -1; });
  mark(SaveClass::TRAIN, [&](int i) { return S[23].sw[i] >= 0; });
  // The first of a car's two links is −2 in a free slot; −1 belongs to a car in use that has none
  // before it.
  mark(SaveClass::TRAIN_RS, [&](int i) { return S[43].sw[2 * i] != -2; });
  // A segment whose ends share y and x is a free slot, whatever its z values are. Segments in use
  // therefore have a length in plan.
  mark(SaveClass::RAIL, [&](int i) { return !(S[53].sdw[i] == S[56].sdw[i] && S[54].sdw[i] == S[57].sdw[i]); });
  mark(SaveClass::FORM, [&](int i) { return S[62].sw[i] != -1; });
  mark(SaveClass::FOBUILD, [&](int i) { return S[66].sw[i] != -1; });
  mark(SaveClass::STBUILD, [&](int i) { return S[75].sw[i] >= 0; });
  mark(SaveClass::PROPERTY, [&](int i) { return S[79].sw[i] >= 0; });
  mark(SaveClass::BUILDING, [&](int i) { return S[80].sb[i] >= 25 && S[80].sb[i] <= 48; });
  // Only −2 marks a free block. A block with −1 is in use and names no train, which the check of
  // section 84 accepts.
  mark(SaveClass::HEISOKU, [&](int i) { return S[84].sw[i] != -2; });
  mark(SaveClass::ANTENNA, [&](int i) { return S[87].sb[i] != -1; });
  mark(SaveClass::SIGNAL, [&](int i) { return S[91].sb[i] != -1; });
  mark(SaveClass::ROADEXTEND, [&](int i) { return S[92].sw[i] >= 0; });
  // A group is in use while its plan is not negative, as the game reads it (any negative plan is a free slot).
  mark(SaveClass::TRAVELER, [&](int i) { return S[97].sw[i] >= 0; });
  // All plan slots count as existing; whether one is in use shows in its first leg, which
  // checkTrips reads.
  mark(SaveClass::DESTINATION, [](int) { return true; });
  // A leg is in use while its type is not negative, as the game reads it (any negative type is a free slot).
  mark(SaveClass::TRANSFER, [&](int i) { return S[104].sb[i] >= 0; });
  // Routes are handled alike: checkTrips finds those in use by the fifth of their values.
  mark(SaveClass::ROUTE, [](int) { return true; });
  mark(SaveClass::CROSSING, [&](int i) { return S[108].sw[i] >= 0; });
  m_aSize[static_cast<int>(SaveClass::BLOCK)] = m_aValid[static_cast<int>(SaveClass::BLOCK)] = m_iBlocks;

  // Tests the bounds before looking at the flag, so values straight from the data can be passed
  // in.
  auto isObj = [&](SaveClass c, int64_t v) {
    const auto& f = valid[static_cast<int>(c)];
    return v >= 0 && v < static_cast<int64_t>(f.size()) && f[static_cast<size_t>(v)];
  };
  // Element j of section k of every valid object of its table (per elements each) must be one of `none` or
  // name a valid object of `to`.
  auto refs = [&](int k, SaveClass to, std::initializer_list<int> none, int64_t mask = -1) {
    const SaveSection& s = kSections[k];
    const auto& own = valid[static_cast<int>(s.cls)];
    const MTP& r = m_aSec[k];
    for (int i = 0; i < r.length(); i++) {
      // Dividing by the elements per object finds the owner: with two links per car, element 7 of
      // section 43 belongs to car 3.
      if (!own[static_cast<size_t>(i / s.per)]) continue;
      int64_t v = r.at(i);
      // The value is narrowed for the comparison, so the range test keeps a 64-bit value from
      // passing because its low half happens to match a marker.
      if (oneOf(static_cast<int>(v), none) && v >= INT_MIN && v <= INT_MAX) continue;
      // The mask strips flag bits before the lookup: 0x40000005 with kNoRev names segment 5. The
      // default mask of −1 changes nothing.
      if (!isObj(to, v & mask))
        return fail(k, "element " + std::to_string(i) + " names " + std::to_string(v) + ", no " + className(to));
    }
    return true;
  };
  // The same for references that may name a slot freed since (timetable entries, the platform ahead): the
  // slot must exist.
  auto slots = [&](int k, SaveClass to, std::initializer_list<int> none) {
    const SaveSection& s = kSections[k];
    const auto& own = valid[static_cast<int>(s.cls)];
    const MTP& r = m_aSec[k];
    const int64_t n = m_aSize[static_cast<int>(to)];
    for (int i = 0; i < r.length(); i++) {
      if (!own[static_cast<size_t>(i / s.per)]) continue;
      int64_t v = r.at(i);
      // Tests the table size and not the flag, so a free slot is accepted as long as its number
      // exists.
      if (!oneOf(static_cast<int>(v), none) && (v < 0 || v >= n))
        return fail(k, "element " + std::to_string(i) + " names " + std::to_string(v) + ", beyond the " + className(to) + " table");
    }
    return true;
  };
  // Values of section k of valid objects within [lo, hi] or one of `also`.
  auto range = [&](int k, int64_t lo, int64_t hi, std::initializer_list<int> also = {}) {
    const SaveSection& s = kSections[k];
    // A section without elements per object has no owners, so all of its elements are tested.
    const auto* own = s.per ? &valid[static_cast<int>(s.cls)] : nullptr;
    const MTP& r = m_aSec[k];
    for (int i = 0; i < r.length(); i++) {
      if (own && !(*own)[static_cast<size_t>(i / s.per)]) continue;
      int64_t v = r.at(i);
      // Both limits belong to the range; also admits single values outside it, such as the 6, 8,
      // 12 and 24 of section 51 beside 4.
      if ((v < lo || v > hi) && !oneOf(static_cast<int>(v), also))
        return fail(k, "element " + std::to_string(i) + " is " + std::to_string(v));
    }
    return true;
  };
  // Coordinates count in finer units than cells and may lie on the far edge: 256 rows of mesh 100
  // allow y from 0 to 25600. Rows and columns stop one short of the map size.
  const int64_t ryMax = static_cast<int64_t>(m_iRows) * m_iMesh, rxMax = static_cast<int64_t>(m_iCols) * m_iMesh;
  const int rowMax = m_iRows - 1, colMax = m_iCols - 1;
  // Keeps every bit but 0x40000000, which a rail reference may carry in addition to the segment
  // number.
  constexpr int64_t kNoRev = ~static_cast<int64_t>(0x40000000);
  // The chain stops at the first false, so m_sError keeps the reason of the first failure. The
  // stages after it depend on these bounds: sections 81 and 82 become a cell index, 67 a segment
  // index, and 43 leads from car to car.
  bool ok =
      // switches
      range(12, 0, ryMax) && range(13, 0, rxMax) &&
      // stations
      range(16, 0, rowMax) && range(17, 0, colMax) &&
      // trains and cars
      range(23, 0, classLimit(SaveClass::TRAIN) - 1) && range(24, 1, 99) && refs(25, SaveClass::TRAIN_RS, {}) &&
      refs(26, SaveClass::TRAIN_RS, {}) && slots(27, SaveClass::FORM, {-1, -2, -3}) && range(29, -16, 127) &&
      range(30, -INT32_MAX, INT32_MAX) && range(31, 0, 5) && range(32, 0, Calendar::LAST_CLOCK) &&
      range(33, 0, Train::SPEC_TYPES - 1) && range(38, -1, Train::DIA_SIZE - 1) &&
      slots(39, SaveClass::FORM, {-1}) && range(40, -2, 2 * kWeek) && range(41, -2, 2 * kWeek) &&
      refs(43, SaveClass::TRAIN_RS, {-1, -2}) && refs(44, SaveClass::RAIL, {-1}, kNoRev) &&
      // track
      range(50, 0, 3) && range(51, 4, 4, {6, 8, 12, 24}) && range(53, 0, ryMax) && range(54, 0, rxMax) &&
      range(56, 0, ryMax) && range(57, 0, rxMax) && refs(58, SaveClass::HEISOKU, {-1}) &&
      refs(59, SaveClass::SIGNAL, {-1}) && refs(60, SaveClass::SIGNAL, {-1}) &&
      // platforms and their pieces
      refs(62, SaveClass::STATION, {}) && range(65, 0, 1) && refs(66, SaveClass::FORM, {}) &&
      refs(67, SaveClass::RAIL, {}) &&
      // station buildings, property, buildings
      refs(75, SaveClass::STATION, {}) && range(76, 0, rowMax) && range(77, 0, colMax) &&
      refs(79, SaveClass::BUILDING, {}) && range(80, 25, 48) && range(81, 0, rowMax) && range(82, 0, colMax) &&
      // blocks, detectors, signals
      refs(84, SaveClass::TRAIN, {-1}) && refs(85, SaveClass::SIGNAL, {-1}) && refs(86, SaveClass::SIGNAL, {-1}) &&
      range(87, 0, 3) && range(89, 0, ryMax) && range(90, 0, rxMax) && range(91, 0, 5) &&
      // road builders
      refs(92, SaveClass::STBUILD, {}) && range(93, 0, rowMax) && range(94, 0, colMax) && range(95, -1, 1) &&
      range(96, -1, 1) &&
      // travelers and their plans
      refs(97, SaveClass::DESTINATION, {}) && range(98, 0, 7) && range(99, 0, 8) && range(101, 0, 32767) &&
      range(104, -128, 6) &&
      // crossings
      range(108, 0, rowMax) && range(109, 0, colMax) && refs(110, SaveClass::CROSSING, {-1}) &&
      range(111, 0, 32767);
  if (!ok) return false;
  if (!checkTrack(valid)) return false;
  // Houses and offices: every such cell has exactly one building of its type, and every building stands on one.
  {
    const auto& bOk = valid[static_cast<int>(SaveClass::BUILDING)];
    int64_t cells = 0;
    const int8_t* t = m_aTyp.data();
    // Each comparison adds 1 for a house or office cell, giving the number of buildings the map
    // calls for.
    for (int i = 0, n = m_aTyp.length(); i < n; i++) cells += t[i] >= 25 && t[i] <= 48;
    std::unordered_map<int64_t, int> at;
    for (size_t b = 0; b < bOk.size(); b++) {
      if (!bOk[b]) continue;
      // Cells are numbered row by row: row 2, column 5 on a map of 256 columns is 2 × 256 + 5 =
      // 517. Row and column were range-checked, so the index lies inside the map.
      const int64_t cell = static_cast<int64_t>(S[81].sw[b]) * m_iCols + S[82].sw[b];
      if (t[cell] != S[80].sb[b]) return fail(80, "building " + std::to_string(b) + " stands on a cell of another type");
      // emplace reports false when the cell already has a building, which reveals a duplicate
      // without a second lookup.
      if (!at.emplace(cell, static_cast<int>(b)).second)
        return fail(80, "two buildings on one cell (" + std::to_string(b) + ")");
    }
    // The buildings stand on distinct cells of matching type, so equal totals prove that no such
    // cell is left over. The difference cannot be negative.
    if (static_cast<int64_t>(at.size()) != cells)
      return fail(80, std::to_string(cells - static_cast<int64_t>(at.size())) + " house or office cells without a building");
  }
  // A platform piece lies on its track segment: both its ends are points of the segment's plan line.
  for (int p = 0; p < m_aSize[static_cast<int>(SaveClass::FOBUILD)]; p++) {
    if (!valid[static_cast<int>(SaveClass::FOBUILD)][p]) continue;
    // Section 67 was checked to name a segment in use, so the number can index the track sections
    // directly.
    const int r = S[67].sdw[p];
    const int64_t fy = S[53].sdw[r], fx = S[54].sdw[r], ty = S[56].sdw[r], tx = S[57].sdw[r];
    for (int e = 0; e < 2; e++) {
      const int64_t py = S[e ? 72 : 69].sdw[p], px = S[e ? 73 : 70].sdw[p];
      // Equal products mean that the point is on the line, and the limits keep it between the
      // ends. For a segment from y 0, x 0 to y 100, x 200 the point y 50, x 100 gives 100 × 100 =
      // 200 × 50 and lies on it. The products need 64 bits. Height is not compared.
      bool on = (ty - fy) * (px - fx) == (tx - fx) * (py - fy) && py >= std::min(fy, ty) && py <= std::max(fy, ty) &&
                px >= std::min(fx, tx) && px <= std::max(fx, tx);
      if (!on) return fail(e ? 72 : 69, "platform piece " + std::to_string(p) + " leaves its segment " + std::to_string(r));
    }
  }
  // Building codes of the free building slots, and the legs of the plans.
  for (int i = 0; i < S[80].length(); i++)
    if (!valid[static_cast<int>(SaveClass::BUILDING)][i] && S[80].sb[i] != -1 && S[80].sb[i] != 0)
      return fail(80, "building code " + std::to_string(S[80].sb[i]));
  for (int i = 0; i < m_aDestT.length(); i++)
    if (m_aDestT[i] != -1 && !isObj(SaveClass::TRANSFER, m_aDestT[i]))
      return fail(103, "leg " + std::to_string(m_aDestT[i]) + " of plan " + std::to_string(i / 8) + " is no transfer");
  // The trips come last because they index with the plan and leg numbers confirmed above.
  return checkTrains(valid) && checkTrips(valid);
}

/// The trains' cars: a chain from the first car (no previous car) along the next links to the last car (no
/// next car), m_rc cars long, every car in one train only; a train on the track has every wheel point on a
/// segment.
bool SaveImage::checkTrains(const std::vector<char>* valid) {
  // The reference checks have confirmed the first and last car of each train and the links that
  // are not negative, so following a chain needs no upper bound test.
  const auto& S = m_aSec;
  const auto& trainOk = valid[static_cast<int>(SaveClass::TRAIN)];
  const auto& carOk = valid[static_cast<int>(SaveClass::TRAIN_RS)];
  const auto& railOk = valid[static_cast<int>(SaveClass::RAIL)];
  auto onRail = [&](int64_t ref) {
    // Clearing the flag bit leaves −1 negative, so a missing reference fails here although the
    // check of section 44 lets it pass.
    const int64_t n = ref & ~static_cast<int64_t>(0x40000000);
    return n >= 0 && n < static_cast<int64_t>(railOk.size()) && railOk[static_cast<size_t>(n)];
  };
  // Shared by all trains, so a car that appears in two chains is caught when the second one
  // reaches it.
  std::vector<char> used(carOk.size(), 0);
  for (size_t t = 0; t < trainOk.size(); t++) {
    if (!trainOk[t]) continue;
    const int rc = S[24].sb[t], last = S[26].sw[t];
    // A value of −3 exempts the train's cars from the rail test; the other values, −1 and −2
    // included, require it.
    const bool placed = S[27].sw[t] != -3;
    int c = S[25].sw[t], prev = -1, n = 0;
    for (;;) {
      // The order matters: the sign is tested before c is used as an index, and the count goes up
      // only for a car that passed the rest. The used flag and the limit rc both end a chain that
      // loops. Three cars 4, 9 and 2 carry the links (−1, 9), (4, 2) and (9, −1).
      if (c < 0 || !carOk[static_cast<size_t>(c)] || used[static_cast<size_t>(c)] || S[43].sw[2 * c] != prev || ++n > rc)
        return fail(43, "the cars of train " + std::to_string(t) + " do not form its chain");
      used[static_cast<size_t>(c)] = 1;
      for (int k = 0; k < 2 && placed; k++)
        if (!onRail(S[44].sdw[2 * c + k]))
          return fail(44, "car " + std::to_string(c) + " of train " + std::to_string(t) + " on the track names " +
                              std::to_string(S[44].sdw[2 * c + k]) + ", no rail");
      if (c == last) break;
      prev = c;
      // If the chain breaks off before the last car, c turns negative here and the next round
      // refuses it.
      c = S[43].sw[2 * c + 1];
    }
    // Reaching the last car is not enough: the count must equal rc exactly, and that car may not
    // link any further.
    if (n != rc || S[43].sw[2 * last + 1] != -1)
      return fail(43, "the cars of train " + std::to_string(t) + " do not form its chain");
  }
  return true;
}

/// Routes, legs, plans and groups: the cells of routes and plans lie on the map; a walking or road leg lists
/// routes, a train leg two or more stations; a group in use on a plan in use stands on one of the plan's
/// legs, at a place of it (a station of a train leg, a route of another leg or its end).
bool SaveImage::checkTrips(const std::vector<char>* valid) {
  // Works upwards from routes to legs, plans and groups, each level using the results of the one
  // below: routeOk for the legs and entries for the groups.
  const auto& S = m_aSec;
  const auto& stationOk = valid[static_cast<int>(SaveClass::STATION)];
  const int nRoute = m_aSize[static_cast<int>(SaveClass::ROUTE)], nLeg = m_aSize[static_cast<int>(SaveClass::TRANSFER)];
  const int nPlan = m_aSize[static_cast<int>(SaveClass::DESTINATION)];
  auto onMap = [&](int y, int x) { return y >= 0 && y < m_iRows && x >= 0 && x < m_iCols; };
  std::vector<char> routeOk(static_cast<size_t>(nRoute), 0);
  for (int r = 0; r < nRoute; r++) {
    // A route has five values: row and column of one end, the same for the other end, and a mark
    // that is 0 while the route is in use.
    const int16_t* e = &S[107].sw[5 * r];
    // A free route keeps its 0 in routeOk, so a leg in use that names it is refused below.
    if (e[4] != 0) continue;
    if (!onMap(e[0], e[1]) || !onMap(e[2], e[3])) return fail(107, "route " + std::to_string(r) + " leaves the map");
    routeOk[static_cast<size_t>(r)] = 1;
  }
  // Entries of each leg in use up to the first negative one.
  std::vector<int> entries(static_cast<size_t>(nLeg), 0);
  for (int t = 0; t < nLeg; t++) {
    if (S[104].sb[t] < 0) continue;
    const bool train = S[104].sb[t] == 6;
    int n = 0;
    for (; n < 8 && m_aTransR[8 * t + n] >= 0; n++) {
      const int v = m_aTransR[8 * t + n];
      // Train legs store a station as its number plus 16384, so station 12 appears as 16396. A
      // smaller value makes si negative and is refused.
      const int si = v - 16384;
      if (train ? si < 0 || si >= static_cast<int>(stationOk.size()) || !stationOk[static_cast<size_t>(si)]
                : v >= nRoute || !routeOk[static_cast<size_t>(v)])
        return fail(106, "entry " + std::to_string(n) + " of leg " + std::to_string(t) + " names " + std::to_string(v) +
                             (train ? ", no station" : ", no route"));
    }
    // A ride needs a station to board at and one to leave at. Other legs may list no route at all.
    if (train && n < 2) return fail(106, "train leg " + std::to_string(t) + " lists " + std::to_string(n) + " stations");
    // Free legs keep a count of 0.
    entries[static_cast<size_t>(t)] = n;
  }
  for (int d = 0; d < nPlan; d++) {
    // A plan whose first leg is negative is free, and its cells are not looked at.
    if (m_aDestT[8 * d] < 0) continue;
    const int16_t* p = &S[102].sw[4 * d];
    if (!onMap(p[0], p[1]) || !onMap(p[2], p[3])) return fail(102, "plan " + std::to_string(d) + " leaves the map");
  }
  const auto& groupOk = valid[static_cast<int>(SaveClass::TRAVELER)];
  for (size_t g = 0; g < groupOk.size(); g++) {
    if (!groupOk[g]) continue;
    const int d = S[97].sw[g];
    if (m_aDestT[8 * d] < 0) continue;  // a group on a free plan is dropped when the game loads
    const int leg = S[98].sb[g], pos = S[99].sb[g];
    int legs = 0;
    while (legs < 8 && m_aDestT[8 * d + legs] >= 0) legs++;
    // The check of section 98 keeps leg from 0 to 7; here it must also lie below the number of
    // legs that the plan really lists.
    if (leg >= legs) return fail(98, "group " + std::to_string(g) + " on leg " + std::to_string(leg) + " of a plan of " + std::to_string(legs));
    const int t = m_aDestT[8 * d + leg];
    const bool train = S[104].sb[t] == 6;
    // A train leg with three stations has the places 0 to 2. A leg with three routes has 0 to 3,
    // where 3 is the end of the last route.
    if (pos > entries[static_cast<size_t>(t)] - (train ? 1 : 0))
      return fail(99, "group " + std::to_string(g) + " at place " + std::to_string(pos) + " of leg " + std::to_string(t));
  }
  return true;
}
