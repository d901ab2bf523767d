/** @file HistoryFile.cpp  Writing and checking the history file beside a saved game. */
#include "persist/HistoryFile.h"

#include <climits>

#include "economy/Calendar.h"
#include "persist/SaveImage.h"

namespace {

// Turns a company history into bytes and back, together with the clock and fare base of its saved
// game. Encoding writes a fixed header and then one fixed-size entry per recorded span through
// putBE; decoding reads the same offsets with getBE, so the two must change together. Decoding
// compares the total size with the entry count before it reads an entry, and builds its result in
// a local Content that replaces the caller's only after all checks pass. No file is opened here;
// pathFor just derives a name.
const char kMagic[4] = {'E', 'N', 'S', 'H'};

// Appends the low n bytes of v, highest first: v = 0x0102 with n = 2 appends 1, then 2. Negative
// numbers arrive cast to unsigned and keep their two's complement bits.
void putBE(std::vector<int8_t>& out, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; i--) out.push_back(static_cast<int8_t>((v >> (8 * i)) & 0xFF));
}

// The result is zero-extended, so a caller with a signed field must narrow it first: bytes FF FF
// give 65535, and the cast to int16_t makes that −1.
uint64_t getBE(const int8_t* p, int n) {
  uint64_t v = 0;
  // Without the cast to uint8_t a byte of 0x80 or more would be sign-extended and overwrite the
  // higher bytes already gathered.
  for (int i = 0; i < n; i++) v = v << 8 | static_cast<uint8_t>(p[i]);
  return v;
}

/// The month (game year × 12 + month − 1) of a clock value.
int64_t monthOf(int64_t clock) {
  Calendar c = Calendar::getInstance();
  c.setTimeInMillis(clock);
  // Year 1970 counts as game year 1, so its first month is 12 and dividing a month number by 12
  // gives the game year back.
  return static_cast<int64_t>(c.get(Calendar::YEAR) - 1969) * 12 + c.get(Calendar::MONTH);
}

/// Whether value f of an entry of span months can be what the game records.
bool inRange(int f, int64_t v, int span) {
  switch (f) {
    case History::INCOME:
    case History::EXPENSES:  // 32-bit month totals, which wrap
      // The bound grows with the span: twelve merged months may reach 12 × 2147483647 =
      // 25769803764, hence the 64-bit product.
      return v >= int64_t{INT32_MIN} * span && v <= int64_t{INT32_MAX} * span;
    case History::FARES:
    case History::PASSENGERS:
    case History::BUILDINGS:
    case History::LAND_VALUE:
      return v >= 0;
    case History::TRAINS:
      return v >= 0 && v <= SaveImage::classLimit(SaveClass::TRAIN);
    case History::STATIONS:
      return v >= 0 && v <= SaveImage::classLimit(SaveClass::STATION);
    default:  // cash and assets
      return true;
  }
}

}  // namespace

namespace HistoryFile {

std::vector<int8_t> encode(const Content& c) {
  const History& h = c.history;
  std::vector<int8_t> out;
  out.reserve(HEADER_BYTES + static_cast<size_t>(ENTRY_BYTES) * h.size());
  out.insert(out.end(), kMagic, kMagic + 4);
  putBE(out, VERSION, 2);
  putBE(out, static_cast<uint64_t>(h.size()), 2);
  putBE(out, static_cast<uint64_t>(c.clock), 8);
  putBE(out, static_cast<uint64_t>(c.fareBase), 8);
  for (int i = 0; i < h.size(); i++) {
    putBE(out, static_cast<uint32_t>(h.m_ym[i]), 4);
    putBE(out, static_cast<uint16_t>(h.m_span[i]), 2);
    for (int f = 0; f < History::FIELDS; f++) putBE(out, static_cast<uint64_t>(h.get(i, f)), 8);
  }
  return out;
}

bool decode(const int8_t* data, size_t size, Content& out, std::string& error) {
  if (size < HEADER_BYTES) {
    error = "cut short: " + std::to_string(size) + " bytes, less than the header";
    return false;
  }
  if (getBE(data, 4) != getBE(reinterpret_cast<const int8_t*>(kMagic), 4)) {
    error = "not a history file";
    return false;
  }
  const int version = static_cast<int>(getBE(data + 4, 2));
  if (version != VERSION) {
    error = "version " + std::to_string(version) + ", not " + std::to_string(VERSION);
    return false;
  }
  const int count = static_cast<int>(getBE(data + 6, 2));
  if (count > History::MAX_ENTRIES) {
    error = std::to_string(count) + " entries, more than " + std::to_string(History::MAX_ENTRIES);
    return false;
  }
  // With ten values an entry takes 86 bytes, so two entries need 24 + 172 = 196. A count of 0 is
  // valid and needs the header alone.
  const size_t want = HEADER_BYTES + static_cast<size_t>(ENTRY_BYTES) * count;
  if (size != want) {
    error = (size < want ? "cut short: " : "too long: ") + std::to_string(size) + " bytes for " +
            std::to_string(count) + " entries (" + std::to_string(want) + ")";
    return false;
  }
  Content c;
  c.clock = static_cast<int64_t>(getBE(data + 8, 8));
  c.fareBase = static_cast<int64_t>(getBE(data + 16, 8));
  if (!Calendar::isGameClock(c.clock)) {
    error = "clock " + std::to_string(c.clock) + " out of range";
    return false;
  }
  if (c.fareBase < 0) {
    error = "fares " + std::to_string(c.fareBase) + " out of range";
    return false;
  }
  // The clock has passed its range check above, so its month can serve as the upper limit for the
  // entries.
  const int64_t clockMonth = monthOf(c.clock);
  int64_t next = 0;  // first month an entry may start at
  for (int i = 0; i < count; i++) {
    const int8_t* p = data + HEADER_BYTES + static_cast<size_t>(ENTRY_BYTES) * i;
    const int64_t ym = static_cast<int32_t>(getBE(p, 4));
    const int span = static_cast<int16_t>(getBE(p + 4, 2));
    const std::string at = "entry " + std::to_string(i) + ": ";
    // An entry covers 1 to 12 months of one year, after the one before it and before the saved clock's month.
    if (span < 1 || span > 12 || ym < next || ym / 12 != (ym + span - 1) / 12 || ym + span > clockMonth) {
      error = at + "months " + std::to_string(ym) + " + " + std::to_string(span) + " out of range";
      return false;
    }
    // Gaps between entries are accepted, overlaps are not. A span may not cross a year either:
    // month 22 with span 3 ends at 24, and 22 / 12 differs from 24 / 12.
    next = ym + span;
    History::Values v;
    for (int f = 0; f < History::FIELDS; f++) {
      v[f] = static_cast<int64_t>(getBE(p + 6 + 8 * f, 8));
      if (!inRange(f, v[f], span)) {
        error = at + History::fieldName(f) + " " + std::to_string(v[f]) + " out of range";
        return false;
      }
    }
    // The month, span and value arrays run in parallel, so each accepted entry appends to all of
    // them.
    c.history.m_ym.push_back(static_cast<int32_t>(ym));
    c.history.m_span.push_back(static_cast<int16_t>(span));
    for (int f = 0; f < History::FIELDS; f++) c.history.m_val[f].push_back(v[f]);
  }
  out = std::move(c);
  return true;
}

// Only an exact ".bin" ending is replaced: "a.bin" gives "a.hist", "a.BIN" gives "a.BIN.hist". The
// size test keeps the subtraction from wrapping on short names.
std::string pathFor(const std::string& saveFile) {
  const std::string ext = ".bin";
  if (saveFile.size() >= ext.size() && saveFile.compare(saveFile.size() - ext.size(), ext.size(), ext) == 0)
    return saveFile.substr(0, saveFile.size() - ext.size()) + ".hist";
  return saveFile + ".hist";
}

}  // namespace HistoryFile
