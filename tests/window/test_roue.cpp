/*
 * Checks the rules of a wheel whose quarter turns go with changes of page. Appuyer answers a press
 * with a decision: the target page, the direction and the turn to make. Tick then plays that turn
 * step by step on a state holding the angle and position, until it returns false. TournerBitmap,
 * tested last, draws a picture turned by an angle in degrees.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

#include "Roue.h"

using Roue::Bouton;

TEST(Roue, CycleDesPages) {
  struct Cas {
    int page;
    Bouton bouton;
    int x;
    int cible;
    int sens;
  };
  // Left goes from 1 to 2 and from 4 back to 1, not to 0; right goes from 2 to 1 and from 1 to 4.
  // The middle button opens page 1 from 0 and closes page 3 to 0. With x at -2 the target is page
  // 2, from 0 as from 3.
  const Cas cas[] = {
      {0, Bouton::Gauche, 10, 1, -1}, {0, Bouton::Droit, 10, 1, 1},   {0, Bouton::Milieu, 10, 1, -1},
      {1, Bouton::Gauche, 10, 2, -1}, {3, Bouton::Gauche, 10, 4, -1}, {4, Bouton::Gauche, 10, 1, -1},
      {1, Bouton::Droit, 10, 4, 1},   {2, Bouton::Droit, 10, 1, 1},   {3, Bouton::Milieu, 10, 0, 0},
      {0, Bouton::Gauche, -2, 2, -1}, {3, Bouton::Gauche, -2, 2, -1},
  };
  for (const Cas& c : cas) {
    const Roue::Decision d = Roue::Appuyer(c.page, c.bouton, c.x, 0, false, false);
    EXPECT_FALSE(d.ignoree);
    EXPECT_EQ(d.cible, c.cible) << "page " << c.page << " bouton " << int(c.bouton);
    EXPECT_EQ(d.sens, c.sens) << "page " << c.page << " bouton " << int(c.bouton);
  }
  // The cursor follows the window only for a mouse press.
  EXPECT_TRUE(Roue::Appuyer(0, Bouton::Gauche, 0, 0, false, false).suivreSouris);
  EXPECT_FALSE(Roue::Appuyer(0, Bouton::Gauche, -1, 0, false, false).suivreSouris);
}

TEST(Roue, AppuisRefusesPendantUnTourOuUnChangement) {
  EXPECT_TRUE(Roue::Appuyer(1, Bouton::Gauche, 5, 1, true, false).ignoree);
  EXPECT_TRUE(Roue::Appuyer(1, Bouton::Gauche, 5, 1, false, true).ignoree);
  EXPECT_TRUE(Roue::Appuyer(1, Bouton::Autre, 5, 1, false, false).ignoree);
}

namespace {
// Runs a decided turn to its end; returns the total angle turned.
double Tourner(Roue::Etat& e, const Roue::Decision& d) {
  e.tag = d.tag;
  e.tour = d.tour;
  double total = 0;
  int ticks = 0;
  for (;;) {
    const double avant = e.angle;
    const bool encore = Roue::Tick(e);
    double pas = e.angle - avant;
    // The angle is kept within one turn, so a step may cross the wrap. A change from -350 to 0
    // reads as 350 and is brought back to -10.
    if (pas > 180) pas -= 360;
    if (pas < -180) pas += 360;
    total += pas;
    ++ticks;
    EXPECT_LT(std::abs(e.angle), 360.0);
    if (!encore) break;
    if (ticks > 10) {
      ADD_FAILURE() << "the turn does not end";
      break;
    }
  }
  return total;
}
}  // namespace

TEST(Roue, FermerRameneLaRoueAuReposDepuisChaqueOrientation) {
  for (int depart = 0; depart < 4; ++depart) {
    Roue::Etat e;
    int page = 0;
    // Forward presses turn a quarter clockwise each.
    for (int k = 0; k < depart + 4; ++k) {
      const Roue::Decision d = Roue::Appuyer(page, Bouton::Gauche, 5, e.position, false, false);
      EXPECT_DOUBLE_EQ(Tourner(e, d), -90.0);
      page = d.cible;
    }
    // Four presses make a full round, so only the extra ones count: five presses give position 5
    // mod 4 = 1.
    ASSERT_EQ(e.position, depart % 4);
    const Roue::Decision fermer = Roue::Appuyer(page, Bouton::Milieu, 5, e.position, false, false);
    EXPECT_EQ(fermer.cible, 0);
    const double tourne = Tourner(e, fermer);
    // Closing takes the shorter way: from three quarters round, one more quarter rather than three
    // back.
    EXPECT_LE(std::abs(tourne), 180.0) << depart;
    EXPECT_EQ(e.position, 0) << depart;
    EXPECT_NEAR(std::remainder(e.angle, 360.0), 0.0, 1e-9) << depart;
  }
}

TEST(Roue, PrecedentTourneDansLAutreSens) {
  Roue::Etat e;
  const Roue::Decision d = Roue::Appuyer(1, Bouton::Droit, 5, 0, false, false);
  EXPECT_DOUBLE_EQ(Tourner(e, d), 90.0);
  // Positions count clockwise quarters, so one quarter back from 0 is 3.
  EXPECT_EQ(e.position, 3);
}

namespace {
QImage ImageAuHasard(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  auto* hasard = QRandomGenerator::global();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | (hasard->generate() & 0xFFFFFFu));
  return image;
}
}  // namespace

TEST(Roue, TournerAZeroRendLaMemeImage) {
  // Even sizes such as the gear's, odd sizes, and whole turns.
  for (QSize taille : {QSize(56, 54), QSize(55, 53), QSize(8, 8), QSize(1, 1)}) {
    const QImage image = ImageAuHasard(taille.width(), taille.height());
    EXPECT_EQ(Roue::TournerBitmap(image, 0xFFFFFFFF, 0), image) << taille.width() << "x" << taille.height();
    EXPECT_EQ(Roue::TournerBitmap(image, 0xFFFFFFFF, 360), image);
    EXPECT_EQ(Roue::TournerBitmap(image, 0xFFFFFFFF, -720), image);
  }
}

TEST(Roue, QuartsDeTourExacts) {
  for (int n : {6, 5}) {
    // A square keeps the whole source in the frame, and sizes 6 and 5 put the centre between
    // pixels and on one. With n = 6, gauche(0, 0) comes from s(5, 0): the top right corner moves
    // to the top left.
    const QImage s = ImageAuHasard(n, n);
    const QImage gauche = Roue::TournerBitmap(s, 0xFFFFFFFF, 90);
    const QImage droite = Roue::TournerBitmap(s, 0xFFFFFFFF, -90);
    const QImage demi = Roue::TournerBitmap(s, 0xFFFFFFFF, 180);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Counter-clockwise for a positive angle.
        ASSERT_EQ(gauche.pixel(x, y), s.pixel(n - 1 - y, x)) << n << " " << x << "," << y;
        ASSERT_EQ(droite.pixel(x, y), s.pixel(y, n - 1 - x)) << n << " " << x << "," << y;
        ASSERT_EQ(demi.pixel(x, y), s.pixel(n - 1 - x, n - 1 - y)) << n << " " << x << "," << y;
      }
  }
}

TEST(Roue, LesCoinsHorsDeLaSourcePrennentLeFond) {
  // A wide picture turned a quarter: columns beyond its height come from
  // nowhere and get the background; every other pixel comes from the source.
  const QImage s = ImageAuHasard(10, 4);
  const QRgb fond = 0xFF123456;
  const QImage r = Roue::TournerBitmap(s, fond, 90);
  ASSERT_EQ(r.size(), s.size());
  int fonds = 0;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x)
      if (r.pixel(x, y) == fond) ++fonds;
  // The turned picture is 4 wide and covers 4 of the 10 columns, leaving 6 columns of 4 rows, or
  // 24 pixels. A source pixel that happens to have the background's colour can only raise the
  // count.
  EXPECT_GE(fonds, 4 * 6);
  EXPECT_LT(fonds, 40);
}
