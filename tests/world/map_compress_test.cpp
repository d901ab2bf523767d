// Run-length code of the saved terrain arrays: the worked examples, long runs, round trips and broken codes.
#include <gtest/gtest.h>

#include <vector>

#include "base/QVJLib.h"
#include "shell/MainCanvas.h"

namespace {

template <typename T>
std::vector<int> vec(const JArray<T>& a) {
  return std::vector<int>(a.data(), a.data() + a.length());
}
template <typename T>
JArray<T> arr(const std::vector<int>& v) {
  JArray<T> a(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a[static_cast<int>(i)] = static_cast<T>(v[i]);
  return a;
}

// A value written twice is followed by a count of its further repeats: 5 5 5 5 7 becomes 5 5 2 7.
// The count is left out only at the end of the code; elsewhere a bare pair needs a 0, or the next
// value would be read as its count. A count of 127 is full and more may follow: 300 eights are 2 +
// 127 + 127 + 44.
TEST(RunLength, WorkedExamples) {
  struct Case {
    std::vector<int> plain, code;
  } cases[] = {
      {{5, 5, 5, 5, 7}, {5, 5, 2, 7}},
      {{9, 9}, {9, 9}},
      {std::vector<int>(131, 4), {4, 4, 127, 2}},
      {std::vector<int>(129, 4), {4, 4, 127}},
      {{1, 1, 1, 1, 1}, {1, 1, 3}},
      {{3, 3, 3, 3, 3, 2, 2}, {3, 3, 3, 2, 2}},
      {{6, 6, 0, 6, 6}, {6, 6, 0, 0, 6, 6}},
      {{1, 2, 3}, {1, 2, 3}},
      {std::vector<int>(300, 8), {8, 8, 127, 127, 44}},
      {{1, 1, 2, 2, 3, 3}, {1, 1, 0, 2, 2, 0, 3, 3}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vec(QVJLib::compressSB(arr<int8_t>(c.plain))), c.code);
    EXPECT_EQ(vec(QVJLib::decompressSB(arr<int8_t>(c.code))), c.plain);
  }
  // 16-bit: the largest count token is 32767.
  std::vector<int> big(40000, -7);
  EXPECT_EQ(vec(QVJLib::compressSW(arr<int16_t>(big))), (std::vector<int>{-7, -7, 32767, 40000 - 2 - 32767}));
  EXPECT_EQ(vec(QVJLib::decompressSW(QVJLib::compressSW(arr<int16_t>(big)))), big);
}

// A negative count is refused, and so is a code that grows past the limit in the second argument:
// 2 + 100 is over 50, and 2 + 32767 + 32767 is over 1000.
TEST(RunLength, BrokenCodesDecodeToNothing) {
  EXPECT_EQ(QVJLib::decompressSB(arr<int8_t>({5, 5, -3})).length(), 0);
  EXPECT_EQ(QVJLib::decompressSB(arr<int8_t>({5, 5, 100}), 50).length(), 0);
  EXPECT_EQ(QVJLib::decompressSW(arr<int16_t>({1, 1, 32767, 32767}), 1000).length(), 0);
}

TEST(RunLength, MapRoundTrip) {
  MainCanvas mc;
  mc.setMeshSize(100);
  ASSERT_TRUE(mc.setMapSize(64, 48));
  mc.setMapTypAll(4);
  mc.setMapTyp(10, 10, 30);
  Map::setSLv(3, 4, -32768);
  // The round trip has to keep the lowest 16-bit value, and also the entry at (64, 48), one past
  // the last cell both ways, which m_aSLv has room for.
  Map::setSLv(64, 48, 1234);
  JArray<int8_t> typ(Map::m_aTyp.data(), Map::m_aTyp.length());
  JArray<int16_t> slv(Map::m_aSLv.data(), Map::m_aSLv.length());
  Map::compress();
  EXPECT_LT(Map::m_aTyC.length(), 40);  // 3072 cells: runs of 127
  ASSERT_TRUE(mc.setMapSize(64, 48));   // a fresh map of the saved size, as loading makes it
  EXPECT_EQ(Map::getTyp(10, 10), 0);
  Map::m_aTyC = QVJLib::compressSB(typ);
  Map::m_aSLC = QVJLib::compressSW(slv);
  EXPECT_TRUE(Map::decompress());
  EXPECT_EQ(vec(Map::m_aTyp), vec(typ));
  EXPECT_EQ(vec(Map::m_aSLv), vec(slv));
  EXPECT_EQ(Map::m_aTyC.length(), 0);
  EXPECT_EQ(Map::m_aSLC.length(), 0);
  // A copy of the wrong size leaves the live map alone.
  Map::m_aTyC = QVJLib::compressSB(JArray<int8_t>(10));
  // This code has the right size, so the 10 types in place of 3072 are what makes decompress fail.
  // The 30 read afterwards is left from the restore above.
  Map::m_aSLC = QVJLib::compressSW(slv);
  EXPECT_FALSE(Map::decompress());
  EXPECT_EQ(Map::getTyp(10, 10), 30);
  EXPECT_EQ(Map::m_aTyC.length(), 0);
}

}  // namespace
