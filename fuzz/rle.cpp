/** @file rle.cpp  Fuzz target: the run-length code of the save sections and the map's decompression. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "base/QVJLib.h"
#include "support/fuzz_support.h"
#include "world/Map.h"

namespace {

template <typename T>
bool same(const JArray<T>& a, const JArray<T>& b) {
  return a.length() == b.length() && (a.length() == 0 || std::memcmp(a.data(), b.data(), sizeof(T) * a.length()) == 0);
}

/// An array of the bytes (or 16-bit values) the provider gives.
template <typename T>
JArray<T> arrayOf(FuzzedDataProvider& in, size_t maxBytes) {
  std::vector<uint8_t> b = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, maxBytes));
  JArray<T> a(static_cast<int>(b.size() / sizeof(T)));
  if (a.length() > 0) std::memcpy(a.data(), b.data(), sizeof(T) * a.length());
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  int limit = in.ConsumeIntegralInRange(0, 1 << 20);
  // Decoding any code: a result never passes the limit.
  JArray<int8_t> sb = arrayOf<int8_t>(in, 2048);
  JArray<int16_t> sw = arrayOf<int16_t>(in, 2048);
  JArray<int8_t> dsb = QVJLib::decompressSB(sb, limit);
  JArray<int16_t> dsw = QVJLib::decompressSW(sw, limit);
  FUZZ_CHECK(dsb.length() <= limit && dsw.length() <= limit);
  // Round trips: encoding gives the input back, within the encoder's bound of 1.5 × + 1.
  for (const JArray<int8_t>& a : {sb, dsb}) {
    JArray<int8_t> c = QVJLib::compressSB(a);
    FUZZ_CHECK(c.length() <= a.length() * 3 / 2 + 1);
    FUZZ_CHECK(same(QVJLib::decompressSB(c, a.length()), a));
  }
  for (const JArray<int16_t>& a : {sw, dsw}) {
    JArray<int16_t> c = QVJLib::compressSW(a);
    FUZZ_CHECK(c.length() <= a.length() * 3 / 2 + 1);
    FUZZ_CHECK(same(QVJLib::decompressSW(c, a.length()), a));
  }
  // The map: coded copies of any content replace the live arrays only when they decode to its size.
  int rows = in.ConsumeIntegralInRange(1, 24), cols = in.ConsumeIntegralInRange(1, 24);
  if (!Map::init(rows, cols, 100, 50)) return 0;
  Map::m_aTyC = sb;
  Map::m_aSLC = sw;
  JArray<int8_t> typ = Map::m_aTyp;
  JArray<int16_t> slv = Map::m_aSLv;
  bool ok = Map::decompress();
  FUZZ_CHECK(Map::m_aTyC.length() == 0 && Map::m_aSLC.length() == 0);
  FUZZ_CHECK(Map::m_aTyp.length() == rows * cols && Map::m_aSLv.length() == (rows + 1) * (cols + 1));
  if (!ok) FUZZ_CHECK(Map::m_aTyp.same(typ) && Map::m_aSLv.same(slv));
  // And the map's own round trip.
  Map::compress();
  JArray<int8_t> t2 = Map::m_aTyp;
  JArray<int16_t> s2 = Map::m_aSLv;
  FUZZ_CHECK(Map::decompress());
  FUZZ_CHECK(same(Map::m_aTyp, t2) && same(Map::m_aSLv, s2));
  return 0;
}
