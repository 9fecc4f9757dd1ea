// Where a balloon goes, its outline and its appearing steps: pure arithmetic.
#include <gtest/gtest.h>

#include "AnimationBulle.h"
#include "PlacementBulle.h"

namespace {

const QRect kEcran(0, 0, 800, 600);

TEST(PlacementBulle, LesEspacesSeComptentDepuisLesBordsDuControle) {
  // Control 40 x 20 at (100, 200): centre (120, 210), half sizes 20 and 10.
  const TEspacesBulle e = EspacesAutour(kEcran, QRect(100, 200, 40, 20));
  EXPECT_EQ(e.Gauche, 120 - 20 + ArrowOffset - 10);
  EXPECT_EQ(e.Dessus, 210 - 10 - ArrowHeight - 10);
  EXPECT_EQ(e.Droite, 800 - 120 - 20 + ArrowOffset - 10);
  EXPECT_EQ(e.Dessous, 600 - 210 - 10 - ArrowHeight - 10);
  // The same control on a second screen to the right: the same room.
  const TEspacesBulle d = EspacesAutour(kEcran.translated(1920, 0), QRect(2020, 200, 40, 20));
  EXPECT_EQ(d.Gauche, e.Gauche);
  EXPECT_EQ(d.Droite, e.Droite);
  // A point has no half sizes.
  const TEspacesBulle p = EspacesAutour(kEcran, QRect(300, 100, 0, 0));
  EXPECT_EQ(p.Gauche, 310);
  EXPECT_EQ(p.Dessous, 470);
}

TEST(PlacementBulle, LePlusGrandQuartGagneEtLesEgalitesSuiventLOrdre) {
  EXPECT_EQ(PlusGrandQuart({100, 50, 300, 60}).Position, BelowRight);
  EXPECT_EQ(PlusGrandQuart({100, 50, 300, 60}).Taille, QSize(300, 60));
  EXPECT_EQ(PlusGrandQuart({300, 50, 100, 60}).Position, BelowLeft);
  EXPECT_EQ(PlusGrandQuart({100, 60, 300, 20}).Position, AboveRight);
  // All four equal: left-above; then left-below before right-above.
  EXPECT_EQ(PlusGrandQuart({100, 100, 100, 100}).Position, AboveLeft);
  EXPECT_EQ(PlusGrandQuart({100, 50, 100, 100}).Position, BelowLeft);
  // An anchor off the screen: no negative room.
  const TQuartBulle q = PlusGrandQuart({-90, -130, -5, -40});
  EXPECT_GE(q.Taille.width(), 0);
  EXPECT_GE(q.Taille.height(), 0);
}

TEST(PlacementBulle, LaPositionDemandeeEstEssayeeEnPremierPuisLesSuivantes) {
  // A point in the middle: every position fits, the asked one is taken.
  const TEspacesBulle milieu = EspacesAutour(kEcran, QRect(400, 300, 0, 0));
  for (int demandee = 0; demandee < 4; ++demandee) {
    EXPECT_EQ(ChoisirPosition(milieu, QSize(200, 80), demandee), demandee);
  }
  EXPECT_EQ(ChoisirPosition(milieu, QSize(200, 80), 5), AboveRight);
  EXPECT_EQ(ChoisirPosition(milieu, QSize(200, 80), -1), BelowRight);
  // Only above-right fits: from 3 the order is 3, 0, 1.
  EXPECT_EQ(ChoisirPosition({50, 300, 500, 40}, QSize(200, 80), 3), AboveRight);
  // Nothing fits: the largest quarter.
  EXPECT_EQ(ChoisirPosition({50, 60, 500, 70}, QSize(900, 900), 0), BelowRight);
}

// A control 40 x 20 in each corner of the screen, a panel 200 x 80.
struct CasCoin {
  const char* nom;
  QRect controle;
  int demandee;
  TALHintBalloonArrowPosition attendue;
  QPoint coin;  // the control's corner the arrow touches
};

class CoinsEcran : public ::testing::TestWithParam<CasCoin> {};

TEST_P(CoinsEcran, LaBulleResteDansLEcranEtSaFlecheToucheLeControle) {
  const CasCoin& c = GetParam();
  const QSize panneau(200, 80);
  const TEspacesBulle e = EspacesAutour(kEcran, c.controle);
  const TALHintBalloonArrowPosition position = ChoisirPosition(e, panneau, c.demandee);
  ASSERT_EQ(position, c.attendue);
  const TPlacementBulle p = PlacerBulle(c.controle, position, panneau);
  EXPECT_TRUE(kEcran.contains(p.Fenetre)) << c.nom;
  EXPECT_EQ(p.Ancre, c.coin);
  EXPECT_EQ(p.Fenetre.topLeft() + p.PointeFleche, c.coin);
  // The arrow on the side that faces the control, near the control's side.
  const bool dessus = position == AboveLeft || position == AboveRight;
  const bool aGauche = position == AboveLeft || position == BelowLeft;
  EXPECT_EQ(p.PointeFleche.y(), dessus ? p.Fenetre.height() : 2);
  EXPECT_EQ(p.PointeFleche.x(), aGauche ? p.Fenetre.width() - ArrowOffset : ArrowOffset);
  // The panel lies on the other side of the arrow.
  EXPECT_EQ(p.Panneau.size(), panneau);
  EXPECT_EQ(p.Panneau.top(), dessus ? 0 : ArrowHeight + 2);
  EXPECT_EQ(p.Fenetre.width(), panneau.width() + 1);
  EXPECT_EQ(p.Fenetre.height(), panneau.height() + ArrowHeight + (dessus ? -1 : 3));
}

INSTANTIATE_TEST_SUITE_P(QuatreCoins, CoinsEcran,
                         ::testing::Values(CasCoin{"haut gauche", QRect(5, 5, 40, 20), 0, BelowRight, QPoint(45, 25)},
                                           CasCoin{"haut droite", QRect(755, 5, 40, 20), 0, BelowLeft, QPoint(755, 25)},
                                           CasCoin{"bas gauche", QRect(5, 575, 40, 20), 0, AboveRight, QPoint(45, 575)},
                                           CasCoin{"bas droite", QRect(755, 575, 40, 20), 3, AboveLeft,
                                                   QPoint(755, 575)}),
                         [](const auto& info) {
                           std::string nom = info.param.nom;
                           for (char& c : nom) {
                             if (c == ' ') c = '_';
                           }
                           return nom;
                         });

TEST(PlacementBulle, UnPetitPanneauGardeLaPlaceDeLaFleche) {
  const TPlacementBulle p = PlacerBulle(QRect(300, 300, 0, 0), BelowRight, QSize(5, 3));
  EXPECT_EQ(p.Fenetre.width(), ArrowOffset + ArrowWidth + 1);
  EXPECT_EQ(p.Fenetre.height(), ArrowHeight + 2 + 3 + 1);
  EXPECT_EQ(p.Fenetre.topLeft() + p.PointeFleche, QPoint(300, 300));
}

TEST(FormeBulle, LeRectangleArrondiPerdSesCoins) {
  const QRegion r = RectangleArrondi(QRect(0, 0, 20, 10), DiametreCoin);
  EXPECT_EQ(r.boundingRect(), QRect(0, 0, 20, 10));
  for (QPoint hors :
       {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(19, 0), QPoint(19, 9), QPoint(0, 9), QPoint(18, 9)}) {
    EXPECT_FALSE(r.contains(hors)) << hors.x() << "," << hors.y();
  }
  for (QPoint dans : {QPoint(2, 0), QPoint(1, 1), QPoint(0, 2), QPoint(17, 9), QPoint(10, 5), QPoint(19, 7)}) {
    EXPECT_TRUE(r.contains(dans)) << dans.x() << "," << dans.y();
  }
  EXPECT_TRUE(RectangleArrondi(QRect(0, 0, 0, 5), DiametreCoin).isEmpty());
  EXPECT_EQ(RectangleArrondi(QRect(0, 0, 3, 2), DiametreCoin).boundingRect().height(), 2);
}

TEST(FormeBulle, LaFlecheEstDuCoteDeLAncre) {
  const QSize t(101, 61);
  const int l = t.width();
  const int h = t.height();
  for (int p = 0; p < 4; ++p) {
    const auto position = static_cast<TALHintBalloonArrowPosition>(p);
    const QRegion forme = FormeBulle(t, position);
    const bool dessus = position == AboveLeft || position == AboveRight;
    const bool aGauche = position == AboveLeft || position == BelowLeft;
    // The apex is not a pixel: the shape starts on row 3 under a top arrow.
    EXPECT_EQ(forme.boundingRect(), QRect(0, dessus ? 0 : 3, l, dessus ? h : h - 3)) << p;
    const int xFleche = aGauche ? l - ArrowOffset : ArrowOffset;
    // The row nearest the tip holds one pixel, against the tip.
    const int rangPointe = dessus ? h - 1 : 3;
    EXPECT_EQ(forme & QRect(0, rangPointe, l, 1), QRegion(aGauche ? xFleche - 1 : xFleche, rangPointe, 1, 1)) << p;
    // Further from the tip the arrow widens, away from its vertical edge only.
    const int rang = dessus ? h - 5 : 7;
    const QRect rangee = (forme & QRect(0, rang, l, 1)).boundingRect();
    EXPECT_EQ(rangee.width(), 5) << p;
    EXPECT_EQ(aGauche ? rangee.right() : rangee.left(), aGauche ? xFleche - 1 : xFleche) << p;
    // The body fills the other side, corners rounded.
    const int rangCorps = dessus ? 10 : h - 10;
    EXPECT_EQ((forme & QRect(0, rangCorps, l, 1)).boundingRect(), QRect(0, rangCorps, l, 1)) << p;
    EXPECT_FALSE(forme.contains(dessus ? QPoint(0, 0) : QPoint(0, h - 1))) << p;
  }
}

TEST(FormeBulle, LeContourEstLaLigneJusteALInterieur) {
  const QRegion carre(QRect(0, 0, 10, 10));
  const QRegion contour = ContourInterieur(carre);
  int pixels = 0;
  for (const QRect& r : contour) pixels += r.width() * r.height();
  EXPECT_EQ(pixels, 36);
  EXPECT_FALSE(contour.contains(QPoint(5, 5)));
  EXPECT_TRUE(contour.contains(QPoint(0, 5)));
  EXPECT_TRUE(contour.contains(QPoint(9, 9)));
  // The panel's outline leaves that line free.
  const QRegion panneau = FormePanneau(QSize(50, 30), 1);
  EXPECT_EQ(panneau.boundingRect(), QRect(1, 1, 48, 28));
}

// Each animation: where it starts, half way, and that it ends at rest.
struct CasAnimation {
  TALHintBalloonAnimationType type;
  QRect visibleDebut;
  QPoint decalageDebut;
  QRect visibleMilieu;
  QPoint decalageMilieu;
  double opaciteDebut;
};

class Animations : public ::testing::TestWithParam<CasAnimation> {};

TEST_P(Animations, ChaqueAnimationPartDUnCoteEtFinitAuRepos) {
  const CasAnimation& c = GetParam();
  const QSize t(100, 60);
  const TEtapeAnimation debut = EtapeAnimation(c.type, t, 0.0);
  EXPECT_EQ(debut.Visible, c.visibleDebut);
  EXPECT_EQ(debut.Decalage, c.decalageDebut);
  EXPECT_DOUBLE_EQ(debut.Opacite, c.opaciteDebut);
  const TEtapeAnimation milieu = EtapeAnimation(c.type, t, 0.5);
  EXPECT_EQ(milieu.Visible, c.visibleMilieu);
  EXPECT_EQ(milieu.Decalage, c.decalageMilieu);
  for (double fin : {1.0, 7.0}) {
    const TEtapeAnimation e = EtapeAnimation(c.type, t, fin);
    EXPECT_EQ(e.Visible, QRect(0, 0, 100, 60));
    EXPECT_EQ(e.Decalage, QPoint(0, 0));
    EXPECT_DOUBLE_EQ(e.Opacite, 1.0);
  }
}

const QRect kTout(0, 0, 100, 60);
INSTANTIATE_TEST_SUITE_P(
    Types, Animations,
    ::testing::Values(CasAnimation{batNone, kTout, {}, kTout, {}, 1.0},
                      CasAnimation{batBlend, kTout, {}, kTout, {}, 0.0},
                      CasAnimation{batCenter, QRect(49, 29, 1, 1), {}, QRect(25, 15, 50, 30), {}, 1.0},
                      CasAnimation{batSlideLeftToRight, kTout, QPoint(-99, 0), kTout, QPoint(-50, 0), 1.0},
                      CasAnimation{batSlideRightToLeft, kTout, QPoint(99, 0), kTout, QPoint(50, 0), 1.0},
                      CasAnimation{batSlideTopToBottom, kTout, QPoint(0, -59), kTout, QPoint(0, -30), 1.0},
                      CasAnimation{batSlideBottomToTop, kTout, QPoint(0, 59), kTout, QPoint(0, 30), 1.0},
                      CasAnimation{batWipeLeftToRight, QRect(0, 0, 1, 60), {}, QRect(0, 0, 50, 60), {}, 1.0},
                      CasAnimation{batWipeRightToLeft, QRect(99, 0, 1, 60), {}, QRect(50, 0, 50, 60), {}, 1.0},
                      CasAnimation{batWipeTopToBottom, QRect(0, 0, 100, 1), {}, QRect(0, 0, 100, 30), {}, 1.0},
                      CasAnimation{batWipeBottomToTop, QRect(0, 59, 100, 1), {}, QRect(0, 30, 100, 30), {}, 1.0}));

TEST(AnimationBulle, UneAvanceInvalideMetLaBulleAuRepos) {
  const TEtapeAnimation e = EtapeAnimation(batWipeLeftToRight, QSize(100, 60), std::nan(""));
  EXPECT_EQ(e.Visible, QRect(0, 0, 100, 60));
  EXPECT_TRUE(EtapeAnimation(batCenter, QSize(0, 0), 0.3).Visible.isEmpty());
}

}  // namespace
