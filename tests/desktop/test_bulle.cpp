// The balloon's windows, offscreen: where they open, what they hold, how
// they go.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ALHintBalloon.h"
#include "ApplicationQt.h"
#include "BullesEssai.h"
#include "ParametresBulle.h"

namespace {

const QString kTexte = QStringLiteral("Décoche cette case en cas de micro-coupures.");

// Waits for the balloon to be destroyed (its deferred release done).
bool Detruite(const QPointer<TALHintBalloon>& bulle, int ms = 10000) {
  return QTest::qWaitFor([&] { return bulle.isNull(); }, ms);
}

class Bulle : public ::testing::Test {
 protected:
  void SetUp() override {
    ecran_ = QGuiApplication::primaryScreen()->geometry();
    controle_ = std::make_unique<QWidget>();
    controle_->setWindowFlag(Qt::FramelessWindowHint);
    controle_->resize(40, 20);
  }
  void TearDown() override { EXPECT_TRUE(amp::test::LibererLesBulles()); }

  // A control of 40 x 20 at that place, shown.
  QWidget* ControleEn(QPoint place) {
    controle_->move(place);
    controle_->show();
    return controle_.get();
  }

  QRect ecran_;
  std::unique_ptr<QWidget> controle_;
  TALHintBalloonControl composant_;
};

struct CasCoin {
  const char* nom;
  int x;  // 0 left, 1 right
  int y;  // 0 top, 1 bottom
  int demandee;
  TALHintBalloonArrowPosition attendue;
};

class BulleAuxCoins : public Bulle, public ::testing::WithParamInterface<CasCoin> {};

TEST_P(BulleAuxCoins, LaBulleOuvreVersLeMilieuEtResteDansLEcran) {
  const CasCoin& c = GetParam();
  const QPoint place(c.x ? ecran_.right() - 45 : ecran_.left() + 5, c.y ? ecran_.bottom() - 25 : ecran_.top() + 5);
  QWidget* controle = ControleEn(place);
  TALHintBalloon* bulle =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 10, 10, controle, c.demandee);
  ASSERT_NE(bulle, nullptr);
  EXPECT_EQ(composant_.DernierBalloon.data(), bulle);
  EXPECT_TRUE(bulle->isVisible());
  EXPECT_TRUE(bulle->Apparue());
  EXPECT_EQ(bulle->Placement().Position, c.attendue) << c.nom;
  EXPECT_TRUE(ecran_.contains(bulle->geometry())) << c.nom;
  // The arrow's tip on the control's corner that faces the balloon.
  const QRect r(place, QSize(40, 20));
  const bool aGauche = c.attendue == AboveLeft || c.attendue == BelowLeft;
  const bool dessus = c.attendue == AboveLeft || c.attendue == AboveRight;
  const QPoint coin(aGauche ? r.left() : r.left() + 40, dessus ? r.top() : r.top() + 20);
  EXPECT_EQ(bulle->geometry().topLeft() + bulle->Placement().PointeFleche, coin);
  // The arrow's side of the window: the shape reaches the tip's row there only.
  const int rangPointe = dessus ? bulle->height() - 3 : 4;
  const QRect rang = (bulle->mask() & QRect(0, rangPointe, bulle->width(), 1)).boundingRect();
  EXPECT_LE(std::abs(rang.center().x() - bulle->Placement().PointeFleche.x()), 2) << c.nom;
  EXPECT_EQ(bulle->mask(), bulle->Forme());
  // Content: icon, bold title, the text on one line at the best width.
  auto* titre = bulle->findChild<QLabel*>(QStringLiteral("Titre"));
  auto* texte = bulle->findChild<QLabel*>(QStringLiteral("Texte"));
  ASSERT_NE(titre, nullptr);
  ASSERT_NE(texte, nullptr);
  EXPECT_NE(bulle->findChild<QLabel*>(QStringLiteral("Icone")), nullptr);
  EXPECT_TRUE(titre->font().bold());
  // "Tahoma" 8 points, drawn with the bundled DejaVu Sans.
  EXPECT_EQ(QFontInfo(texte->font()).family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(texte->font().pixelSize(), 11);
  EXPECT_FALSE(bulle->PopBalloon({}, 0, 0, nullptr, 0, 0, batNone, 0));
  EXPECT_EQ(titre->text(), QStringLiteral("Information"));
  EXPECT_EQ(texte->text(), kTexte);
  EXPECT_EQ(texte->width(), 380);
  EXPECT_EQ(bulle->MainPanel->width(), 400);
  EXPECT_EQ(bulle->findChild<QScrollArea*>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(QuatreCoins, BulleAuxCoins,
                         ::testing::Values(CasCoin{"HautGauche", 0, 0, 0, BelowRight},
                                           CasCoin{"HautDroite", 1, 0, 0, BelowLeft},
                                           CasCoin{"BasGauche", 0, 1, 2, AboveRight},
                                           CasCoin{"BasDroite", 1, 1, 3, AboveLeft}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Bulle, UnTexteTropLongPrendLaPlusGrandePlaceEtDefile) {
  // A point a third of the way in: the largest quarter is below right.
  const QPoint point(ecran_.left() + ecran_.width() / 3, ecran_.top() + ecran_.height() / 3);
  const TQuartBulle quart = PlusGrandQuart(EspacesAutour(ecran_, QRect(point, QSize(0, 0))));
  ASSERT_EQ(quart.Position, BelowRight);
  QString longTexte;
  for (int i = 0; i < 400; ++i) longTexte += QStringLiteral("Mémoire tampon initialisée à 2,5 s. ");
  TALHintBalloon* bulle =
      composant_.PopTextBalloon(3, QStringLiteral("Information"), longTexte, 400, point.x(), point.y(), nullptr, 0);
  ASSERT_NE(bulle, nullptr);
  EXPECT_EQ(bulle->Placement().Position, BelowRight);
  EXPECT_EQ(bulle->MainPanel->size(), quart.Taille);
  EXPECT_TRUE(ecran_.contains(bulle->geometry()));
  EXPECT_EQ(bulle->geometry().topLeft() + bulle->Placement().PointeFleche, point);
  auto* boite = bulle->findChild<QScrollArea*>(QStringLiteral("Defilement"));
  ASSERT_NE(boite, nullptr);
  EXPECT_EQ(boite->geometry(), QRect(QPoint(0, 0), quart.Taille));
  auto* texte = bulle->findChild<QLabel*>(QStringLiteral("Texte"));
  ASSERT_NE(texte, nullptr);
  EXPECT_TRUE(boite->widget()->isAncestorOf(texte));
  EXPECT_TRUE(boite->widget()->isAncestorOf(bulle->findChild<QLabel*>(QStringLiteral("Titre"))));
  // The whole text can be scrolled to, and its last line is inside the content.
  QCoreApplication::processEvents();
  EXPECT_GT(boite->verticalScrollBar()->maximum(), 0);
  EXPECT_GE(boite->widget()->height(), texte->geometry().bottom());
  const QFontMetrics fm(texte->font());
  EXPECT_GE(texte->height(),
            fm.boundingRect(QRect(0, 0, texte->width(), 1 << 24), Qt::TextWordWrap, longTexte).height());
  // A press on the scroll bar scrolls and keeps the balloon.
  QPointer<TALHintBalloon> garde = bulle;
  QScrollBar* barre = boite->verticalScrollBar();
  ASSERT_TRUE(barre->isVisible());
  QTest::mouseClick(barre, Qt::LeftButton, {}, QPoint(barre->width() / 2, barre->height() - 30));
  EXPECT_GT(barre->value(), 0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(garde.isNull());
}

TEST_F(Bulle, SansDureeLaBulleAttendLeClicEtAvecUneDureeElleSEnVaSeule) {
  // The lasting one does not take the focus (this platform activates every
  // window it shows, which would release a balloon that does).
  composant_.Duration = 0;
  composant_.PrendreLeFocus = false;
  QPointer<TALHintBalloon> durable =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 200, 200, nullptr, 2);
  ASSERT_FALSE(durable.isNull());
  composant_.Duration = 40;
  composant_.PrendreLeFocus = true;
  QPointer<TALHintBalloon> breve =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 600, 400, nullptr, 0);
  ASSERT_FALSE(breve.isNull());
  QSignalSpy liberee(breve.data(), &TALHintBalloon::Liberee);
  ASSERT_TRUE(Detruite(breve));
  EXPECT_EQ(liberee.count(), 1);
  // The other one outlived it, and goes only when clicked.
  ASSERT_FALSE(durable.isNull());
  EXPECT_TRUE(durable->isVisible());
  QTest::mouseClick(durable->MainPanel, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_TRUE(Detruite(durable));
}

TEST_F(Bulle, UnClicSurLaBulleLaFermeOuQuIlTombe) {
  // On the text, on the panel's margin, on the arrow.
  for (int cible = 0; cible < 3; ++cible) {
    QPointer<TALHintBalloon> bulle =
        composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 300, 300, nullptr, 3);
    ASSERT_FALSE(bulle.isNull());
    QSignalSpy liberee(bulle.data(), &TALHintBalloon::Liberee);
    if (cible == 0) {
      QTest::mouseClick(bulle->findChild<QLabel*>(QStringLiteral("Texte")), Qt::LeftButton, {}, QPoint(5, 5));
    } else if (cible == 1) {
      QTest::mouseClick(bulle->MainPanel, Qt::LeftButton, {}, QPoint(3, bulle->MainPanel->height() - 4));
    } else {
      QTest::mouseClick(bulle.data(), Qt::LeftButton, {}, bulle->Placement().PointeFleche + QPoint(2, 6));
    }
    EXPECT_EQ(liberee.count(), 1) << cible;
    EXPECT_FALSE(bulle->isVisible()) << cible;
    EXPECT_TRUE(Detruite(bulle)) << cible;
  }
}

TEST_F(Bulle, UneAutreFenetreActiveeOuCliqueeLaFerme) {
  QWidget fenetre;
  fenetre.setGeometry(50, 50, 200, 100);
  fenetre.show();
  fenetre.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));

  // Activation goes to the balloon; giving it back to the window releases the balloon.
  QPointer<TALHintBalloon> bulle =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 400, 300, nullptr, 0);
  ASSERT_FALSE(bulle.isNull());
  EXPECT_EQ(bulle->HookedForm.data(), &fenetre);
  ASSERT_TRUE(QTest::qWaitForWindowActive(bulle.data()));
  fenetre.activateWindow();
  EXPECT_TRUE(Detruite(bulle));

  // A press in the program's window releases it too, and not the press that was going on.
  bulle = composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 400, 300, nullptr, 0);
  ASSERT_FALSE(bulle.isNull());
  QCoreApplication::processEvents();
  ASSERT_FALSE(bulle.isNull());
  QTest::mouseClick(&fenetre, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(Detruite(bulle));
  // Clicked, the balloon hands the activation back to the window it came over.
  bulle = composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 400, 300, nullptr, 0);
  ASSERT_TRUE(QTest::qWaitForWindowActive(bulle.data()));
  QTest::mouseClick(bulle->MainPanel, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_TRUE(Detruite(bulle));
  EXPECT_TRUE(QTest::qWaitForWindowActive(&fenetre));
  // A balloon over another one hands the activation back to the window under both.
  bulle = composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 400, 300, nullptr, 0);
  ASSERT_TRUE(QTest::qWaitForWindowActive(bulle.data()));
  QPointer<TALHintBalloon> dessus =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 200, 200, nullptr, 0);
  ASSERT_FALSE(dessus.isNull());
  EXPECT_EQ(dessus->HookedForm.data(), &fenetre);
  EXPECT_TRUE(Detruite(bulle));
  ASSERT_TRUE(QTest::qWaitForWindowActive(dessus.data()));
  dessus->Liberer();
  EXPECT_TRUE(Detruite(dessus));
  EXPECT_TRUE(QTest::qWaitForWindowActive(&fenetre));
}

TEST_F(Bulle, SansIconeNiTitreLeTexteCommenceEnHaut) {
  // Kind 3 and an empty title; kind 1 and 2 have their icons.
  TALHintBalloon* bulle = composant_.PopTextBalloon(3, QString(), kTexte, 400, 300, 300, nullptr, 0);
  ASSERT_NE(bulle, nullptr);
  EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Icone")), nullptr);
  EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Titre")), nullptr);
  EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Texte"))->geometry().topLeft(), QPoint(10, 10));
  bulle = composant_.PopTextBalloon(3, QStringLiteral("Titre"), kTexte, 400, 300, 300, nullptr, 0);
  EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Titre"))->geometry().topLeft(), QPoint(10, 12));
  for (quint8 kind : {1, 2}) {
    bulle = composant_.PopTextBalloon(kind, QString(), kTexte, 400, 300, 300, nullptr, 0);
    ASSERT_NE(bulle, nullptr);
    auto* icone = bulle->findChild<QLabel*>(QStringLiteral("Icone"));
    ASSERT_NE(icone, nullptr) << int(kind);
    EXPECT_EQ(icone->geometry(), QRect(10, 10, 32, 32));
    EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Texte"))->geometry().topLeft(), QPoint(10, 50));
  }
}

TEST_F(Bulle, LesTextesSontMontresTelsQuels) {
  const QString texte = QStringLiteral("<b>gras</b> && fin\rligne deux");
  TALHintBalloon* bulle = composant_.PopTextBalloon(0, QStringLiteral("A && B"), texte, 400, 300, 300, nullptr, 0);
  ASSERT_NE(bulle, nullptr);
  auto* etiquette = bulle->findChild<QLabel*>(QStringLiteral("Texte"));
  EXPECT_EQ(etiquette->textFormat(), Qt::PlainText);
  EXPECT_EQ(etiquette->text(), QStringLiteral("<b>gras</b> & fin\nligne deux"));
  EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Titre"))->text(), QStringLiteral("A & B"));
}

TEST_F(Bulle, DesParametresSansTailleNeMontrentRien) {
  for (const char* params : {"'Text=a';'MainPanelBestWidth=abc'", "'Text=a'", "'MainPanelBestWidth=400"}) {
    QPointer<TALHintBalloon> bulle = new TALHintBalloon;
    bulle->Params = QString::fromLatin1(params);
    const bool montree =
        bulle->PopBalloon([](TALHintBalloon& b) { b.BuildTextPanel(); }, 300, 300, nullptr, 0, 0, batNone, 0);
    EXPECT_FALSE(montree) << params;
    EXPECT_FALSE(bulle->isVisible());
    EXPECT_TRUE(Detruite(bulle));
  }
}

TEST_F(Bulle, LeContourEstNoirEtLeFondJauneClair) {
  TALHintBalloon* bulle = composant_.PopTextBalloon(3, QString(), kTexte, 400, 300, 300, nullptr, 3);
  ASSERT_NE(bulle, nullptr);
  const QImage image = bulle->grab().toImage();
  // Pixels of the outline's straight edges; inside the panel, the balloon's colour.
  const int milieu = bulle->width() / 2;
  EXPECT_EQ(image.pixelColor(milieu, bulle->height() - 1), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(0, bulle->height() / 2 + 10), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(ArrowOffset, 4), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(5, ArrowHeight + 5), QColor(255, 255, 225));
  EXPECT_EQ(image.pixelColor(ArrowOffset + 1, ArrowHeight + 1), QColor(255, 255, 225));
}

// Animations, with the desktop said to allow them.
class BulleAnimee : public Bulle, public ::testing::WithParamInterface<TALHintBalloonAnimationType> {};

TEST_P(BulleAnimee, LAnimationFinitSurLaBulleEntiere) {
  composant_.AnimationPossible = [] { return true; };
  composant_.AnimationType = GetParam();
  composant_.AnimationSpeed = 150;
  TALHintBalloon* bulle =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 300, 300, nullptr, 3);
  ASSERT_NE(bulle, nullptr);
  EXPECT_FALSE(bulle->Apparue());
  // It starts from a part of the balloon, or transparent.
  if (GetParam() == batBlend) {
    EXPECT_LT(bulle->windowOpacity(), 1.0);
  } else {
    // Hidden while nothing of it shows yet (the empty rows above a top arrow).
    EXPECT_TRUE(!bulle->isVisible() || bulle->mask() != bulle->Forme());
    EXPECT_FALSE(bulle->mask().isEmpty());
  }
  QSignalSpy affichee(bulle, &TALHintBalloon::Affichee);
  ASSERT_TRUE(affichee.wait(10000));
  EXPECT_TRUE(bulle->Apparue());
  EXPECT_EQ(bulle->mask(), bulle->Forme());
  EXPECT_EQ(bulle->MainPanel->pos(), bulle->Placement().Panneau.topLeft());
  EXPECT_DOUBLE_EQ(bulle->windowOpacity(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Types, BulleAnimee,
                         ::testing::Values(batBlend, batCenter, batSlideLeftToRight, batSlideBottomToTop,
                                           batWipeRightToLeft, batWipeTopToBottom));

TEST_F(Bulle, SansAnimationPossibleLaBulleVientDUnCoup) {
  composant_.AnimationType = batSlideTopToBottom;
  composant_.AnimationSpeed = 300;
  for (bool reponse : {false, true}) {
    if (reponse) composant_.AnimationType = batNone;
    composant_.AnimationPossible = [reponse] { return reponse; };
    TALHintBalloon* bulle =
        composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 300, 300, nullptr, 3);
    ASSERT_NE(bulle, nullptr);
    EXPECT_TRUE(bulle->Apparue());
    EXPECT_EQ(bulle->mask(), bulle->Forme());
  }
}

TEST_F(Bulle, UneDureeCommenceApresLAnimation) {
  composant_.AnimationPossible = [] { return true; };
  composant_.AnimationType = batWipeLeftToRight;
  composant_.AnimationSpeed = 100;
  composant_.Duration = 20;
  QPointer<TALHintBalloon> bulle =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 300, 300, nullptr, 3);
  ASSERT_FALSE(bulle.isNull());
  QSignalSpy affichee(bulle.data(), &TALHintBalloon::Affichee);
  QSignalSpy liberee(bulle.data(), &TALHintBalloon::Liberee);
  ASSERT_TRUE(Detruite(bulle));
  // Released by its timer, which only runs once it appeared whole.
  EXPECT_EQ(affichee.count(), 1);
  EXPECT_EQ(liberee.count(), 1);
}

}  // namespace
