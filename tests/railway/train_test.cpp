// Trains and cars: the catalogue, buying into a slot, car geometry on the track, turning, taking off,
// selling, block occupancy, names and the label colours of the 2D map.
#include "railway/Train.h"

#include <gtest/gtest.h>

#include <memory>

#include "empty_map.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "ui/QVW_Text.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {

constexpr int REV = RAIL_REV;

class Trains : public EmptyMapTest {
 protected:
  void SetUp() override {
    newGame(8192, 400, false);
    Train::init();
  }
  int lay(int fy, int fx, int ty, int tx) { return mc->addRail(0, 24, 0, fy, fx, 0, ty, tx); }
  /// Wheel point k (0 front, 1 rear) of the car-th car of train ti.
  static int car(int ti, int n) {
    int c = Train::obj[ti].m_rs;
    while (n-- > 0) c = Train_rs::next(c);
    return c;
  }
};

TEST_F(Trains, CatalogueNamesPricesSpeedsAndColours) {
  struct Case {
    const char* name;
    int64_t price;
    int km;
    int32_t color;
  } cases[] = {{"超低速", 35000, 40, 0x0099AA},
               {"低速", 40000, 60, 0x0099FF},
               {"中速", 50000, 80, 0x00FFAA},
               {"高速", 70000, 120, 0x00FFFF},
               {"超高速", 200000, 240, 0x7F9955}};
  for (int t = 0; t < 5; t++) {
    EXPECT_EQ(Train::m_sSpecName[t].toUtf8(), cases[t].name);
    EXPECT_EQ(Train::getPrice(t), cases[t].price) << t;
    EXPECT_EQ(Train::m_swSpecSpeed[t] * 2, cases[t].km) << t;
    EXPECT_EQ(Train::m_BuyColor[t], cases[t].color) << t;
  }
  // Types beyond the offered five keep their formula colours: type 11 is (255, 255, 85).
  EXPECT_EQ(Train::getInitColor(11), 0xFFFF55);
}

TEST_F(Trains, BuyingRowFiveIntoSlotZeroOffTheTrack) {
  int ti = Train::add(5, 4, 8, 30);
  ASSERT_EQ(ti, 0);
  EXPECT_EQ(Train::m_n[0], 5);
  EXPECT_EQ(Train::toIndex(5), 0);
  EXPECT_EQ(Train::toIndex(0), -1);
  EXPECT_EQ(Train::obj[0].m_rc, 8);
  EXPECT_EQ(Train_rs::count(), 8);
  EXPECT_EQ(Train::m_NF[0], -3);
  EXPECT_TRUE(Train::isNonPlacement(0));
  EXPECT_TRUE(Train::isTestRun(0));
  EXPECT_EQ(Train::getName(0).toUtf8(), "超高速");
  EXPECT_EQ(Train::m_Clr[0], 0x7F9955);
  // The chain: each car links to the one in front and behind; the last car is recorded.
  int c = Train::obj[0].m_rs, prev = -1, n = 0;
  for (; c >= 0; prev = c, c = Train_rs::next(c), n++) EXPECT_EQ(Train_rs::m_ac[2 * c], prev);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(Train::m_re[0], prev);
  EXPECT_EQ(Train::getValue(0, 30), 1600000);
  // A number already bought, a bad type or car count: refused.
  EXPECT_EQ(Train::add(5, 0, 1, 30), -1);
  EXPECT_EQ(Train::add(6, 12, 1, 30), -1);
  EXPECT_EQ(Train::add(6, 0, 100, 30), -1);
  EXPECT_EQ(Train::add(6, 0, 0, 30), -1);
  // Selling frees the slot and the cars for the next purchase.
  Train::sell(0);
  EXPECT_EQ(Train::count(), 0);
  EXPECT_EQ(Train_rs::count(), 0);
  EXPECT_EQ(Train::add(7, 0, 2, 30), 0);
  EXPECT_EQ(Train::obj[0].m_rs, 0);
}

TEST_F(Trains, ValueIsStraightLineOverThirteenYears) {
  Train::add(0, 0, 1, 100);
  struct Case {
    int months;
    int64_t value;
  } cases[] = {{0, 35000}, {1, 34776}, {78, 17500}, {155, 225}, {156, 0}, {300, 0}};
  for (const Case& k : cases) EXPECT_EQ(Train::getValue(0, 100 + k.months), k.value) << k.months;
}

TEST_F(Trains, PlacingCentresTheFirstCarOnThePoint) {
  int r = lay(1000, 0, 1000, 10000);
  int ti = Train::add(0, 2, 3, 0);
  // Heading east (the segment's own vector): the reference points back from T.
  ASSERT_TRUE(Train::setRail(ti, 0, 1000, 5000, 0, 10000));
  int c0 = car(ti, 0);
  EXPECT_EQ(Train_rs::m_ari[2 * c0], r | REV);
  EXPECT_EQ(Train_rs::m_arp[2 * c0], 5000 * 72000 - 7128000);
  EXPECT_EQ(Train_rs::m_arp[2 * c0 + 1], 5000 * 72000 - 7128000 + 14256000);
  EXPECT_EQ(Train_rs::m_arp[2 * car(ti, 1)], 5000 * 72000 - 7128000 + 14400000);
  EXPECT_EQ(Train_rs::m_ax[2 * c0], 5099);
  EXPECT_EQ(Train_rs::m_ax[2 * c0 + 1], 4901);
  EXPECT_EQ(Train_rs::m_ax[2 * car(ti, 2) + 1], 4501);
  EXPECT_EQ(Train::m_NF[ti], -1);
  EXPECT_EQ(Train::m_NP[ti], 10000 * 72000);
  EXPECT_EQ(Heisoku::getTI_ri(r), ti);
  EXPECT_TRUE(Train::isArrange(ti));
  // Heading west: the forward reference.
  int tj = Train::add(1, 2, 1, 0);
  Train::setNonPlacement(ti);
  ASSERT_TRUE(Train::setRail(tj, 0, 1000, 2000, 0, -10000));
  EXPECT_EQ(Train_rs::m_ari[2 * car(tj, 0)], r);
  EXPECT_EQ(Train_rs::m_ax[2 * car(tj, 0)], 1901);
}

TEST_F(Trains, PlacingIsRefusedOffTheTrackAgainstTheTrackOrInAnOccupiedBlock) {
  lay(1000, 0, 1000, 10000);
  int a = Train::add(0, 0, 1, 0), b = Train::add(1, 0, 1, 0);
  EXPECT_FALSE(Train::setRail(a, 0, 1500, 5000, 0, 10000));  // off the track
  EXPECT_FALSE(Train::setRail(a, 0, 1000, 5000, 0, 1));      // no segment with exactly that vector
  EXPECT_FALSE(Train::setRail(a, 0, 1000, 5000, 10000, 0));
  EXPECT_TRUE(Train::isNonPlacement(a));
  ASSERT_TRUE(Train::setRail(a, 0, 1000, 5000, 0, 10000));
  EXPECT_FALSE(Train::setRail(b, 0, 1000, 8000, 0, 10000));  // the block holds train a
  EXPECT_TRUE(Train::isNonPlacement(b));
}

TEST_F(Trains, TenCarsOnAShortSegmentRunOnBeyondItsEnd) {
  int r = lay(1000, 0, 1000, 100);
  int ti = Train::add(0, 0, 10, 0);
  ASSERT_TRUE(Train::setRail(ti, 0, 1000, 50, 0, 100));
  // All wheels are on the one reference; the last car's rear wheel stands 1849 R units west of the segment's start.
  for (int k = 0; k < 10; k++) EXPECT_EQ(Train_rs::m_ari[2 * car(ti, k)], r | REV);
  EXPECT_EQ(Train_rs::m_ax[2 * car(ti, 9) + 1], 50 - 99 - 9 * 200);
  EXPECT_EQ(Train_rs::m_ay[2 * car(ti, 9) + 1], 1000);
}

TEST_F(Trains, ReversingTurnsTheChainAndTheReferences) {
  int r = lay(1000, 0, 1000, 10000);
  int ti = Train::add(0, 0, 2, 0);
  ASSERT_TRUE(Train::setRail(ti, 0, 1000, 5000, 0, 10000));
  int first = Train::obj[ti].m_rs, last = Train::m_re[ti];
  int32_t rearOfLast = Train_rs::m_arp[2 * last + 1];
  Train::m_SP[ti] = 1234;
  Train::m_ac[ti] = 2;
  ASSERT_TRUE(Train::reverse(ti, true));
  EXPECT_EQ(Train::obj[ti].m_rs, last);
  EXPECT_EQ(Train::m_re[ti], first);
  EXPECT_EQ(Train_rs::m_ac[2 * last], -1);
  EXPECT_EQ(Train_rs::m_ac[2 * last + 1], first);
  EXPECT_EQ(Train_rs::m_ari[2 * last], r);
  EXPECT_EQ(Train_rs::m_arp[2 * last], 10000 * 72000 - rearOfLast);
  EXPECT_EQ(Train::m_SP[ti], 0);
  EXPECT_EQ(Train::m_ac[ti], 0);
  // Twice turned is the placement again; a waiting train keeps its wait.
  Train::m_SP[ti] = -360;
  ASSERT_TRUE(Train::reverse(ti, false));
  EXPECT_EQ(Train::obj[ti].m_rs, first);
  EXPECT_EQ(Train_rs::m_arp[2 * first], 5000 * 72000 - 7128000);
  EXPECT_EQ(Train::m_SP[ti], -360);
}

TEST_F(Trains, ReversingALongTrainOnAShortSegmentFails) {
  lay(1000, 0, 1000, 100);
  int ti = Train::add(0, 0, 10, 0);
  ASSERT_TRUE(Train::setRail(ti, 0, 1000, 50, 0, 100));
  EXPECT_FALSE(Train::reverse(ti, true));
}

TEST_F(Trains, ReversingAHeadPastItsSegmentEndMovesEveryPointBackFirst) {
  lay(1000, 0, 1000, 10000);
  int ti = Train::add(0, 0, 1, 0);
  ASSERT_TRUE(Train::setRail(ti, 0, 1000, 50, 0, -10000));  // westward, head 49 R beyond F
  int c = Train::obj[ti].m_rs;
  ASSERT_LT(Train_rs::m_arp[2 * c], 0);
  int32_t rear = Train_rs::m_arp[2 * c + 1] - Train_rs::m_arp[2 * c];
  ASSERT_TRUE(Train::reverse(ti, false));
  EXPECT_EQ(Train_rs::m_arp[2 * c], 10000 * 72000 - rear);
  EXPECT_EQ(Train_rs::m_arp[2 * c + 1], 10000 * 72000);
}

TEST_F(Trains, TrackRemovalAndRenewalTakeTrainsOff) {
  int r0 = lay(1000, 0, 1000, 10000);
  int r1 = lay(3000, 0, 3000, 10000);
  int a = Train::add(0, 0, 1, 0), b = Train::add(1, 0, 1, 0);
  ASSERT_TRUE(Train::setRail(a, 0, 1000, 5000, 0, 10000));
  ASSERT_TRUE(Train::setRail(b, 0, 3000, 5000, 0, 10000));
  Train::setNonPlacement_Rail({r1, 0, 0, 0, 0});
  EXPECT_TRUE(Train::isArrange(a));
  EXPECT_TRUE(Train::isNonPlacement(b));
  EXPECT_EQ(Heisoku::getTI_ri(r1), -1);
  // Laying track elsewhere keeps a on its block; erasing its segment takes it off at the next renewal.
  lay(6000, 0, 6000, 500);
  EXPECT_EQ(Heisoku::getTI_ri(r0), a);
  Rail::erase(r0);
  Train::renewHeisoku();
  EXPECT_TRUE(Train::isNonPlacement(a));
}

TEST_F(Trains, NamesKeepEighteenBytesAndWholeCharacters) {
  Train::add(0, 0, 1, 0);
  struct Case {
    const char* in;
    const char* stored;
    const char* padded12;
  } cases[] = {
      {"abc", "abc", "abc         "},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKL"},
      {"一二三四五六七八九十", "一二三四五六七八九", "一二三四五六"},
      {"a一二三四五六七八九", "a一二三四五六七八", "a一二三四五 "},
  };
  for (const Case& k : cases) {
    Train::setName(0, J_String::fromUtf8(k.in));
    EXPECT_EQ(Train::getName(0).toUtf8(), k.stored) << k.in;
    EXPECT_EQ(Train::getName(0, 12).toUtf8(), k.padded12) << k.in;
    // A name shorter than 18 bytes ends with a zero byte in its own field.
    int n = Train::getName(0).byteCount();
    if (n < 18) {
      EXPECT_EQ(Train::m_sName[n], 0);
    }
  }
  EXPECT_EQ(Train::getName(5, 4).toUtf8(), " ");
}

TEST_F(Trains, LoadStopsAt255PercentAndLabelColoursRunBlueWhiteYellowRed) {
  int ti = Train::add(0, 0, 2, 0);
  EXPECT_EQ(Train::getCapacity(ti), 200);
  EXPECT_EQ(Train::addPassenger(ti, 500), 500);
  EXPECT_EQ(Train::addPassenger(ti, 100), 10);
  EXPECT_EQ(Train::getTakeRate(ti), 255);
  struct Case {
    int r, color;
  } cases[] = {{0, 0x0000FF}, {32, 0x8080FF}, {64, 0xFFFFFF}, {127, 0xFFFF03}, {128, 0xFFFE00}, {255, 0xFF0000}};
  for (const Case& k : cases) EXPECT_EQ(MainCanvas::getTrainLabelColor(k.r), k.color) << k.r;
}

TEST_F(Trains, BuyingNeedsCashPlusAssetsAndSellingReturnsEightyPercent) {
  mc->m_iBeforeYear = 1;
  mc->m_iBeforeMonth = 4;
  mc->m_la[1] = 104999;
  EXPECT_FALSE(mc->buyTrain_main(0, 2, 0));  // three cars of 35,000
  EXPECT_EQ(Train::count(), 0);
  EXPECT_EQ(mc->m_la[1], 104999);
  EXPECT_EQ(mc->m_lAssetsT, 0);
  mc->m_la[1] = 105000;
  ASSERT_TRUE(mc->buyTrain_main(0, 2, 7));
  int ti = Train::toIndex(7);
  EXPECT_EQ(mc->m_la[1], 0);
  EXPECT_EQ(mc->m_lAssetsT, 105000);
  EXPECT_EQ(Train::getGYM(ti), 15);
  // A month later: depreciation 3 × 224; the sale returns 80 % of the rest.
  mc->m_iBeforeMonth = 4;
  EXPECT_EQ(mc->depreciateTrains(), 672);
  EXPECT_EQ(mc->m_lAssetsT, 104328);
  mc->m_iBeforeMonth = 5;
  mc->sellTrain(ti);
  EXPECT_EQ(Train::count(), 0);
  EXPECT_EQ(mc->m_lAssetsT, 0);
  EXPECT_EQ(mc->m_la[1], 104328 * 8 / 10);
  EXPECT_EQ(mc->m_la[12], 104328 - 104328 * 8 / 10);
}

TEST_F(Trains, APlacedTrainIsNotSoldAndPeriodsClearTheirOwnCounter) {
  lay(1000, 0, 1000, 10000);
  int a = Train::add(0, 0, 1, 0), b = Train::add(1, 0, 1, 0);
  ASSERT_TRUE(Train::setRail(a, 0, 1000, 5000, 0, 10000));
  mc->sellTrain(a);
  EXPECT_TRUE(Train::isArrange(a));
  for (int ti : {a, b}) Train::m_IncomeD[ti] = Train::m_IncomeM[ti] = Train::m_IncomeY[ti] = -300000;
  mc->resetTrainIncome(0);
  EXPECT_EQ(Train::m_IncomeD[b], 0);
  EXPECT_EQ(Train::m_IncomeM[b], -300000);
  mc->resetTrainIncome(1);
  EXPECT_EQ(Train::m_IncomeM[a], 0);
  EXPECT_EQ(Train::m_IncomeY[a], -300000);
  mc->resetTrainIncome(2);
  EXPECT_EQ(Train::m_IncomeY[a], 0);
  EXPECT_EQ(mc->getTrainsValue(0), 70000);
}

}  // namespace

namespace {

class TrainsDrawn : public Trains {
 protected:
  /// Paints the 2D map at 768 × 432 with the view centred on (cy, cx).
  void paintAt(int cy, int cx) {
    mc->m_sba[5] = 1;
    mc->m_iWidth = 768;
    mc->m_iHeight = 432;
    mc->m_sdwa[15] = cy;
    mc->m_sdwa[16] = cx;
    mc->m_iBlockSize = 20;
    g._wm_size(432, 768);
    g.lock();
    mc->renewTrainPos2D();
    mc->putTrains2D(g, 0);
  }
  Graphics g;
};

TEST_F(TrainsDrawn, OffScreenCarsAreNotDrawnAndCannotBePicked) {
  Map::m_ms = 100;
  lay(10000, 9000, 10000, 11000);
  Train::add(0, 0, 2, 0);
  ASSERT_TRUE(Train::setRail(0, 0, 10000, 10000, 0, 2000));
  paintAt(10000, 10000);
  // The first car is centred on the view centre: its pixel holds the train's colour and picks it.
  int px = mc->getSXfromRX(10000), py = mc->getPYfromRY(10000);
  EXPECT_EQ(g.getPixel(px + 1, py + 1), 0x0099AAu);
  EXPECT_EQ(Train::searchIndex_syx(py + 1, px + 1), std::vector<int32_t>{0});
  // Looking 10 km away, nothing is drawn there and nothing can be picked.
  paintAt(10000, 110000);
  EXPECT_TRUE(Train::searchIndex_syx(py + 1, px + 1).empty());
  EXPECT_EQ(Train_rs::m_as4[8 * Train::obj[0].m_rs], -1);
}

TEST_F(TrainsDrawn, LabelsShowTheSlotOrTheLoad) {
  Train::add(5, 0, 2, 0);  // number 5 in slot 0
  int fc = 0, sc = 0;
  mc->m_sba[7] = 1;
  EXPECT_EQ(mc->getTrainLabel(0, fc, sc).toUtf8(), "01");
  EXPECT_EQ(fc, 0x000000);
  EXPECT_EQ(sc, 0xFFFFFF);
  mc->m_sba[7] = 0;
  mc->m_sba[8] = 1;
  EXPECT_EQ(mc->getTrainLabel(0, fc, sc).toUtf8(), "試");
  EXPECT_EQ(fc, 0x00FFFF);
  EXPECT_EQ(sc, 0x0000FF);
  // In service (a recorded loop), 128 people on two cars: 64 per car, white on grey.
  Train::m_DiaIdx[0] = 0;
  Train::m_aDiaLe[1] = 1000;
  Train::touchDia(0);
  Train::addPassenger(0, 128);
  EXPECT_EQ(mc->getTrainLabel(0, fc, sc).toUtf8(), "128");
  EXPECT_EQ(fc, 0xFFFFFF);
  EXPECT_EQ(sc, 0xCCCCCC);
  mc->m_sba[8] = 0;
  EXPECT_EQ(mc->getTrainLabel(0, fc, sc).byteCount(), 0);
}

}  // namespace

namespace {

TEST_F(TrainsDrawn, OverviewPixelsAndOccupiedTrackShowTheTrainsColour) {
  Map::m_ms = 100;
  Map::m_my = Map::m_mx = 256;
  int r = lay(10000, 9000, 10000, 11000);
  Train::add(0, 4, 3, 0);
  ASSERT_TRUE(Train::setRail(0, 0, 10000, 10000, 0, 2000));
  EXPECT_EQ(mc->getBlockTrainColor(Rail::getHS(r)), 0x7F9955);
  Train::setNonPlacement(0);
  EXPECT_EQ(mc->getBlockTrainColor(Rail::getHS(r)), -1);
  ASSERT_TRUE(Train::setRail(0, 0, 10000, 10000, 0, 2000));
  // The overview: one pixel per car, at the cell of its front wheel point, with train colouring on.
  mc->m_iWidth = 768;
  mc->m_iHeight = 432;
  g._wm_size(432, 768);
  g.lock();
  mc->m_sba[12] = 1;
  mc->putTrains2D(g, -1);
  const int ox = 768 / 2 - 256 / 2, oyBottom = 432 / 2 - 256 / 2 + 255;
  EXPECT_EQ(g.getPixel(ox + 100, oyBottom - 100), 0x7F9955u);  // first car: front wheel at x 10099
  EXPECT_EQ(g.getPixel(ox + 98, oyBottom - 100), 0x7F9955u);   // second car: front wheel at x 9899
  EXPECT_EQ(g.getPixel(ox + 101, oyBottom - 100), 0u);
}

TEST_F(Trains, PlacingWhereNothingCanStandBooksNothing) {
  lay(1000, 0, 1000, 10000);
  Train::add(0, 0, 1, 0);
  mc->m_la[1] = 10000;
  mc->m_sdwa[12] = 0, mc->m_sdwa[13] = 1000, mc->m_sdwa[14] = 5000;
  mc->m_iArrowY = 10000, mc->m_iArrowX = 0;  // no segment runs north there
  EXPECT_FALSE(mc->placeTrain(0));
  EXPECT_EQ(mc->m_la[1], 10000);
  mc->m_iArrowY = 0, mc->m_iArrowX = 10000;
  EXPECT_TRUE(mc->placeTrain(0));
  EXPECT_EQ(mc->m_la[1], 9500);
  mc->removeTrainFromRail(0);
  EXPECT_EQ(mc->m_la[1], 9000);
  mc->removeTrainFromRail(0);  // already off: nothing more
  EXPECT_EQ(mc->m_la[1], 9000);
}

}  // namespace

namespace {

TEST_F(Trains, PurchaseWindowGreysTheArrowsAtTheLimits) {
  mc->setScreen();
  const int n = mc->m_iWndBuyTrainPrm;
  auto fc = [n](int i) { return QVW_Text::m_iaFC[QVWnd::getText(n, i)] & 0xFFFFFF; };
  auto text = [n](int i) { return QVW_Text::m_sa[QVWnd::getText(n, i)].toUtf8(); };
  struct Case {
    int com;
    int32_t color;
    int carsLeft, carsRight, redLeft, redRight, blueLeft, blueRight;
    const char* cars;
    const char* red;
  } cases[] = {
      {0, 0x00FF55, 0x666666, 0xFFFFFF, 0x666666, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, " 1", "00"},
      {98, 0xFF99FF, 0xFFFFFF, 0x666666, 0xFFFFFF, 0x666666, 0xFFFFFF, 0x666666, "99", "FF"},
  };
  for (const Case& k : cases) {
    mc->m_iBuyTrainS = 0;
    mc->m_iBuyTrainC = 4;
    mc->m_iBuyTrainCom = k.com;
    Train::m_BuyColor[4] = k.color;
    mc->putBuyTrainPrm();
    EXPECT_EQ(text(7), k.cars);
    EXPECT_EQ(text(8), k.red);
    EXPECT_EQ(fc(12), k.carsLeft) << k.com;
    EXPECT_EQ(fc(13), k.carsRight) << k.com;
    EXPECT_EQ(fc(14), k.redLeft) << k.com;
    EXPECT_EQ(fc(15), k.redRight) << k.com;
    EXPECT_EQ(fc(18), k.blueLeft) << k.com;
    EXPECT_EQ(fc(19), k.blueRight) << k.com;
    // The cost in the chosen colour, underlined.
    EXPECT_EQ(QVW_Text::m_iaFC[QVWnd::getText(n, 11)], k.color | 0x2000000);
  }
  EXPECT_EQ(text(11), "   19,800,000");
}

}  // namespace
