// Number texts, byte fields, powers, the random generator and the small numeric classes.
#include <gtest/gtest.h>

#include "base/Integer.h"
#include "base/JSystem.h"
#include "base/Math.h"
#include "base/QVJLib.h"
#include "base/Vector.h"
#include "shell/MainCanvas.h"

namespace {

using I32 = JArray<int32_t>;

// Checks the numeric and text helpers against tables of worked values, mostly results at their
// limits: digit counts that stop growing, fields too short for their text, wrapping powers and the
// exact state the random generator leaves behind. Text results pass through this helper, which
// turns a J_String's bytes into a std::string so that a failure prints readably. The byte field
// tests prefill their arrays with a letter, so a byte that was left alone can be told from one set
// to zero.
std::string str(const J_String& s) {
  return std::string(reinterpret_cast<const char*>(s.getBytes().data()), s.byteLength());
}

struct TextCase {
  J_String text;
  std::string expected;
};

class NumberText : public testing::TestWithParam<TextCase> {};

TEST_P(NumberText, Formats) { EXPECT_EQ(str(GetParam().text), GetParam().expected); }

// The width is a minimum, so longer numbers are not cut. Fill goes before the sign, hence 0-5. The
// digit count stops at 12, so the 13-digit number in width 14 still gets 14 - 12 = 2 blanks and
// comes out 15 long. Hex treats -1 as a 32-bit value, giving eight F digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberText,
    testing::Values(TextCase{QVJLib::IntToString(5, 2, '0'), "05"}, TextCase{QVJLib::IntToString(7, 2, ' '), " 7"},
                    TextCase{QVJLib::IntToString(123, 2, ' '), "123"}, TextCase{QVJLib::IntToString(-5, 3, ' '), " -5"},
                    TextCase{QVJLib::IntToString(-5, 3, '0'), "0-5"}, TextCase{QVJLib::IntToString(0, 0, '0'), "0"},
                    TextCase{QVJLib::IntToString(1234567890123LL, 14, ' '), "  1234567890123"},  // padded as 12
                    TextCase{QVJLib::LongToFundString(1234567, 14), "     1,234,567"},
                    TextCase{QVJLib::LongToFundString(-1234567, 14), "    -1,234,567"},
                    TextCase{QVJLib::LongToFundString(1000, 0), "1,000"}, TextCase{QVJLib::LongToFundString(0, 0), "0"},
                    TextCase{QVJLib::LongToFundString(999, 5), "  999"},
                    TextCase{QVJLib::LongToFundString(INT64_MIN, 0), "-9,223,372,036,854,775,808"},
                    TextCase{QVJLib::IntToHex(255, 4, '0'), "00FF"}, TextCase{QVJLib::IntToHex(0, 1, '0'), "0"},
                    TextCase{QVJLib::IntToHex(0x1ABCDEF0, 2, ' '), "1ABCDEF0"},
                    TextCase{QVJLib::IntToHex(-1, 0, ' '), "FFFFFFFF"}));

// The sign is not counted, and the counts have a ceiling: 12 for decimal and 8 for hex. INT64_MIN
// has 19 digits but yields 12, and INT64_MAX has 16 hex digits but yields 8.
TEST(Numbers, DigitCounts) {
  const std::pair<int64_t, int> keta[] = {
      {0, 1}, {9, 1}, {10, 2}, {-99, 2}, {100, 3}, {99999999999LL, 11}, {100000000000LL, 12}, {INT64_MIN, 12}};
  for (auto [n, d] : keta) EXPECT_EQ(QVJLib::getKeta(n), d) << n;
  const std::pair<int64_t, int> hex[] = {{0, 1}, {15, 1}, {16, 2}, {0xFFFFFFF, 7}, {0x10000000, 8}, {INT64_MAX, 8}};
  for (auto [n, d] : hex) EXPECT_EQ(QVJLib::getKetaHex(n), d) << n;
}

TEST(Numbers, AsterisksMaskTheFieldUpToItsFirstZero) {
  ByteArray pw(15);
  for (int i = 0; i < 4; i++) pw[i] = 'a' + i;
  // Given a width, the four asterisks are followed by 11 blanks to fill 15; without one the text
  // ends at the first zero.
  EXPECT_EQ(str(QVJLib::toAsterString(pw, 15)), "****           ");
  EXPECT_EQ(str(QVJLib::toAsterString(pw)), "****");
  EXPECT_EQ(QVJLib::m_strlen(pw), 4);
  EXPECT_TRUE(QVJLib::toString(pw).equals("abcd"));
  EXPECT_EQ(QVJLib::m_strlen(ByteArray()), 0);
}

// pow_2_8(n) is 256 times 2 to the power n/8, cut to a whole number: n = 1 gives 279.17 and so
// 279, n = 12 gives 724.07 and so 724. pow_2_16 uses sixteenths, which is why 24 there equals 12
// here.
TEST(Numbers, PowerTables) {
  const std::pair<int, int64_t> p8[] = {{0, 256}, {1, 279}, {2, 304}, {7, 469}, {8, 512}, {12, 724}, {16, 1024}};
  for (auto [n, v] : p8) EXPECT_EQ(QVJLib::pow_2_8(n), v) << n;
  EXPECT_EQ(QVJLib::pow_2_16(24), QVJLib::pow_2_8(12));
  EXPECT_EQ(QVJLib::pow_2_16(1), static_cast<int64_t>(256.0f * 1.0442737f));
  EXPECT_EQ(QVJLib::pow_2(0), 1);
  // Negative exponents give 1, not a fraction, and 31 lands on the sign bit of a 32-bit int.
  // Larger powers need the 64-bit form.
  EXPECT_EQ(QVJLib::pow_2(-3), 1);
  EXPECT_EQ(QVJLib::pow_2(10), 1024);
  EXPECT_EQ(QVJLib::pow_2(31), INT32_MIN);
  EXPECT_EQ(QVJLib::pow_2_SQWORD(40), int64_t{1} << 40);
  EXPECT_EQ(QVJLib::pow_2_SQWORD(0), 1);
}

TEST(Numbers, ColourBytes) {
  EXPECT_EQ(QVJLib::getClrR(0x123456), 0x12);
  EXPECT_EQ(QVJLib::getClrG(0x123456), 0x34);
  EXPECT_EQ(QVJLib::getClrB(0x123456), 0x56);
  EXPECT_EQ(QVJLib::getByteFromInt(0x7123456, 2), 0x712);  // the high form is not masked
  EXPECT_EQ(QVJLib::getSign(-7), -1);
  // Floats close to zero count as zero: 0.005 has no sign, while -0.02 is already negative.
  EXPECT_EQ(QVJLib::getSign(0.005f), 0);
  EXPECT_EQ(QVJLib::getSign(-0.02f), -1);
}

// Fixed-width name fields never end in half a double-byte character; reading stays tolerant.
TEST(ByteFields, NamesAreCutBeforeADoubleByteCharacterThatDoesNotFit) {
  ByteArray field(5);
  for (int i = 0; i < 5; i++) field[i] = 'z';
  QVJLib::setSByteA(field, TX("A駅前"));  // 1 + 2 + 2 bytes fit exactly
  EXPECT_TRUE(QVJLib::toString(field).equals(TX("A駅前")));
  QVJLib::setSByteA(field, TX("AB駅前"));  // 前 would need bytes 4 and 5
  EXPECT_TRUE(QVJLib::toString(field).equals(TX("AB駅")));
  // Byte 4 held the second half of 前 from the previous call, so the zero shows that the unused end
  // of the field is cleared as well.
  EXPECT_EQ(field[4], 0);

  ByteArray a(8);
  for (int i = 0; i < 8; i++) a[i] = 'z';
  // The field is bytes 2 to 4. 駅 fills 2 and 3, and 前 would need 4 and 5, so byte 4 becomes zero.
  // The masks below undo the sign of the 8-bit elements.
  QVJLib::setSByteA(a, 2, 3, TX("駅前"));
  EXPECT_EQ(a[2] & 0xFF, 0x89);
  EXPECT_EQ(a[3] & 0xFF, 0x77);
  EXPECT_EQ(a[4], 0);
  EXPECT_EQ(a[5], 'z');                          // outside the field
  QVJLib::setSByteA(a, 6, 10, J_String("xyz"));  // the field is cut at the end of the array
  EXPECT_EQ(a[6], 'x');
  EXPECT_EQ(a[7], 'y');

  ByteArray name(18);
  J_String longName = TX("ああああああああああ");  // 20 bytes
  EXPECT_EQ(QVJLib::toByteAry(name, 0, longName, 18), 18);
  ByteArray odd(18);
  J_String shifted = TX("Aああああああああああ");  // 21 bytes: the ninth あ would straddle the end
  // One byte for A and eight characters of two bytes make 17. The return value is the number of
  // bytes written, so it falls short of the limit when a character is left out.
  EXPECT_EQ(QVJLib::toByteAry(odd, 0, shifted, 18), 17);
  for (int i = 0; i < 18; i++) odd[i] = 'z';
  QVJLib::toByteAryNull(odd, 0, shifted, 18);
  // The prefill makes this meaningful: the leftover byte must have been set to zero by the call,
  // not by the array's creation.
  EXPECT_EQ(odd[17], 0);
  EXPECT_EQ(J_String(odd).length(), 9);

  // An older name that ends in a lead byte is read as one character, never past the array.
  const int8_t old[] = {'A', static_cast<int8_t>(0x89)};
  J_String s(old, 2, 0, 2);
  EXPECT_EQ(s.length(), 2);
  ByteArray copy(18);
  // Copying drops the lone lead byte, so a damaged old name is repaired when it is stored again.
  QVJLib::setSByteA(copy, s);
  EXPECT_TRUE(QVJLib::toString(copy).equals("A"));
}

TEST(ByteFields, WideTextCarriesItsZeroWhenItFits) {
  ByteArray a(4);
  for (int i = 0; i < 4; i++) a[i] = 'z';
  // Two letters and their zero make 3, and the byte after them keeps its old value. Four letters
  // fill the array, so the text below ends without a zero and the result is 4.
  EXPECT_EQ(QVJLib::toByteAry(a, 0, L"AB", 4), 3);
  EXPECT_EQ(a[2], 0);
  EXPECT_EQ(a[3], 'z');
  EXPECT_EQ(QVJLib::toByteAry(a, 0, L"ABCD", 4), 4);
}

TEST(ByteFields, StrncmpTable) {
  // The length is passed explicitly so that a case can include the closing zero or leave it out.
  auto b = [](const char* s, int n) { return ByteArray(reinterpret_cast<const int8_t*>(s), n); };
  struct Case {
    ByteArray s1;
    int i1;
    ByteArray s2;
    int i2;
    int count;
    int expected;
  };
  // A count of 0 sets no limit, while 2 stops before abc and abd differ. The end of an array
  // compares like a zero byte, so ab without a terminator equals ab with one and is less than abc.
  const Case cases[] = {
      {b("abc", 4), 0, b("abc", 4), 0, 0, 0},  {b("abd", 3), 0, b("abc", 3), 0, 0, 1},
      {b("abc", 3), 0, b("abd", 3), 0, 2, 0},  {b("ab", 2), 0, b("abc", 3), 0, 0, -1},
      {b("ab", 2), 0, b("ab\0", 3), 0, 0, 0},  {b("xab", 3), 1, b("ab", 2), 0, 0, 0},
      {b("a\x89", 2), 0, b("a", 2), 0, 0, -1},  // signed bytes: 0x89 is below zero
      {ByteArray(), 0, ByteArray(), 0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QVJLib::m_strncmp(c.s1, c.i1, c.s2, c.i2, c.count), c.expected);
}

TEST(Random, FollowsTheGeneratorSteps) {
  MainCanvas mc;
  mc.RND_type = 1;
  mc.RND_count = 0;
  // The count goes from 0 to 1 before the value is made and the bound 10 is added afterwards,
  // leaving 11. The type has moved to 2 by then, so the value is 1561650088 / 1, whose last digit
  // is 8.
  EXPECT_EQ(mc.RND_get(10), 8);
  EXPECT_EQ(mc.RND_type, 2);
  EXPECT_EQ(mc.RND_count, 11);
  // Next: count 12, v = 1561650088 / 12.
  EXPECT_EQ(mc.RND_get(7), (1561650088 / 12) % 7);
  EXPECT_EQ(mc.RND_count, 19);
  // The count wraps at 2047 and moves the type on; the type wraps at 4095.
  mc.RND_count = 2048;
  mc.RND_type = 4095;
  int r = mc.RND_get(100);
  EXPECT_EQ(mc.RND_type, 4096 % 4095);
  // The count 2048 wraps to 1 and steps to 2, and the type is now 1, so the draw is 1561650089 / 2
  // = 780825044, giving 44.
  EXPECT_EQ(r, ((1561650090 - 1) / 2) % 100);
}

// Just the type is set here; the starting count is whatever the constructor gives both objects.
// Results must also stay within 0 to i - 1, and a bound of 1 therefore gives 0.
TEST(Random, RepeatsForTheSameSeedAndBounds) {
  MainCanvas a, b;
  a.RND_type = b.RND_type = 1234;
  for (int i = 1; i < 500; i++) {
    int va = a.RND_get(i);
    ASSERT_EQ(va, b.RND_get(i));
    ASSERT_GE(va, 0);
    ASSERT_LT(va, i);
  }
}

// RND_skip(k, n) must leave the same count and type as k calls of RND_get(n). The cases include
// negative counts and types, a bound of 0, a bound far above the wrap and a skip of no draws,
// which must change nothing.
TEST(Random, SkippingDrawsLeavesTheStateOfDrawing) {
  // Starting states (count, type) within and at the edges of the wraps, bounds and numbers of draws.
  struct Case {
    int32_t count, type;
    int n;
    int64_t k;
  } cases[] = {{1, 0, 2, 1},        {1, 0, 2, 100000},  {2046, 7, 2, 5},     {2047, 4095, 2, 3000},
               {2048, 4096, 2, 10}, {0, -3, 2, 700},    {-5000, 12, 1, 9},   {100, 200, 0, 5000},
               {300, 4000, 40000, 50}, {1, 0, 2, 0}};
  for (const Case& c : cases) {
    MainCanvas a, b;
    a.RND_count = b.RND_count = c.count;
    a.RND_type = b.RND_type = c.type;
    a.RND_skip(c.k, c.n);
    for (int64_t i = 0; i < c.k; i++) b.RND_get(c.n);
    EXPECT_EQ(a.RND_count, b.RND_count) << c.count << " " << c.type << " " << c.n << " " << c.k;
    EXPECT_EQ(a.RND_type, b.RND_type) << c.count << " " << c.type << " " << c.n << " " << c.k;
    EXPECT_EQ(a.RND_get(1000), b.RND_get(1000));
  }
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit. Text without digits gives 0 and raises no error.
TEST(Numbers, ParseInt) {
  const std::pair<const char*, int> cases[] = {{"123", 123}, {"  -45x", -45}, {"+7", 7}, {"abc", 0},
                                               {"", 0},      {"\t12 3", 12},  {"-", 0},  {"2147483647", 2147483647}};
  for (auto [s, v] : cases) EXPECT_EQ(Integer::parseInt(J_String(s)), v) << s;
}

TEST(Numbers, MathRoundsIntegerRoots) {
  EXPECT_EQ(static_cast<int>(Math::sqrt(2)), 1);
  EXPECT_EQ(static_cast<int>(Math::sqrt(3)), 2);  // 1.73 rounds up
  EXPECT_EQ(static_cast<int64_t>(Math::sqrt(int64_t{10000000000})), 100000);
  // The double form keeps its fraction; rounding to the nearest whole number belongs to the
  // integer forms, where 1.41 becomes 1.
  EXPECT_DOUBLE_EQ(Math::sqrt(2.25), 1.5);
  EXPECT_NEAR(FastMath::sin(90), 1.0f, 1e-6);
  EXPECT_NEAR(FastMath::cos(180), -1.0f, 1e-6);
  // Angles are in degrees, and the arguments come as x then y, the reverse of std::atan2.
  EXPECT_NEAR(FastMath::atan2(0, 1), 90.0f, 1e-4);  // x = 0, y = 1
  EXPECT_NEAR(FastMath::atan2(-1, 0), 180.0f, 1e-4);
  EXPECT_NEAR(FastMath::acos(0), 90.0f, 1e-4);
}

TEST(Numbers, ArraycopyAndVector) {
  I32 a = I32::of({1, 2, 3, 4, 5});
  JSystem::arraycopy(a, 0, a, 1, 4);  // overlapping copy keeps the source values
  // Copying forward one element at a time would have spread the first value and given 1, 1, 1, 1,
  // 1.
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{1, 1, 2, 3, 4}));
  JArray<float> f(2);
  JSystem::arraycopy(JArray<float>::of({1.5f, 2.5f, 3.5f}), 1, f, 0, 2);
  EXPECT_EQ(f[1], 3.5f);
  Vector<J_String> v;
  v.addElement(J_String("a"));
  v.addElement(TX("駅"));
  EXPECT_EQ(v.size(), 2);
  EXPECT_TRUE(v.elementAt(1).equals(TX("駅")));
}

}  // namespace
