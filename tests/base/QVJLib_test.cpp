// Array growth, tuple searches, stable sorting, vectors, lengths, angles and exact segment geometry.
#include "base/QVJLib.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using I32 = JArray<int32_t>;
using L3 = QVJLib::L3;

// Copies a JArray into a std::vector so that EXPECT_EQ compares and prints the elements. Where a
// test cares about the identity of the array, it uses same() instead.
template <typename T>
std::vector<T> vec(const JArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

// Covers joining, resizing and in-place changes. The handle a is reused throughout, so the order
// of the lines matters once it is reversed and filled.
TEST(QVJLibArrays, GrowthAndConcatenation) {
  I32 one = QVJLib::arrayadd(I32(), 5);
  EXPECT_EQ(vec(one), (std::vector<int32_t>{5}));
  I32 a = QVJLib::arrayadd(one, 6, 7, 8, 9);
  EXPECT_EQ(vec(a), (std::vector<int32_t>{5, 6, 7, 8, 9}));
  EXPECT_TRUE(QVJLib::arrayadd(a, I32()).same(a));  // the same array, not a copy
  EXPECT_TRUE(QVJLib::arrayadd(I32(), a).same(a));
  // Joining two null arrays stays null; it does not become an empty array.
  EXPECT_TRUE(QVJLib::arrayadd(I32(), I32()).isNull());
  EXPECT_EQ(vec(QVJLib::arrayadd(one, a, 3, 5)), (std::vector<int32_t>{5, 8, 9}));  // cut at the end of b
  EXPECT_EQ(vec(QVJLib::arrayresize(a, 7)), (std::vector<int32_t>{5, 6, 7, 8, 9, 0, 0}));
  EXPECT_EQ(vec(QVJLib::arrayresize(a, 2)), (std::vector<int32_t>{5, 6}));
  // A null array can be resized, and every new element then takes the fill value.
  EXPECT_EQ(vec(QVJLib::arrayresize(I32(), 2, -1)), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(vec(QVJLib::arrayresize(a, 6, -1)), (std::vector<int32_t>{5, 6, 7, 8, 9, -1}));
  // Starts at index 3 and takes four elements: 8 and 9 are there, the rest is zero.
  EXPECT_EQ(vec(QVJLib::arrayresize_idx(a, 3, 4)), (std::vector<int32_t>{8, 9, 0, 0}));
  I32 r = QVJLib::arrayreverse(a);
  // Reversing works in place and returns the same array, so a itself is changed for the checks
  // below.
  EXPECT_TRUE(r.same(a));
  EXPECT_EQ(vec(a), (std::vector<int32_t>{9, 8, 7, 6, 5}));
  QVJLib::fillArray(a, 3);
  EXPECT_EQ(QVJLib::getCount(a, 3), 5);
  // Elements of the second array are added when the first doesn't contain them. The 3 comes twice
  // because the added values are not compared with each other.
  EXPECT_EQ(vec(QVJLib::composeArray(I32::of({1, 2}), I32::of({2, 3, 3, 1, 4}))),
            (std::vector<int32_t>{1, 2, 3, 3, 4}));
  JArray<int64_t> l = QVJLib::arrayadd(JArray<int64_t>(), 1, 2);
  EXPECT_EQ(vec(l), (std::vector<int64_t>{1, 2}));
}

TEST(QVJLibArrays, TupleSearches) {
  I32 pairs = I32::of({1, 2, 3, 4, 2, 3});
  // The result is the element index, not the number of the pair: the second pair starts at 2.
  EXPECT_EQ(QVJLib::searchIndex2(pairs, 3, 4), 2);
  EXPECT_EQ(QVJLib::searchIndex2(pairs, 2, 3), 4);
  EXPECT_EQ(QVJLib::searchIndex2(pairs, 4, 2), -1);  // pairs never straddle
  // The last argument limits how many elements are searched. The pair at index 4 lies outside the
  // first four.
  EXPECT_EQ(QVJLib::searchIndex2(pairs, 2, 3, 4), -1);
  // A null array gives -2 without a length but -1 with length 0, so callers should test for a
  // negative result, not for -1 alone.
  EXPECT_EQ(QVJLib::searchIndex2(I32(), 1, 2), -2);
  EXPECT_EQ(QVJLib::searchIndex2(I32(), 1, 2, 0), -1);
  EXPECT_EQ(QVJLib::searchIndex(pairs, 3), 2);
  EXPECT_EQ(QVJLib::searchIndex(pairs, 3, 2), -1);
  EXPECT_EQ(QVJLib::searchIndex(I32(), 3), -1);
  I32 quads = I32::of({0, 0, 1, 1, 5, 6, 7, 8});
  EXPECT_EQ(QVJLib::searchIndex4(quads, 5, 6, 7, 8, 8), 4);
  EXPECT_EQ(QVJLib::searchIndex4(quads, 5, 6, 7, 8, 4), -1);
  // The pattern starts at offset 1 of the second array and is two long, so the 9 is ignored and
  // {1, 1} is found at 2.
  EXPECT_EQ(QVJLib::searchIndexN(quads, I32::of({9, 1, 1}), 1, 2, 8), 2);
  EXPECT_EQ(QVJLib::searchIndexN(I32::of({1, 2, 3, 2, 3, 4}), I32::of({2, 3, 4}), 0, 3, 6), 3);
  // Rows of two, compared in column 1. The result is the row number, here 1, unlike the element
  // indexes above.
  EXPECT_EQ(QVJLib::searchIndexColumn(I32::of({1, 9, 2, 8, 3, 8}), 2, 1, 8), 1);
  EXPECT_EQ(QVJLib::searchIndexColumn(I32::of({1, 9, 2, 8}), 2, 1, 7), -1);
}

TEST(QVJLibArrays, RepeatsAndFrequentValues) {
  // The first occurrence of each value stays in its place and later ones go.
  EXPECT_EQ(vec(QVJLib::eraseRepeat(I32::of({3, 1, 3, 2, 1}))), (std::vector<int32_t>{3, 1, 2}));
  // Pairs are compared in order, so {2, 1} is not a repeat of {1, 2}.
  EXPECT_EQ(vec(QVJLib::eraseRepeat2(I32::of({1, 2, 3, 4, 1, 2, 2, 1}))), (std::vector<int32_t>{1, 2, 3, 4, 2, 1}));
  EXPECT_TRUE(QVJLib::eraseRepeat2(I32()).isNull());
  EXPECT_EQ(vec(QVJLib::eraseRepeatN(I32::of({1, 2, 3, 1, 2, 3, 1, 2, 4}), 3)),
            (std::vector<int32_t>{1, 2, 3, 1, 2, 4}));
  // The last argument is the least number of occurrences: 5 comes three times, 7 twice and 9 once.
  EXPECT_EQ(vec(QVJLib::getManyList(I32::of({5, 7, 5, 9, 7, 5}), 2)), (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(vec(QVJLib::getManyList(I32::of({5, 7, 5}), 3)), (std::vector<int32_t>{}));
}

TEST(QVJLibArrays, SortIsStableInBothDirections) {
  // Rows of two, where the second value numbers the original order. Equal keys must keep that
  // order in both directions, so (5, 0) stays ahead of (5, 2) even when sorting downwards; simply
  // reversing an ascending result would fail.
  I32 rows = I32::of({5, 0, 3, 1, 5, 2});
  EXPECT_EQ(vec(QVJLib::sortAry(rows, 2, 0, true)), (std::vector<int32_t>{5, 0, 5, 2, 3, 1}));
  EXPECT_EQ(vec(QVJLib::sortAry(rows, 2, 0, false)), (std::vector<int32_t>{3, 1, 5, 0, 5, 2}));
  EXPECT_EQ(vec(QVJLib::sortAry(rows, 2, 1, true)), (std::vector<int32_t>{5, 2, 3, 1, 5, 0}));
  EXPECT_EQ(vec(rows), (std::vector<int32_t>{5, 0, 3, 1, 5, 2}));  // a new array
  I32 triples = I32::of({2, 0, 0, 1, 1, 1, 2, 2, 2, 1, 3, 3});
  // Stability must hold for wider rows as well: among equal keys, the row that came first stays
  // first.
  EXPECT_EQ(vec(QVJLib::sortAry(triples, 3, 0, false)), (std::vector<int32_t>{1, 1, 1, 1, 3, 3, 2, 0, 0, 2, 2, 2}));
}

TEST(QVJLibNumbers, RoundingAndDivisors) {
  // Halves round away from zero on both sides, so -2.5 becomes -3 and not -2.
  const std::pair<float, int> round[] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.4f, 0}, {0.0f, 0}};
  for (auto [f, r] : round) EXPECT_EQ(QVJLib::sisyagonyu(f), r) << f;
  struct G {
    int64_t a, b, g;
  };
  // The divisor is positive whatever the signs, and 1 for two zeros, so dividing by it is possible
  // for any of these inputs.
  for (G c : {G{0, 0, 1}, G{0, -7, 7}, G{12, 18, 6}, G{-12, 18, 6}, G{5, 0, 5}})
    EXPECT_EQ(QVJLib::getGCD(c.a, c.b), c.g);
  EXPECT_EQ(QVJLib::getGCD(I32::of({6, 9, 12})), 3);
  struct R {
    std::vector<int32_t> in, out;
  };
  // Dividing by the common divisor keeps the signs and the direction: {-4, 0} becomes {-1, 0}. A
  // zero vector stays as it is, as its divisor is 1.
  for (const R& c : {R{{0, 6}, {0, 1}}, R{{-4, 0}, {-1, 0}}, R{{4, 6}, {2, 3}}, R{{0, 0}, {0, 0}},
                     R{{3, -6, 9}, {1, -2, 3}}, R{{4, 0, 0}, {1, 0, 0}}}) {
    I32 v(static_cast<int>(c.in.size()));
    for (size_t i = 0; i < c.in.size(); i++) v[static_cast<int>(i)] = c.in[i];
    EXPECT_EQ(vec(QVJLib::reduction(v)), c.out);
  }
  // 2 means the same direction, 1 the opposite one and 0 not parallel. The lengths don't matter.
  EXPECT_EQ(QVJLib::compareVector(I32::of({2, 4, 6}), I32::of({1, 2, 3})), 2);
  EXPECT_EQ(QVJLib::compareVector(I32::of({2, 4, 6}), I32::of({-1, -2, -3})), 1);
  EXPECT_EQ(QVJLib::compareVector(I32::of({2, 4, 6}), I32::of({1, 2, 4})), 0);
  // The root is rounded up, so an exact square keeps its root and 17 gives 5.
  EXPECT_EQ(QVJLib::sqrti_sqw_up(10), 4);
  EXPECT_EQ(QVJLib::sqrti_sqw_up(16), 4);
  EXPECT_EQ(QVJLib::sqrti_sqw_up(17), 5);
  EXPECT_EQ(QVJLib::sqrti_sqw_up(0), 0);
  // The largest 64-bit input. The square of the expected root no longer fits in a signed 64-bit
  // value, so a check that squares the candidate would overflow.
  EXPECT_EQ(QVJLib::sqrti_sqw_up(INT64_MAX), 3037000500);
}

TEST(QVJLibNumbers, LengthsRoundWithTheHalf) {
  EXPECT_EQ(QVJLib::getLength(0, 0, 1, 1), 1);
  EXPECT_EQ(QVJLib::getLength(0, 0, 3, 4), 5);
  EXPECT_EQ(QVJLib::getLength(0, 0, 1, 2), 2);                 // √5 = 2.24
  // The length is rounded in two stages, planar part first. The exact √3 = 1.73 would round to 2,
  // so the expected 1 pins down the staged result.
  EXPECT_EQ(QVJLib::getLength(0, 0, 0, 1, 1, 1), 1);           // h = 1, then √2 rounds to 1
  EXPECT_EQ(QVJLib::getLength(0, 0, 0, 2, 1, 1), 2);           // √(4 + 1) = 2.24
  EXPECT_EQ(QVJLib::getLength(0, 0, 200000, 200000), 282843);  // squares beyond 32 bits
  EXPECT_EQ(QVJLib::lengthYX(0, 0, 3, 4), 5);
  // These float forms include the added 0.5, so cutting to an integer rounds. The array forms
  // further down return the plain 5.0, and the two must not be mixed up.
  EXPECT_FLOAT_EQ(QVJLib::getLength_f(0, 0, 3, 4), 5.5f);
  EXPECT_FLOAT_EQ(QVJLib::getLength_f(0, 0, 0, 0, 3, 4), 5.5f);
  EXPECT_FLOAT_EQ(QVJLib::getLength_f(int64_t{0}, int64_t{3}, int64_t{4}), 5.5f);
  EXPECT_FLOAT_EQ(QVJLib::getLength_f(I32::of({3, 4})), 5.0f);
  EXPECT_FLOAT_EQ(QVJLib::getLength_f(I32::of({1, 1, 1}), I32::of({1, 4, 5})), 5.0f);
  // The rim belongs to the circle: (3, 4) is exactly 5 away. (3, 5) is √34, about 5.83.
  EXPECT_TRUE(QVJLib::isPointInCircle(3, 4, 0, 0, 5));
  EXPECT_FALSE(QVJLib::isPointInCircle(3, 5, 0, 0, 5));
}

TEST(QVJLibNumbers, VectorsOfALength) {
  // Scales the vector to the wanted length: {3, 4} has length 5, so 10 doubles it.
  EXPECT_EQ(vec(QVJLib::getVector_Len(I32::of({3, 4}), 10)), (std::vector<int32_t>{6, 8}));
  // A zero vector has no direction and stays zero, without a division by its length.
  EXPECT_EQ(vec(QVJLib::getVector_Len(I32::of({0, 0}), 10)), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(vec(QVJLib::getVector_Len(int64_t{3}, int64_t{-4}, int64_t{10})), (std::vector<int32_t>{6, -8}));
  // The exact parts are 7.07 and become 7. A negative length turns the vector round.
  EXPECT_EQ(vec(QVJLib::getVector_Len(int64_t{1}, int64_t{1}, int64_t{10})), (std::vector<int32_t>{7, 7}));
  EXPECT_EQ(vec(QVJLib::getVector_Len(int64_t{1}, int64_t{1}, int64_t{-10})), (std::vector<int32_t>{-7, -7}));
  EXPECT_EQ(vec(QVJLib::getVector_Len(int64_t{-30000}, int64_t{40000}, int64_t{1000000})),
            (std::vector<int32_t>{-600000, 800000}));  // exact roots, squares far beyond 64 bits
  EXPECT_EQ(vec(QVJLib::getVector_Len(int64_t{0}, int64_t{-9}, int64_t{5})), (std::vector<int32_t>{0, -5}));
  // The three-value form measures with the 0.5 on the planar part: |(0, 3, 4)| = 5.5.
  EXPECT_EQ(vec(QVJLib::getVector_Len(0, 3, 4, 11)), (std::vector<int32_t>{0, 6, 8}));
  I32 p = I32::of({1, 2, 3});
  // The sum is written into the first array, which is also returned; p holds {2, 3, 4} from here
  // on.
  EXPECT_TRUE(QVJLib::addVector(p, I32::of({1, 1, 1})).same(p));
  EXPECT_EQ(vec(p), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(vec(QVJLib::subVector(p, I32::of({2, 2, 2}))), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(vec(QVJLib::addVector(1, 2, 3, I32::of({10, 20, 30}))), (std::vector<int32_t>{11, 22, 33}));
  // The second vector is brought to length 3 before adding: {0, 5} becomes {0, 3}.
  EXPECT_EQ(vec(QVJLib::addVector(I32::of({1, 1}), I32::of({0, 5}), 3)), (std::vector<int32_t>{1, 4}));
  EXPECT_TRUE(QVJLib::addVector(I32(), I32::of({0, 5}), 3).isNull());
  // The centre is returned as floats, so halves are not lost.
  EXPECT_EQ(vec(QVJLib::getCenter(I32::of({1, 2}), I32::of({2, 4}))), (std::vector<float>{1.5f, 3.0f}));
}

TEST(QVJLibAngles, DirectionsAndDifferences) {
  struct A {
    int64_t y, x;
    int deg;
  };
  // y comes first. Angles start at 0 along +x and reach 90 along +y, and the result is in 0 to
  // 359. The zero vector gives -1, which callers must tell apart from an angle.
  for (A c :
       {A{0, 5, 0}, A{5, 0, 90}, A{0, -5, 180}, A{-5, 0, 270}, A{0, 0, -1}, A{1, 1, 45}, A{-1, 1, 315}, A{3, -3, 135}})
    EXPECT_EQ(QVJLib::getAngleYX360(c.y, c.x), c.deg) << c.y << "," << c.x;
  // Collinear vectors of different lengths give exactly the same angle.
  EXPECT_EQ(QVJLib::getAngleYX360f(3, 7), QVJLib::getAngleYX360f(300, 700));
  EXPECT_EQ(QVJLib::getAngleYX360(I32::of({-5, 0})), 270);
  struct D {
    int a, b, d360, d90;
  };
  // The shorter way round, so the result is at most 180 and the order of the two angles doesn't
  // matter: 350 and 10 are 20 apart.
  for (D c : {D{350, 10, 20, 20}, D{0, 170, 170, 10}, D{0, 90, 90, 90}, D{0, 180, 180, 0}, D{10, 350, 20, 20},
              D{45, 45, 0, 0}})
    EXPECT_EQ(QVJLib::diffAngle360(c.a, c.b), c.d360) << c.a << " " << c.b;
  // Here lines without a direction are compared, so the result is at most 90. 0 and 170 differ by
  // 10, and opposite directions by 0.
  for (D c : {D{350, 10, 20, 20}, D{0, 170, 170, 10}, D{0, 90, 90, 90}, D{0, 180, 180, 0}})
    EXPECT_EQ(QVJLib::diffAngle90(c.a, c.b), c.d90) << c.a << " " << c.b;
  EXPECT_FLOAT_EQ(QVJLib::diffAngle90f(0, 170), 10.0f);
  EXPECT_FLOAT_EQ(QVJLib::diffAngle90f(0, 180), 0.0f);
  EXPECT_FLOAT_EQ(QVJLib::diffAngle360f(350.5f, 10), 19.5f);
  // Each sector is 22.5 degrees wide and centred on its direction, so the first border is 11.25.
  // From 348.75 on the result is 16 and is not folded back to 0, which matters when it indexes a
  // table of 16.
  for (auto [d, s] : {std::pair{0, 0}, {11, 0}, {12, 1}, {33, 1}, {34, 2}, {348, 15}, {349, 16}, {359, 16}})
    EXPECT_EQ(QVJLib::getAngle16from360(d), s) << d;
}

// These forms give 180 for the zero vector, while getAngleYX360() gives -1. A tolerance is used
// where the arc tangent is inexact.
TEST(QVJLibAngles, ArcTangentForms) {
  EXPECT_FLOAT_EQ(QVJLib::getAngle_f(0, 5), 0.0f);
  EXPECT_FLOAT_EQ(QVJLib::getAngle_f(0, -5), 180.0f);
  EXPECT_FLOAT_EQ(QVJLib::getAngle_f(0, 0), 180.0f);
  EXPECT_NEAR(QVJLib::getAngle_f(5, 0), 90.0f, 1e-4);
  EXPECT_NEAR(QVJLib::getAngle_f(-5, 0), 270.0f, 1e-4);
  EXPECT_NEAR(QVJLib::getAngle_f(-1, 1), 315.0f, 1e-4);
  // The four-value form measures the direction from the first point to the second.
  EXPECT_NEAR(QVJLib::getAngle(0, 0, -2, -2), 225.0f, 1e-4);
  // The radian form also runs through the full circle, so straight down in y is 3π/2 and not -π/2.
  EXPECT_NEAR(QVJLib::getAngleR_f(-1, 0), 3 * 3.14159265f / 2, 1e-5);
  EXPECT_NEAR(QVJLib::getAngleRd(1, -1), 3 * 3.141592653589793 / 4, 1e-12);
}

// A line is stored as A, B, C with A * y + B * x + C = 0. Points come back as a divisor, then y
// and x still to be divided by it, which keeps the values exact until the caller divides.
TEST(QVJLibGeometry, LinesAndIntersections) {
  L3 l = QVJLib::getLineEquation_point_yx(0, 5, 0, 0);  // A would be −5: all negated
  EXPECT_EQ(vec(l), (std::vector<int64_t>{5, 0, 0}));
  // The given vector is the normal of the line: 1 * 2 - 1 * 3 + 1 = 0 holds for the point (2, 3).
  L3 s = QVJLib::getLineEquation_slant_yx(2, 3, 1, -1);
  EXPECT_EQ(vec(s), (std::vector<int64_t>{1, -1, 1}));
  L3 p = QVJLib::getPointOfIntersection(QVJLib::getLineEquation_point_yx(0, 0, 10, 10),
                                        QVJLib::getLineEquation_point_yx(0, 10, 10, 0));
  ASSERT_FALSE(p.isNull());
  EXPECT_EQ(p[1] / p[0], 5);
  EXPECT_EQ(p[2] / p[0], 5);
  EXPECT_TRUE(QVJLib::getPointOfIntersection(QVJLib::getLineEquation_point_yx(0, 0, 0, 10),
                                             QVJLib::getLineEquation_point_yx(1, 0, 1, 10))
                  .isNull());  // parallel
  // Identical lines give three zeros and parallel ones null, so the divisor must be checked before
  // dividing.
  EXPECT_EQ(vec(QVJLib::getPointOfIntersection(QVJLib::getLineEquation_point_yx(0, 0, 0, 10),
                                               QVJLib::getLineEquation_point_yx(0, 3, 0, 7))),
            (std::vector<int64_t>{0, 0, 0}));  // identical
  EXPECT_TRUE(QVJLib::isParallel(I32::of({2, 4}), I32::of({-1, -2})));
  EXPECT_FALSE(QVJLib::isParallel(I32::of({2, 4}), I32::of({1, 3})));
  // The foot of the perpendicular from (5, 3) on the line y = 0 is (0, 3).
  L3 foot = QVJLib::getPointOfSlant_yx(5, 3, 0, 0, 0, 10);
  EXPECT_EQ(foot[1] / foot[0], 0);
  EXPECT_EQ(foot[2] / foot[0], 3);
  EXPECT_EQ(vec(QVJLib::getPointOfSlant(I32::of({5, 3}), I32::of({0, 0}), I32::of({0, 10}))), vec(foot));
  // The distance is kept as two whole numbers to avoid a root: 50 / √100 = 5.
  EXPECT_EQ(vec(QVJLib::getPerpendicularLength2(5, 3, QVJLib::getLineEquation_point_yx(0, 0, 0, 10))),
            (std::vector<int64_t>{50, 100}));
  // The sign tells on which side of the line the point lies, and 0 means on it, even at a point
  // between the ends.
  EXPECT_EQ(QVJLib::getCrossPointVector2(1, 0, 0, 0, 0, 10), 10);
  EXPECT_EQ(QVJLib::getCrossPointVector2(-1, 0, 0, 0, 0, 10), -10);
  EXPECT_EQ(QVJLib::getCrossPointVector2(0, 4, 0, 0, 0, 10), 0);
}

// One row of the table: two segments as y, x, y, x each, whether they meet, and where. The point
// is not looked at when crosses is false.
struct SegCase {
  int64_t s[8];
  bool crosses;
  int64_t y, x;
};

class SegmentCrossing : public testing::TestWithParam<SegCase> {};

TEST_P(SegmentCrossing, Table) {
  const SegCase& c = GetParam();
  L3 p = QVJLib::getCrossOfSegment(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7]);
  // An assertion rather than an expectation, because a null result must not reach the divisions
  // below.
  ASSERT_EQ(!p.isNull(), c.crosses);
  if (c.crosses) {
    EXPECT_EQ(p[1] / p[0], c.y);
    EXPECT_EQ(p[2] / p[0], c.x);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentCrossing,
    testing::Values(SegCase{{0, 0, 10, 10, 0, 10, 10, 0}, true, 5, 5},     // an X
                    SegCase{{0, 0, 10, 10, 10, 10, 20, 0}, true, 10, 10},  // shared end point
                    SegCase{{0, 0, 0, 10, 0, 10, 0, 20}, true, 0, 10},     // collinear, touching ends
                    SegCase{{0, 0, 0, 10, 0, 5, 0, 20}, false, 0, 0},      // overlapping: identical lines
                    SegCase{{0, 0, 0, 10, 1, 0, 1, 10}, false, 0, 0},      // parallel
                    SegCase{{0, 0, 10, 0, 5, 1, 5, 10}, false, 0, 0},      // the lines cross outside one
                    SegCase{{-5, 0, 5, 0, 0, 0, 0, 10}, true, 0, 0},       // T at the other's end point
                    SegCase{{0, 0, 0, 0, 0, 0, 5, 5}, true, 0, 0},         // a point segment on an end
                    SegCase{{0, 0, 7, 3, 0, 3, 7, 0}, true, 3, 1}));       // truncated crossing (3.5, 1.5)

// Each crossing takes three values, divisor, y and x, so the length 6 means two crossings. They
// come in the order of the sides, not along the segment.
TEST(QVJLibGeometry, RectangleSides) {
  // A segment through the rectangle (0,0)–(10,10) crossing x = 0 and x = 10.
  L3 c = QVJLib::getCrossOfRect(0, 0, 10, 10, 5, -5, 5, 15);
  ASSERT_EQ(c.length(), 6);
  EXPECT_EQ(c[1] / c[0], 5);
  EXPECT_EQ(c[2] / c[0], 0);  // side x = rfx comes before side x = rtx
  EXPECT_EQ(c[5] / c[3], 10);
  // A segment wholly inside meets no side and gives null, so this call alone can't tell inside
  // from outside.
  EXPECT_TRUE(QVJLib::getCrossOfRect(0, 0, 10, 10, 2, 2, 3, 3).isNull());
  I32 rect = I32::of({0, 0, 10, 10});
  // isCrossOfRectangle() needs a crossed side, while isLineInRectangle2_yx() also accepts a
  // segment that lies inside.
  EXPECT_TRUE(QVJLib::isCrossOfRectangle(I32::of({5, -5, 5, 15}), rect));
  EXPECT_FALSE(QVJLib::isCrossOfRectangle(I32::of({2, 2, 3, 3}), rect));
  EXPECT_TRUE(QVJLib::isLineInRectangle2_yx(I32::of({2, 2, 3, 3}), rect));
  EXPECT_FALSE(QVJLib::isLineInRectangle2_yx(I32::of({20, 0, 20, 10}), rect));
  EXPECT_FALSE(QVJLib::isLineInRectangle_yx(I32::of({-1, -5, -2, 15}), rect));                  // both below y = 0
  // This segment runs along y + x = -2 and misses the corner (0, 0), but its extent overlaps the
  // rectangle. A true result therefore means only that the two may meet.
  EXPECT_TRUE(QVJLib::isLineInRectangle_yx(I32::of({-5, 3, 3, -5}), I32::of({10, 10, 0, 0})));  // quick test only
  EXPECT_FALSE(QVJLib::isLineInRectangle_yx(I32::of({20, 0, 30, 10}), I32::of({10, 10, 0, 0})));
}

TEST(QVJLibGeometry, PointTests) {
  // The borders belong to the rectangle. The larger corner is given first here, and the smaller
  // one first in the z, y, x form below.
  EXPECT_TRUE(QVJLib::isPointInRectangle_yx(5, 5, 10, 10, 0, 0));
  EXPECT_TRUE(QVJLib::isPointInRectangle_yx(0, 10, 10, 10, 0, 0));
  EXPECT_FALSE(QVJLib::isPointInRectangle_yx(-1, 5, 10, 10, 0, 0));
  EXPECT_TRUE(QVJLib::isPointInRectangle_zyx(1, 5, 5, 0, 0, 0, 2, 10, 10));
  EXPECT_FALSE(QVJLib::isPointInRectangle_zyx(3, 5, 5, 0, 0, 0, 2, 10, 10));
  EXPECT_TRUE(QVJLib::isPointInRectangle(I32::of({1, 2, 3}), I32::of({3, 3, 3}), I32::of({0, 0, 0})));
  struct P {
    int64_t py, px, fy, fx, ty, tx;
    bool on;
  };
  // The point must lie exactly on the line and between the ends, both included. (4, 8) is on the
  // line but beyond the end, (1, 3) is beside it, and a segment of one point contains just that
  // point.
  for (P c :
       {P{2, 4, 0, 0, 3, 6, true}, P{1, 2, 0, 0, 3, 6, true}, P{1, 3, 0, 0, 3, 6, false}, P{4, 8, 0, 0, 3, 6, false},
        P{0, 0, 0, 0, 3, 6, true}, P{5, 5, 5, 5, 5, 5, true}, P{1, 1, 0, 0, 3, 4, false}})
    EXPECT_EQ(QVJLib::isPointOnLine_yx(c.py, c.px, c.fy, c.fx, c.ty, c.tx), c.on) << c.py << "," << c.px;
  EXPECT_TRUE(QVJLib::isPointOnLine(I32::of({2, 4}), I32::of({0, 0}), I32::of({3, 6})));
}

// The arguments 2 and 4 are the first index and the number of vertices; reading the two 99s in
// front would distort the square. The last case lies beyond the edge x = 10 and still passes, so a
// point on the line of an edge may be reported as inside when it is not.
TEST(QVJLibGeometry, ConvexPolygon) {
  I32 square = I32::of({99, 99, 0, 0, 0, 10, 10, 10, 10, 0});  // vertices from index 2, counter-clockwise
  struct P {
    int64_t y, x;
    bool in;
  };
  for (P c : {P{5, 5, true}, P{0, 5, true}, P{10, 10, true}, P{11, 5, false}, P{5, -1, false}, P{-3, 5, false},
              P{0, 20, true}})  // on the line of the first edge counts as inside
    EXPECT_EQ(QVJLib::isPointInPolygon(c.y, c.x, square, 2, 4), c.in) << c.y << "," << c.x;
}

// The last number is the full width, half of it on each side: a width of 4 along y = 0 gives the
// corners at -2 and 2.
TEST(QVJLibGeometry, RectangleAroundASegment) {
  struct R {
    int32_t y0, x0, y1, x1, d;
    std::vector<int32_t> corners;
  };
  for (const R& c : {R{0, 0, 0, 10, 4, {-2, 0, 2, 0, 2, 10, -2, 10}},  // along +x, whole offsets
                     R{0, 0, 10, 0, 4, {0, 2, 0, -2, 10, -2, 10, 2}},  // along +y
                     R{0, 0, 3, 4, 2, {0, 1, 2, 0, 5, 4, 3, 5}}})      // fractional offsets are raised by 1
    EXPECT_EQ(vec(QVJLib::getPolygon_LineD(c.y0, c.x0, c.y1, c.x1, c.d)), c.corners);
  // Two equal end points give no direction to widen across, so the result is null.
  EXPECT_TRUE(QVJLib::getPolygon_LineD(3, 3, 3, 3, 4).isNull());
  // The length is measured to each side of the centre, so 7 gives 14 in all, from x 27 to 13. The
  // vector {0, 5} supplies only the direction.
  EXPECT_EQ(vec(QVJLib::getLine_CenterVectorLen(10, 20, 0, 5, 7)), (std::vector<int32_t>{10, 27, 10, 13}));
  // The polygon form must equal both steps done one after the other, including the order of the
  // corners.
  EXPECT_EQ(vec(QVJLib::getPolygon_CenterVectorLenD(10, 20, 0, 5, 7, 4)),
            vec(QVJLib::getPolygon_LineD(10, 27, 10, 13, 4)));
}

}  // namespace

namespace {

// An empty fixture that carries the element type, so that the test below runs once for each listed
// type.
template <typename T>
class QVJLibElementTypes : public testing::Test {};
using ElementTypes = testing::Types<int8_t, int16_t, int32_t, int64_t, float>;
TYPED_TEST_SUITE(QVJLibElementTypes, ElementTypes);

// One small array of pairs, {3, 1, 2, 1, 3, 1}, goes through the helpers for each type. All values
// fit into int8_t, so the same expected results hold from the narrowest type up to float.
TYPED_TEST(QVJLibElementTypes, ArrayHelpersWorkForEveryWidth) {
  using T = TypeParam;
  JArray<T> a = QVJLib::arrayadd(QVJLib::arrayadd(JArray<T>(), 3, 1), 2, 1, 3, 1);
  ASSERT_EQ(a.length(), 6);
  EXPECT_EQ(QVJLib::searchIndex2(a, 2, 1), 2);
  EXPECT_EQ(QVJLib::getCount(a, 1), 3);
  // The pairs are (3, 1), (2, 1) and (3, 1) again; dropping the repeat leaves four elements.
  EXPECT_EQ(QVJLib::eraseRepeat2(a).length(), 4);
  EXPECT_EQ(QVJLib::getManyList(a, 2).length(), 2);
  JArray<T> s = QVJLib::sortAry(a, 2, 0, false);
  EXPECT_EQ(s[0], T(2));
  EXPECT_EQ(s[2], T(3));
  // Only the 7 is added, since 3 is already there: six elements become seven.
  EXPECT_EQ(QVJLib::composeArray(a, JArray<T>::of({T(7), T(3)})).length(), 7);
  EXPECT_EQ(QVJLib::arrayresize(a, 8, T(9))[7], T(9));
  // The pattern is the pair at offset 4 of the array itself, and its first match is the equal pair
  // at 0.
  EXPECT_EQ(QVJLib::searchIndexN(a, a, 4, 2, 6), 0);
  EXPECT_FLOAT_EQ(QVJLib::getLength_f(JArray<T>::of({T(3), T(4)})), 5.0f);
  EXPECT_FLOAT_EQ(QVJLib::getAngleYX360f(JArray<T>::of({T(0), T(-2)})), 180.0f);
  EXPECT_TRUE(QVJLib::isPointInRectangle(JArray<T>::of({T(1), T(1)}), JArray<T>::of({T(0), T(0)}),
                                         JArray<T>::of({T(2), T(2)})));
  EXPECT_FLOAT_EQ(QVJLib::getCenter(JArray<T>::of({T(1), T(2)}), JArray<T>::of({T(2), T(2)}))[0], 1.5f);
}

}  // namespace
