// Byte-string behaviour: character counting, sharing, appending and the Shift-JIS program texts.
#include "base/J_String.h"

#include <gtest/gtest.h>

namespace {

// Checks that J_String stores Shift-JIS bytes while counting and cutting in characters, where a
// lead byte and its follower are one. The tests build strings from program texts, wide texts or
// raw bytes and compare characters or the exact bytes, which hex() prints as two capital digits
// each. Masking with 0xFF matters there, since the bytes are signed.
std::string hex(const J_String& s) {
  std::string out;
  char buf[4];
  for (int i = 0; i < s.byteLength(); i++) {
    snprintf(buf, sizeof buf, "%02X", s.getBytes()[i] & 0xFF);
    out += buf;
  }
  return out;
}

TEST(J_String, ProgramTextsBecomeShiftJisBytes) {
  EXPECT_EQ(hex(TX("駅")), "8977");
  // Half-width katakana take one byte each, and the voicing mark is a character of its own.
  EXPECT_EQ(hex(TX("ﾒｯｼｭｻｲｽﾞ")), "D2AFBCADBBB2BDDE");
  EXPECT_EQ(hex(TX("資金が足りません")), "8E918BE082AA91AB82E882DC82B982F1");
  EXPECT_EQ(hex(TX("よ～")), "82E68160");
  EXPECT_EQ(TX("沿線箱庭物語").toUtf8(), "沿線箱庭物語");
  EXPECT_EQ(hex(J_String(L"駅A")), "897741");
}

TEST(J_String, CountsDoubleByteCharacters) {
  J_String s = TX("駅A");
  EXPECT_EQ(s.length(), 2);
  EXPECT_EQ(s.charAt(0), 0x8977);
  EXPECT_EQ(s.charAt(1), 0x41);
  // Reading just past the end gives 0 instead of failing.
  EXPECT_EQ(s.charAt(2), 0);
  EXPECT_EQ(s._toIndex(1), 2);
  EXPECT_TRUE(s.substring(1).equals("A"));
  EXPECT_TRUE(s._isZenC(0));
  EXPECT_FALSE(s._isZenC(1));
  J_String kana(TX("ｱ"));
  EXPECT_EQ(kana.charAt(0), 0xB1);
  EXPECT_EQ(kana.length(), 1);
}

TEST(J_String, LeadBytesAreExactlyTheTwoRanges) {
  // Both ends of both lead-byte ranges, their outer neighbours, ASCII and half-width katakana.
  const std::pair<int, bool> bytes[] = {{0x41, false}, {0x80, false}, {0x81, true},  {0x9F, true},  {0xA0, false},
                                        {0xA1, false}, {0xDF, false}, {0xE0, true},  {0xFC, true},  {0xFD, false},
                                        {0xFF, false}, {-0x7F, true}, {-0x04, true}, {-0x03, false}};
  // Negative inputs stand for signed bytes: -0x7F is 0x81 and -0x04 is 0xFC, both lead bytes.
  for (auto [b, zen] : bytes) EXPECT_EQ(J_String::_isZen(b), zen) << b;
}

TEST(J_String, AppendingKeepsTrailingZerosAtTheEnd) {
  // The array is 'A' and three zeros, so the byte length and the character count differ from here
  // on.
  ByteArray a(4);
  a[0] = 'A';
  J_String withZeros(a);
  J_String s("x");
  s += withZeros;
  EXPECT_EQ(s.byteLength(), 5);
  EXPECT_EQ(s.length(), 2);
  s += "yz";
  EXPECT_EQ(s.byteLength(), 7);  // old length + appended, the old bytes taken up to the first zero
  EXPECT_TRUE(s.equals("xAyz"));
  s.addByte('!');
  EXPECT_EQ(s.byteLength(), 8);
  EXPECT_EQ(s.length(), 4);  // the zeros in the middle hide the appended byte
}

TEST(J_String, CopiesShareAndChangesReplace) {
  J_String a("abc");
  J_String b = a;
  EXPECT_TRUE(a.getBytes().same(b.getBytes()));
  // Appending must give b new storage, or a would change with it.
  b += "d";
  EXPECT_FALSE(a.getBytes().same(b.getBytes()));
  EXPECT_TRUE(a.equals("abc"));
}

TEST(J_String, SearchAndCut) {
  J_String s = TX("東京駅前駅");
  EXPECT_EQ(s.indexOf(TX("駅")), 2);
  EXPECT_EQ(s.indexOf(TX("駅"), 3), 4);
  EXPECT_EQ(s.indexOf(TX("北")), -1);
  EXPECT_TRUE(s.startsWith(TX("駅前"), 2));
  EXPECT_TRUE(s.substring(1, 3).equals(TX("京駅")));
  // An end beyond the text is cut to its length.
  EXPECT_TRUE(s.substring(3, 99).equals(TX("前駅")));
  EXPECT_EQ(J_String("a.b.c").lastIndexOf('.'), 3);
  J_String n;
  n += static_cast<int64_t>(-42);
  n.addChar(0x8977);
  EXPECT_TRUE(n.equals(TX("-42駅")));
  n += u'\xB1';
  EXPECT_EQ(n.charAt(4), 0xB1);
  EXPECT_TRUE((TX("駅") + "A" + 12).equals(TX("駅A12")));
}

TEST(J_String, LeadByteAtTheEndCountsAsOneCharacter) {
  const int8_t bytes[] = {'A', static_cast<int8_t>(0x89)};
  J_String s(bytes, 2, 0, 2);
  EXPECT_EQ(s.length(), 2);
  // The missing second byte counts as zero: 0x89 becomes 0x8900.
  EXPECT_EQ(s.charAt(1), 0x8900);
  EXPECT_EQ(s.substring(1).byteLength(), 1);
}

}  // namespace
