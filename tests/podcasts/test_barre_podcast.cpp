#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "ApplicationQt.h"
#include "BarrePodcast.h"

namespace {

bool Proche(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

TEST(BarrePodcast, UnePisteFineDeuxDegradesEtUnTraitPourCurseur) {
  TBarrePodcast barre;
  barre.resize(200, 20);
  barre.setRange(0, 100);
  barre.setValue(50);
  const QImage image = barre.grab().toImage();
  const int milieu = 10;
  // Outside the 10-pixel track: nothing drawn but the thumb's line.
  EXPECT_EQ(image.pixelColor(20, 1), barre.palette().color(QPalette::Window));
  const int x = barre.PlaceCurseur();
  EXPECT_EQ(x, 99);
  // Before the thumb: olive at the start, towards yellow near it.
  EXPECT_TRUE(Proche(image.pixelColor(0, milieu), QColor(117, 117, 0)));
  EXPECT_GT(image.pixelColor(x - 3, milieu).green(), 240);
  EXPECT_EQ(image.pixelColor(x - 3, milieu).blue(), 0);
  // After it: red then orange at the end.
  EXPECT_EQ(image.pixelColor(x + 2, milieu).red(), 237);
  EXPECT_LT(image.pixelColor(x + 2, milieu).green(), 40);
  EXPECT_TRUE(Proche(image.pixelColor(199, milieu), QColor(255, 128, 0)));
  // The thumb is a line across the track.
  EXPECT_EQ(image.pixelColor(x, 3), QColor(Qt::white));
}

TEST(BarrePodcast, UnAppuiSurLaPisteMetLeCurseurAuPointAppuye) {
  TBarrePodcast barre;
  barre.resize(200, 20);
  barre.setRange(0, 3726);
  barre.setValue(0);
  barre.show();
  QSignalSpy change(&barre, &QSlider::valueChanged);
  QTest::mousePress(&barre, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
  EXPECT_EQ(barre.value(), barre.ValeurEn(150));
  EXPECT_NEAR(barre.value(), 3726 * 150 / 199, 1);
  ASSERT_EQ(change.size(), 1);
  // Held, it follows the mouse; beyond the ends it stops there.
  QTest::mouseMove(&barre, QPoint(400, 10));
  EXPECT_EQ(barre.value(), 3726);
  QTest::mouseMove(&barre, QPoint(-50, 10));
  EXPECT_EQ(barre.value(), 0);
  QTest::mouseRelease(&barre, Qt::LeftButton, Qt::NoModifier, QPoint(-50, 10));
  QTest::mouseMove(&barre, QPoint(100, 10));
  EXPECT_EQ(barre.value(), 0);
  // Another button does nothing.
  QTest::mousePress(&barre, Qt::RightButton, Qt::NoModifier, QPoint(100, 10));
  EXPECT_EQ(barre.value(), 0);
}

}  // namespace
