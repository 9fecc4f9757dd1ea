/*
 * Checks the pure calculations behind the window: font height, volume slider, screen area,
 * placement, outline, night hours and command line. The cases pass plain numbers, rectangles and
 * strings and compare the results, so they need no window and share no state. The volume case
 * feeds the output of one function into the next, from slider limits to position and back to
 * volume.
 */
#include <gtest/gtest.h>

#include "Geometrie.h"

using namespace Geometrie;

TEST(Geometrie, HauteurPoliceArrondiA96Points) {
  // Pixels are points * 96 / 72, rounded and negated: 10 points give 13.33, so -13, and 11 give
  // 14.67, so -15.
  const std::pair<int, int> cas[] = {{7, -9}, {9, -12}, {10, -13}, {11, -15}, {12, -16}, {24, -32}};
  for (auto [points, pixels] : cas) EXPECT_EQ(HauteurPolice(points), pixels) << points;
}

TEST(Geometrie, BoutonDeVolumeEtPositionsExtremes) {
  // The skin's bar: Left 270, Width 104.
  const int vmin = VolumeMin(270), vmax = VolumeMax(270, 104);
  EXPECT_EQ(vmin, 266);
  EXPECT_EQ(vmax, 359);
  EXPECT_EQ(PositionVolume(vmin, vmax, 0), 266);
  EXPECT_EQ(PositionVolume(vmin, vmax, 50), 312);  // 46.5 rounds to even
  EXPECT_EQ(PositionVolume(vmin, vmax, 100), 359);
  EXPECT_EQ(VolumeDepuisPosition(vmin, vmin, vmax), 0);
  EXPECT_EQ(VolumeDepuisPosition(vmax, vmin, vmax), 100);
  // Positions beyond the ends of the bar are clamped to 0 and 100.
  EXPECT_EQ(VolumeDepuisPosition(vmin - 50, vmin, vmax), 0);
  EXPECT_EQ(VolumeDepuisPosition(vmax + 50, vmin, vmax), 100);
  // The way back loses a step: (312 - 266) / 93 is 49.46 percent, hence 49 although 50 gave this
  // position.
  EXPECT_EQ(VolumeDepuisPosition(312, vmin, vmax), 49);
  // 101 volumes share 94 pixel positions, so the round trip can only be held to within 1.
  for (int v = 0; v <= 100; ++v)
    EXPECT_NEAR(VolumeDepuisPosition(PositionVolume(vmin, vmax, v), vmin, vmax), v, 1) << v;
}

TEST(Geometrie, ZoneEcranReunitLesZonesDeTravailEtGardeLOrigine) {
  EXPECT_EQ(ZoneEcran({QRect(0, 0, 1920, 1050)}), QRect(0, 0, 1920, 1050));
  // A second monitor on the left, taller.
  EXPECT_EQ(ZoneEcran({QRect(0, 0, 1920, 1050), QRect(-1280, -100, 1280, 1024)}),
            QRect(QPoint(-1280, -100), QPoint(1919, 1049)));
  // A monitor away from the origin: the origin stays inside.
  EXPECT_EQ(ZoneEcran({QRect(100, 200, 800, 600)}), QRect(QPoint(0, 0), QPoint(899, 799)));
}

TEST(Geometrie, PlacementGardeLaFenetreSurLEcran) {
  const QRect zone(QPoint(-1280, 0), QPoint(1919, 1049));
  // QRect's right edge is inclusive, hence the + 1: a window 420 wide at x = 1500 covers pixels
  // 1500 to 1919.
  EXPECT_EQ(PlacerDansZone({100000, 20}, 420, 190, zone), QPoint(1919 - 420 + 1, 20));
  EXPECT_EQ(PlacerDansZone({-5000, -40}, 420, 190, zone), QPoint(-1280, 0));
  EXPECT_EQ(PlacerDansZone({300, 2000}, 420, 328, zone), QPoint(300, 1049 - 328 + 1));
  EXPECT_EQ(PlacerDansZone({300, 400}, 420, 190, zone), QPoint(300, 400));
  EXPECT_EQ(PositionCentree(QRect(0, 0, 1920, 1050), 420, 190), QPoint(750, 430));
}

TEST(Geometrie, ContourArrondiSaufLeCoinDeLaFermeture) {
  const QRegion r = ContourFenetre(420, 190);
  EXPECT_EQ(r.boundingRect(), QRect(0, 0, 420, 190));
  // Rounded corners: the corner pixels are cut, the edges' middles kept.
  EXPECT_FALSE(r.contains(QPoint(0, 0)));
  EXPECT_FALSE(r.contains(QPoint(0, 189)));
  EXPECT_FALSE(r.contains(QPoint(419, 189)));
  EXPECT_FALSE(r.contains(QPoint(1, 1)));
  EXPECT_TRUE(r.contains(QPoint(3, 3)));
  EXPECT_TRUE(r.contains(QPoint(8, 0)));
  EXPECT_TRUE(r.contains(QPoint(0, 8)));
  EXPECT_TRUE(r.contains(QPoint(210, 189)));
  EXPECT_TRUE(r.contains(QPoint(5, 5)));
  // The top-right corner, under the close button, stays square.
  EXPECT_TRUE(r.contains(QRect(384, 0, 36, 17)));
  // QRegion::contains is true for a rectangle that merely overlaps, so this pixel is what pins the
  // corner as square.
  EXPECT_TRUE(r.contains(QPoint(419, 0)));
  // The panel open: the bottom corners move down with it.
  const QRegion ouverte = ContourFenetre(420, 328);
  EXPECT_FALSE(ouverte.contains(QPoint(419, 327)));
  // This pixel was next to the cut corner at height 190; here it is plain right edge.
  EXPECT_TRUE(ouverte.contains(QPoint(419, 189)));
  EXPECT_TRUE(ContourFenetre(0, 0).isEmpty());
}

TEST(Geometrie, NuitDe23hA6h) {
  // Minutes since midnight, start included and end excluded: 5:59 is still night, 6:00 is not.
  const std::pair<int, bool> cas[] = {{23 * 60, true}, {5 * 60 + 59, true},   {0, true},
                                      {6 * 60, false}, {22 * 60 + 59, false}, {12 * 60, false}};
  for (auto [minute, nuit] : cas) EXPECT_EQ(EstNuit(minute, DebutNuit, FinNuit), nuit) << minute;
  // A span that does not cross midnight, and bounds given past a day.
  EXPECT_TRUE(EstNuit(90, 60, 120));
  EXPECT_FALSE(EstNuit(120, 60, 120));
  // Bounds wrap modulo 1440, so 1500 and 1560 act as 60 and 120.
  EXPECT_TRUE(EstNuit(90, 60 + 1440, 120 + 1440));
}

TEST(Geometrie, LigneDeCommande) {
  // The switch counts only as the sole argument, in either case.
  const std::pair<QStringList, bool> demarrage[] = {{{"/P"}, true}, {{"/p"}, true}, {{"/P", "x"}, false},
                                                    {{}, false},    {{"P"}, false}, {{"/Px"}, false}};
  for (const auto& [args, attendu] : demarrage)
    EXPECT_EQ(LanceParDemarrage(args), attendu) << args.join(' ').toStdString();
  // The first argument alone decides, and anything but /1 to /4 gives 0.
  const std::pair<QStringList, int> saisons[] = {{{"/1"}, 1}, {{"/4"}, 4},      {{"/3", "/1"}, 3}, {{"/5"}, 0},
                                                 {{"/0"}, 0}, {{"x", "/2"}, 0}, {{}, 0},           {{"/P"}, 0}};
  for (const auto& [args, attendu] : saisons)
    EXPECT_EQ(SaisonLigneCommande(args), attendu) << args.join(' ').toStdString();
}
