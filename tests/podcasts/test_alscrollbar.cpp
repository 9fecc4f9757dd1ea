/*
 * Checks a vertical TALScrollBar of 16 by 80 pixels: where its areas lie, how it answers the
 * mouse, and which values its setters refuse or clamp. A shared fixture sizes and colours the bar,
 * and its spies record OnScroll and OnChange. Steps from a held button come from the timer named
 * Repetition, so those tests must let the event loop run before they read the position. Most
 * expected numbers come from one layout: two 18-pixel buttons leave a 44-pixel track, in which the
 * 15-pixel scroller can travel 29.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ALScrollBar.h"
#include "ApplicationQt.h"
#include "AttenteEssai.h"

namespace {

// Start and length of an area along a vertical bar.
std::pair<int, int> Le(const TALScrollBar& b, TALScrollbarArea zone) {
  const QRect r = b.Zone(zone);
  return {r.top(), r.height()};
}

class BarreVerticale : public ::testing::Test {
 protected:
  void SetUp() override {
    barre_.setKind(Qt::Vertical);
    barre_.resize(16, 80);
    barre_.BarColor = QColor(0, 255, 0);
    barre_.Color = QColor(196, 24, 0);
    barre_.BorderColor = QColor(128, 0, 0);
  }
  QTimer* Repetition() const { return barre_.findChild<QTimer*>(QStringLiteral("Repetition")); }
  // Looks for one pixel of exactly BarColor in a rendering of the bar. This works because SetUp
  // gives BarColor a pure green that differs from the other two colours it sets.
  bool GrilleDessinee() {
    const QImage image = barre_.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == barre_.BarColor) return true;
    return false;
  }

  TALScrollBar barre_;
  // The spies are initialised from barre_, so they must stay declared after it. They also record
  // what the test's own setup emits, hence the clear() calls in some tests.
  QSignalSpy scroll_{&barre_, &TALScrollBar::OnScroll};
  QSignalSpy change_{&barre_, &TALScrollBar::OnChange};
};

TEST_F(BarreVerticale, SeizeSurQuatreVingtAvecLesValeursParDefaut) {
  EXPECT_EQ(barre_.LongueurBouton(), 18);
  EXPECT_EQ(Le(barre_, saBtnArrowDown), std::make_pair(0, 18));
  EXPECT_EQ(Le(barre_, saBtnArrowUp), std::make_pair(62, 18));
  EXPECT_TRUE(barre_.ScrollerVisible());
  EXPECT_EQ(Le(barre_, saScroller), std::make_pair(18, 15));  // right under the top button
  EXPECT_EQ(Le(barre_, saTrackDown).second + 15 + Le(barre_, saTrackUp).second, 44);
  barre_.setPosition(barre_.Max());
  EXPECT_EQ(Le(barre_, saScroller), std::make_pair(47, 15));  // right above the bottom button
  barre_.setPosition(50);
  EXPECT_EQ(Le(barre_, saScroller).first, 18 + 14);  // Round(29 * 0.5) = 14, halves to even
  // A 16 x 18 button: the arrow has a 7-pixel base and a height of 4, apex up.
  const QRect haut = barre_.Fleche(saBtnArrowDown).boundingRect();
  EXPECT_EQ(haut.size(), QSize(7, 4));
  // QRect rounds its centre down, so this 16 x 16 square has its centre at (7, 8).
  EXPECT_EQ(haut.center(), QRect(0, 1, 16, 16).center());
  EXPECT_EQ(barre_.Fleche(saBtnArrowDown).point(0).y(), haut.top());
  EXPECT_EQ(barre_.Fleche(saBtnArrowUp).boundingRect().size(), QSize(7, 4));
  EXPECT_EQ(barre_.Fleche(saBtnArrowUp).point(2).y(), barre_.Fleche(saBtnArrowUp).boundingRect().bottom());
  EXPECT_TRUE(GrilleDessinee());
}

TEST_F(BarreVerticale, PlusCourteQueDeuxBoutonsElleNAPlusDePiste) {
  // Half of 30 is 15, so the buttons shrink from 18 to 15 and together fill the whole bar.
  barre_.resize(16, 30);
  EXPECT_EQ(barre_.LongueurBouton(), 15);
  EXPECT_EQ(Le(barre_, saBtnArrowUp), std::make_pair(15, 15));
  EXPECT_FALSE(barre_.ScrollerVisible());
  EXPECT_EQ(Le(barre_, saScroller).second, 0);
  EXPECT_EQ(Le(barre_, saTrackDown).second + Le(barre_, saTrackUp).second, 0);
  // A track no longer than the scroller does not show it either.
  barre_.resize(16, 51);
  // At 51 the track is 51 - 36 = 15, exactly the scroller's length; at 52 it is 16, and that one
  // spare pixel is enough.
  EXPECT_FALSE(barre_.ScrollerVisible());
  barre_.resize(16, 52);
  EXPECT_TRUE(barre_.ScrollerVisible());
}

TEST_F(BarreVerticale, TenirLeBoutonDeFinAvanceToutesLesCinquanteMillisecondes) {
  barre_.setMax(10);
  barre_.show();
  ASSERT_EQ(Repetition()->interval(), 50);
  QTest::mousePress(&barre_, Qt::LeftButton, Qt::NoModifier, QPoint(8, 70));
  EXPECT_TRUE(barre_.MouseIsDown());
  EXPECT_EQ(barre_.MouseDownAt(), saBtnArrowUp);
  EXPECT_TRUE(Repetition()->isActive());
  EXPECT_EQ(barre_.Position(), 0);  // nothing at the press itself
  AMP_ATTENDRE_EGAL(barre_.Position(), 10, 5000);
  // More than two timer periods with the button still down: the position must not pass Max, and
  // the signal counts below show that no extra step is announced.
  QTest::qWait(120);
  EXPECT_EQ(barre_.Position(), 10);  // held at Max
  QList<int> pas;
  for (const QList<QVariant>& s : scroll_) pas << s.at(1).toInt();
  EXPECT_EQ(pas, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(scroll_.at(0).at(0).toInt(), TALScrollBar::kDefilementPosition);
  EXPECT_EQ(change_.size(), 10);
  QTest::mouseRelease(&barre_, Qt::LeftButton, Qt::NoModifier, QPoint(8, 70));
  EXPECT_FALSE(Repetition()->isActive());
  EXPECT_EQ(barre_.MouseDownAt(), saNone);
}

TEST_F(BarreVerticale, TenirLaPisteSArreteQuandLeCurseurAtteintLePointeur) {
  barre_.setMax(100);
  barre_.setLargeChange(10);
  barre_.show();
  const QPoint point(8, 45);
  ASSERT_TRUE(barre_.Zone(saTrackUp).contains(point));
  QTest::mousePress(&barre_, Qt::LeftButton, Qt::NoModifier, point);
  // The scroller starts at 18 to 32 and moves in steps of 10. At 40 it covers 30 to 44, just short
  // of the pointer; at 50 it covers 32 to 46, which contains 45, so the timer stops there.
  AMP_ATTENDRE_VRAI(!Repetition()->isActive(), 5000);
  EXPECT_TRUE(barre_.Zone(saScroller).contains(point));
  EXPECT_EQ(barre_.Position() % 10, 0);
  EXPECT_GT(barre_.Position(), 0);
  EXPECT_LT(barre_.Position(), 100);
  QTest::mouseRelease(&barre_, Qt::LeftButton, Qt::NoModifier, point);
}

TEST_F(BarreVerticale, GlisserLeCurseurAuDelaDesBoutsSeBorne) {
  barre_.setMax(200);
  barre_.show();
  const QPoint prise = barre_.Zone(saScroller).center();
  QTest::mousePress(&barre_, Qt::LeftButton, Qt::NoModifier, prise);
  EXPECT_EQ(barre_.MouseDownAt(), saScroller);
  EXPECT_FALSE(Repetition()->isActive());
  // To the end of the track: Max; beyond both ends: clamped.
  QTest::mouseMove(&barre_, prise + QPoint(0, 29));
  EXPECT_EQ(barre_.Position(), 200);
  QTest::mouseMove(&barre_, prise + QPoint(0, 300));
  EXPECT_EQ(barre_.Position(), 200);
  QTest::mouseMove(&barre_, prise + QPoint(0, -300));
  EXPECT_EQ(barre_.Position(), 0);
  // Measured from the original grab point, not from the previous mouse position: the overshoot to
  // -300 leaves no offset behind.
  QTest::mouseMove(&barre_, prise + QPoint(0, 10));
  EXPECT_EQ(barre_.Position(), 69);  // Round(200 * 10 / 29)
  QTest::mouseRelease(&barre_, Qt::LeftButton, Qt::NoModifier, prise);
  QTest::mouseMove(&barre_, prise + QPoint(0, 20));
  EXPECT_EQ(barre_.Position(), 69);  // released: no more dragging
}

TEST_F(BarreVerticale, DesactiverRevientAuMinimumEtCacheLaGrille) {
  barre_.setMin(5);
  barre_.setPosition(60);
  // Drops the signal of the move to 60, so that the one counted below comes from disabling.
  scroll_.clear();
  barre_.setEnabled(false);
  EXPECT_EQ(barre_.Position(), 5);
  ASSERT_EQ(scroll_.size(), 1);
  EXPECT_EQ(scroll_.at(0).at(1).toInt(), 5);
  // A disabled bar ignores new positions, and enabling it again restores neither this 30 nor the
  // earlier 60.
  barre_.setPosition(30);
  EXPECT_EQ(barre_.Position(), 5);
  EXPECT_FALSE(GrilleDessinee());
  barre_.setEnabled(true);
  EXPECT_EQ(barre_.Position(), 5);
  EXPECT_TRUE(GrilleDessinee());
}

TEST_F(BarreVerticale, UnMaximumSousLaPositionLaRameneAvecLui) {
  barre_.setPosition(80);
  scroll_.clear();
  barre_.setMax(50);
  EXPECT_EQ(barre_.Position(), 50);
  EXPECT_EQ(scroll_.size(), 1);
  // The position equals the new Max, so the scroller touches the bottom button: 80 - 18 - 15 = 47.
  EXPECT_EQ(Le(barre_, saScroller).first, 47);
  barre_.setMax(0);
  EXPECT_EQ(barre_.Position(), 0);
  EXPECT_EQ(Le(barre_, saScroller).first, 18);  // Max 0: at the start
  // Refused: negative, or below Min; Min above Max.
  barre_.setMax(-3);
  EXPECT_EQ(barre_.Max(), 0);
  // Max goes up first, because a Min of 10 would be refused while Max is still 0. With the range
  // at 10 to 20, a Max of 5 and a Min of 30 both leave it unchanged.
  barre_.setMax(20);
  barre_.setMin(10);
  barre_.setMax(5);
  EXPECT_EQ(barre_.Max(), 20);
  barre_.setMin(30);
  EXPECT_EQ(barre_.Min(), 10);
  // The steps: LargeChange at least SmallChange, SmallChange below LargeChange.
  barre_.setLargeChange(200);
  barre_.setSmallChange(40);
  EXPECT_EQ(barre_.LargeChange(), 200);
  EXPECT_EQ(barre_.SmallChange(), 40);
  // Refused because 200 equals LargeChange and must be below it. The next two calls fail as well,
  // since 39 and 0 are under the SmallChange of 40.
  barre_.setSmallChange(200);
  barre_.setLargeChange(39);
  barre_.setLargeChange(0);
  EXPECT_EQ(barre_.SmallChange(), 40);
  EXPECT_EQ(barre_.LargeChange(), 200);
  // ButtonWidth: at most half the length; ScrollerWidth at least 3.
  barre_.setButtonWidth(100);
  EXPECT_EQ(barre_.ButtonWidth(), 40);
  barre_.setScrollerWidth(1);
  EXPECT_EQ(barre_.ScrollerWidth(), 3);
}

}  // namespace
