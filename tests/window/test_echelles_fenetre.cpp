// The window on a screen of the pixel ratio QT_SCALE_FACTOR gives (the
// program is registered once per ratio: 1, 1.25, 1.5, 2 and 3). Its layout,
// its outline and its hit tests stay in logical pixels; every picture,
// cursor and icon it draws is made for the screen's pixels.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include "ApplicationQt.h"

#include <cmath>

#include "CaseACocher.h"
#include "FenetreEssai.h"
#include "Geometrie.h"
#include "ImageReactive.h"
#include "ListePodcasts.h"
#include "Panneau.h"
#include "PiconeBarreTache.h"
#include "Ressources.h"

namespace {

qreal RatioDemande() {
  bool ok = false;
  const double ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  return ok ? ratio : 1;
}

QSize AuRatio(QSize logique, qreal ratio) {
  return {qRound(logique.width() * ratio), qRound(logique.height() * ratio)};
}

// Mean difference per channel between two pictures of one size.
double Ecart(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double somme = 0;
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      somme += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  }
  return somme / (3.0 * x.width() * x.height());
}

class FenetreAuRatio : public ::testing::Test {
 protected:
  void SetUp() override {
    ratio_ = RatioDemande();
    // Without the ratio on the screen every check below would hold at 1.
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), ratio_);
    essai_.Creer("http://127.0.0.1:9");
  }
  TFicheAmpliphonie& Fenetre() { return *essai_.Fenetre; }

  // A picture drawn for the screen: its ratio at least the screen's, its
  // pixels as many as the control's logical size times that ratio.
  void VerifierImage(const QPixmap& image, QSize logique, const QString& nom) {
    ASSERT_FALSE(image.isNull()) << qPrintable(nom);
    EXPECT_GE(image.devicePixelRatio(), ratio_) << qPrintable(nom);
    EXPECT_EQ(image.size(), AuRatio(logique, ratio_)) << qPrintable(nom);
    EXPECT_EQ(image.deviceIndependentSize().toSize(), logique) << qPrintable(nom);
  }

  amp::test::FenetreEssai essai_;
  qreal ratio_ = 1;
};

TEST_F(FenetreAuRatio, LaFenetreGardeSaTailleEtSonContourLogiques) {
  Fenetre().show();
  EXPECT_EQ(Fenetre().size(), QSize(420, 190));
  EXPECT_EQ(Fenetre().mask(), Geometrie::ContourFenetre(420, 190));
  auto* fond = essai_.C<QLabel>("ImageFond");
  ASSERT_NE(fond, nullptr);
  EXPECT_EQ(fond->geometry(), QRect(0, 0, 420, 328));
  // The seasonal overlays sit against the right edge at their logical size.
  for (const char* nom : {"ImageSaisonAutomne", "ImageSaisonHiver"}) {
    auto* calque = essai_.C<QLabel>(nom);
    ASSERT_NE(calque, nullptr) << nom;
    EXPECT_EQ(calque->geometry().right(), 419) << nom;
  }
  EXPECT_EQ(essai_.C<QLabel>("ImageBarreVolume")->geometry(), QRect(270, 23, 104, 11));
  EXPECT_EQ(essai_.C<TImageReactive>("ImageFermer")->geometry(), QRect(384, 0, 35, 15));
  EXPECT_EQ(essai_.C<TImageReactive>("ImageRoue")->geometry(), QRect(355, 130, 56, 54));
}

TEST_F(FenetreAuRatio, ChaqueImageDeLaPeauEstDessineeAuRatioDeLEcran) {
  int images = 0;
  for (auto* b : Fenetre().findChildren<TImageReactive*>()) {
    const QString nom = b->objectName();
    VerifierImage(b->Picture(), b->size(), nom);
    // The hover picture, decoded when first needed, is made for the screen too.
    if (!b->ImageSurvol().isNull()) VerifierImage(b->ImageSurvol(), b->size(), nom + QStringLiteral(" (hover)"));
    if (!b->ImageDesactive().isNull())
      VerifierImage(b->ImageDesactive(), b->size(), nom + QStringLiteral(" (disabled)"));
    ++images;
  }
  for (auto* l : Fenetre().findChildren<QLabel*>()) {
    if (!l->property("Image").toBool() || l->pixmap().isNull()) continue;
    VerifierImage(l->pixmap(), l->size(), l->objectName());
    ++images;
  }
  EXPECT_GE(images, 20);
}

TEST_F(FenetreAuRatio, LaRoueTourneeGardeSesBordsEtSaTaille) {
  auto* roue = essai_.C<TImageReactive>("ImageRoue");
  ASSERT_NE(roue, nullptr);
  for (double angle : {0.0, 22.5, 45.0, 90.0}) {
    const auto& [normale, survol] = Fenetre().Panneau().ImagesRoue(angle);
    for (const QPixmap* image : {&normale, &survol}) {
      VerifierImage(*image, QSize(56, 54), QStringLiteral("gear at %1").arg(angle));
      const QImage pixels = image->toImage().convertToFormat(QImage::Format_ARGB32);
      // The white around the gear is gone, the gear's middle is opaque.
      EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0) << angle;
      EXPECT_EQ(qAlpha(pixels.pixel(0, pixels.height() - 1)), 0) << angle;
      EXPECT_EQ(qAlpha(pixels.pixel(pixels.width() / 2, pixels.height() / 2)), 255) << angle;
    }
  }
}

TEST_F(FenetreAuRatio, LesCurseursSontDessinesAuRatioPointChaudEnHautAGauche) {
  for (const QWidget* w :
       {static_cast<const QWidget*>(&Fenetre()), static_cast<const QWidget*>(essai_.C<QLabel>("ImageBarreVolume"))}) {
    ASSERT_NE(w, nullptr);
    const QCursor curseur = w->cursor();
    EXPECT_EQ(curseur.shape(), Qt::BitmapCursor) << qPrintable(w->objectName());
    EXPECT_EQ(curseur.hotSpot(), QPoint(0, 0)) << qPrintable(w->objectName());
    VerifierImage(curseur.pixmap(), QSize(32, 32), w->objectName());
  }
}

TEST_F(FenetreAuRatio, LesMenusEtLaZoneDeNotificationOntDesIconesNettes) {
  auto* playPause = essai_.C<QAction>("MenuPlayPause");
  ASSERT_NE(playPause, nullptr);
  const QPixmap menu = playPause->icon().pixmap(QSize(16, 16), ratio_);
  EXPECT_EQ(menu.size(), AuRatio(QSize(16, 16), ratio_));
  EXPECT_GE(menu.devicePixelRatio(), ratio_);
  auto* icone = essai_.C<TPiconeBarreTache>("PIcone");
  ASSERT_NE(icone, nullptr);
  for (int cote : {16, 22, 32, 48, 64}) {
    const QPixmap zone = icone->IconeAffichee().pixmap(QSize(cote, cote), ratio_);
    EXPECT_EQ(zone.size(), AuRatio(QSize(cote, cote), ratio_)) << cote;
    EXPECT_EQ(zone.deviceIndependentSize().toSize(), QSize(cote, cote)) << cote;
  }
}

// What draws the window's background again, the podcast list and the check
// boxes, takes it at the same logical place as the window shows it.
TEST_F(FenetreAuRatio, LaListeEtLesCasesReprennentLeFondAuBonEndroit) {
  const QImage fond = essai_.C<QLabel>("ImageFond")->pixmap().toImage();
  auto* liste = essai_.C<TListePodcasts>("Podcast_Liste");
  ASSERT_NE(liste, nullptr);
  QWidget* vue = liste->viewport();
  const QImage dessinee = vue->grab().toImage();
  ASSERT_EQ(dessinee.size(), AuRatio(vue->size(), ratio_));
  const QPoint origine = vue->mapTo(&Fenetre(), QPoint(0, 0));
  const QPoint debut(qRound(origine.x() * ratio_), qRound(origine.y() * ratio_));
  const QImage attendue = fond.copy(QRect(debut, dessinee.size()));
  EXPECT_LT(Ecart(dessinee, attendue), 3.0);

  // Each box takes the background's colour at its middle: the picture at 1
  // there, give or take the background's grain.
  const QImage unite(QString::fromLatin1(Ressources::lecteur));
  int cases = 0;
  for (auto* boite : Fenetre().findChildren<TCaseACocher*>()) {
    const QPoint centre = boite->geometry().center();
    const QColor attendu = unite.pixelColor(boite->x() + boite->width() / 2, boite->y() + boite->height() / 2);
    EXPECT_LE(std::abs(boite->Color.red() - attendu.red()) + std::abs(boite->Color.green() - attendu.green()) +
                  std::abs(boite->Color.blue() - attendu.blue()),
              24)
        << qPrintable(boite->objectName()) << " at " << centre.x() << "," << centre.y();
    ++cases;
  }
  EXPECT_GE(cases, 3);
}

}  // namespace
