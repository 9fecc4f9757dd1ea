#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

#include "Ressources.h"

// Screens of several pixel ratios: every picture the window, its cursors and
// its menus draw exists rendered at 2 and 3, and a screen's ratio gets the
// rendering made for it, never the picture at 1 blown up.
namespace {

class EchellesDesImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char nom[] = "test_resources";
      static char* argv[] = {nom, nullptr};
      new QGuiApplication(argc, argv);
    }
  }
};

// Every path drawn for the screen's ratio: the skin, the cursors, the
// tray menu's, podcast rows' and balloons' pictures.
QStringList CheminsAEchelles() {
  QStringList chemins;
  for (const QString& nom : Ressources::NomsImagesPeau()) chemins << Ressources::CheminImage(nom);
  for (int numero : {Ressources::CurseurNormal, Ressources::CurseurClic, Ressources::CurseurOccupe})
    chemins << Ressources::CheminCurseur(numero);
  for (const char* c : Ressources::ImageList4) chemins << QString::fromLatin1(c);
  for (const char* c : Ressources::IconesPng) chemins << QString::fromLatin1(c);
  for (const char* nom : {"INFO", "ERROR", "WARNING"}) chemins << Ressources::CheminIconeBulle(QLatin1String(nom));
  return chemins;
}

// The sum over the four channels of |a - b|.
int Distance(QRgb a, QRgb b) {
  int somme = 0;
  for (int decalage : {0, 8, 16, 24}) somme += std::abs(int((a >> decalage) & 0xFF) - int((b >> decalage) & 0xFF));
  return somme;
}

// The sum of the squared differences between neighbouring pixels, all
// channels: how sharp a picture is. An edge spread over k pixels by a
// smooth enlargement counts about 1/k of the same edge drawn sharp.
double Detail(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double somme = 0;
  for (int y = 0; y + 1 < image.height(); ++y) {
    for (int x = 0; x + 1 < image.width(); ++x) {
      const QRgb p = image.pixel(x, y), d = image.pixel(x + 1, y), b = image.pixel(x, y + 1);
      somme += std::pow(Distance(p, d), 2) + std::pow(Distance(p, b), 2);
    }
  }
  return somme;
}

// Mean difference per channel between two pictures of one size.
double Ecart(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double somme = 0;
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      somme += Distance(p, q);
    }
  }
  return somme / (4.0 * x.width() * x.height());
}

TEST_F(EchellesDesImages, ChaqueImageEstRendueADeuxEtTroisFoisSaTailleEtPlusFinement) {
  const QStringList chemins = CheminsAEchelles();
  ASSERT_EQ(chemins.size(), Ressources::NomsImagesPeau().size() + 3 + 7 + 3 + 3);
  for (const QString& chemin : chemins) {
    const QImage unite(chemin);
    ASSERT_FALSE(unite.isNull()) << qPrintable(chemin);
    for (int echelle : Ressources::EchellesRendues) {
      const QString nom = Ressources::CheminEchelle(chemin, echelle);
      const QImage rendue(nom);
      ASSERT_FALSE(rendue.isNull()) << qPrintable(nom);
      EXPECT_EQ(rendue.size(), unite.size() * echelle) << qPrintable(nom);
      // Drawn again from the drawing, not the picture at 1 blown up: it
      // differs from that picture scaled by nearest pixels.
      const QImage grossie = unite.scaled(rendue.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
      EXPECT_GT(Ecart(rendue, grossie), 0.25) << qPrintable(nom);
    }
  }
}

TEST_F(EchellesDesImages, LesCheminsDesRendusPortentLeurRatio) {
  struct Cas {
    const char* chemin;
    int echelle;
    const char* attendu;
  } const cas[] = {{":/skin/playOFF.png", 2, ":/skin/playOFF@2x.png"},
                   {":/skin/roueON.bmp", 3, ":/skin/roueON@3x.bmp"},
                   {":/skin/playOFF.png", 1, ":/skin/playOFF.png"},
                   {"/tmp/un.dossier/fichier", 2, "/tmp/un.dossier/fichier@2x"},
                   {"", 2, "@2x"}};
  for (const auto& c : cas)
    EXPECT_EQ(Ressources::CheminEchelle(QString::fromUtf8(c.chemin), c.echelle), QLatin1String(c.attendu))
        << c.chemin << " at " << c.echelle;
}

// At each ratio: the rendering it is drawn from, the ratio the picture says,
// and its size in the screen's pixels for a 420 × 328 background.
TEST_F(EchellesDesImages, UnEcranAChaqueRatioRecoitSonRenduALaBonneTaille) {
  struct Cas {
    double ratio;
    int source;
    double ratioImage;
    QSize taille;
  } const cas[] = {{0.75, 1, 1, {420, 328}},  {1, 1, 1, {420, 328}}, {1.25, 2, 1.25, {525, 410}},
                   {1.5, 2, 1.5, {630, 492}}, {2, 2, 2, {840, 656}}, {2.5, 3, 2.5, {1050, 820}},
                   {3, 3, 3, {1260, 984}},    {4, 3, 3, {1260, 984}}};
  const QString fond = QString::fromLatin1(Ressources::lecteur);
  const QImage unite(fond);
  for (const auto& c : cas) {
    EXPECT_EQ(Ressources::EchelleSource(fond, c.ratio), c.source) << c.ratio;
    const QImage image = Ressources::ImageEcran(fond, c.ratio);
    ASSERT_FALSE(image.isNull()) << c.ratio;
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), c.ratioImage) << c.ratio;
    EXPECT_EQ(image.size(), c.taille) << c.ratio;
    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(420, 328)) << c.ratio;
    if (c.source == c.ratio) {
      EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32),
                QImage(Ressources::CheminEchelle(fond, c.source)).convertToFormat(QImage::Format_ARGB32))
          << c.ratio;
    }
    if (c.ratioImage > 1) {
      // Sharper than the picture at 1 blown up smoothly to the same size.
      const QImage grossie = unite.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      EXPECT_GT(Detail(image), 1.3 * Detail(grossie)) << c.ratio;
    }
  }
}

// Sizes that do not fall on whole pixels at a ratio still come back to
// their logical size, which is what the window places them by.
TEST_F(EchellesDesImages, ChaqueImageGardeSaTailleLogiqueATousLesRatios) {
  for (const QString& chemin : CheminsAEchelles()) {
    const QSize logique = QImage(chemin).size();
    for (double ratio : {1.25, 1.5, 1.75, 2.0, 2.25, 3.0}) {
      const QImage image = Ressources::ImageEcran(chemin, ratio);
      ASSERT_FALSE(image.isNull()) << qPrintable(chemin) << " at " << ratio;
      EXPECT_GE(image.devicePixelRatio(), ratio) << qPrintable(chemin) << " at " << ratio;
      EXPECT_EQ(image.deviceIndependentSize().toSize(), logique) << qPrintable(chemin) << " at " << ratio;
      EXPECT_EQ(image.size(), QSize(qRound(logique.width() * ratio), qRound(logique.height() * ratio)))
          << qPrintable(chemin) << " at " << ratio;
    }
  }
}

TEST_F(EchellesDesImages, UnFichierSansRenduAuxRatiosResteTelQuelEtUnFichierIlliblePasDImage) {
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  const QString seul = dossier.filePath(QStringLiteral("seul.png"));
  QImage petite(10, 6, QImage::Format_ARGB32);
  petite.fill(qRgb(200, 30, 30));
  ASSERT_TRUE(petite.save(seul));
  const QImage image = Ressources::ImageEcran(seul, 2);
  EXPECT_EQ(Ressources::EchelleSource(seul, 2), 1);
  EXPECT_EQ(image.size(), QSize(10, 6));
  EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 1);

  const QString illisible = dossier.filePath(QStringLiteral("illisible.png"));
  QFile f(illisible);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();
  for (const QString& chemin : {illisible, dossier.filePath(QStringLiteral("absente.png")), QString()}) {
    for (double ratio : {1.0, 1.5, 2.0})
      EXPECT_TRUE(Ressources::ImageEcran(chemin, ratio).isNull()) << qPrintable(chemin) << " at " << ratio;
  }
}

TEST_F(EchellesDesImages, LesCurseursSontDessinesAuRatioAvecLeurPointChaudLogique) {
  for (int numero : {Ressources::CurseurNormal, Ressources::CurseurClic, Ressources::CurseurOccupe}) {
    for (double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
      const QCursor curseur = Ressources::CurseurProgramme(numero, ratio);
      EXPECT_EQ(curseur.shape(), Qt::BitmapCursor) << numero << " at " << ratio;
      EXPECT_EQ(curseur.hotSpot(), QPoint(0, 0)) << numero << " at " << ratio;
      const QPixmap image = curseur.pixmap();
      EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ratio) << numero;
      EXPECT_EQ(image.size(), QSize(qRound(32 * ratio), qRound(32 * ratio))) << numero << " at " << ratio;
      if (ratio == 2 || ratio == 3) {
        EXPECT_EQ(image.toImage().convertToFormat(QImage::Format_ARGB32),
                  QImage(Ressources::CheminEchelle(Ressources::CheminCurseur(numero), int(ratio)))
                      .convertToFormat(QImage::Format_ARGB32))
            << numero << " at " << ratio;
      }
    }
  }
}

}  // namespace
