#include <gtest/gtest.h>

#include <cmath>

#include "Glisse.h"

namespace {

const QRect kZone(0, 0, 1000, 700);  // last pixels 999 and 699
const QSize kFenetre(420, 190);

TEST(Glisse, LaFenetreTireeResteDansLaZoneAUnPixelPresADroiteEtEnBas) {
  const QPoint clic(500, 300);
  const QPoint place(300, 200);
  struct Cas {
    QPoint curseur;
    QPoint attendue;
  };
  const Cas cas[] = {{{510, 320}, {310, 220}},
                     {{-900, -900}, {0, 0}},
                     {{5000, 5000}, {1000 - 420 + 1, 700 - 190 + 1}},
                     {{500, 300}, {300, 200}}};
  for (const Cas& c : cas) {
    EXPECT_EQ(Glisse::PositionTiree(c.curseur, clic, place, kFenetre, kZone), c.attendue);
  }
  // A zone that does not start at the origin (a monitor on the left).
  EXPECT_EQ(Glisse::PositionTiree({-5000, 10}, clic, place, kFenetre, QRect(-1280, 0, 2280, 700)), QPoint(-1280, 0));
}

TEST(Glisse, LeLancerPrendLeCheminDepuisLEchantillonSurQuarante) {
  const Glisse::TGlissement g = Glisse::Lancer({200, 100}, {80, 140});
  EXPECT_FLOAT_EQ(g.vx, 3.0f);
  EXPECT_FLOAT_EQ(g.vy, -1.0f);
  EXPECT_FLOAT_EQ(g.px, 200.0f);
  EXPECT_FALSE(Glisse::Arrete(g));
  // A slow drag: squared speed under 0.005.
  EXPECT_TRUE(Glisse::Arrete(Glisse::Lancer({200, 100}, {198, 100})));
  EXPECT_FALSE(Glisse::Arrete(Glisse::Lancer({200, 100}, {197, 100})));
}

TEST(Glisse, ChaquePasPerdSeptMilliemesEtRebonditSurLesBords) {
  struct Cas {
    Glisse::TGlissement depart;
    QPoint attendue;
    float vx, vy;
  };
  const Cas cas[] = {
      // In the open: friction only.
      {{100, 100, 10, -4}, {110, 96}, 9.93f, -3.972f},
      // Past the left edge: mirrored inside, the speed turned back.
      {{3, 50, -10, 0}, {7, 50}, 9.93f, 0},
      // Past the top edge.
      {{50, 2, 0, -5}, {50, 3}, 0, 4.965f},
      // Past the right edge (580 is the last place without bouncing, 581
      // allowed).
      {{578, 50, 5, 0}, {577, 50}, -4.965f, 0},
      {{576, 50, 5, 0}, {581, 50}, 4.965f, 0},
      // Past the bottom edge.
      {{50, 505, 0, 10}, {50, 505}, 0, -9.93f},
  };
  for (const Cas& c : cas) {
    Glisse::TGlissement g = c.depart;
    const QPoint place = Glisse::Pas(g, kFenetre, kZone);
    EXPECT_EQ(place, c.attendue) << c.depart.px << "," << c.depart.py;
    EXPECT_NEAR(g.vx, c.vx, 1e-3);
    EXPECT_NEAR(g.vy, c.vy, 1e-3);
  }
}

TEST(Glisse, UnLancerFinitParSArreterDansLaZone) {
  Glisse::TGlissement g = Glisse::Lancer({300, 300}, {-100, 0});  // 10 and 7.5 pixels a tick
  int pas = 0;
  while (!Glisse::Arrete(g) && pas < 100000) {
    const QPoint p = Glisse::Pas(g, kFenetre, kZone);
    ASSERT_GE(p.x(), 0);
    ASSERT_LE(p.x(), 1000 - 420 + 1);
    ASSERT_GE(p.y(), 0);
    ASSERT_LE(p.y(), 700 - 190 + 1);
    ++pas;
  }
  // 12.5 pixels a tick fall under sqrt(0.005) after ln(0.0707 / 12.5) /
  // ln(0.993) ticks.
  EXPECT_NEAR(pas, std::log(std::sqrt(0.005) / 12.5) / std::log(0.993), 3);
}

}  // namespace
