// The window on a real X server at QT_SCALE_FACTOR=2 (an Xvfb this program
// starts for itself, the xcb platform): what the server shows is the skin
// drawn from its drawings at twice their size, not the pictures at 1 blown
// up, and the window's outline falls exactly on the doubled logical outline.
// The reference pictures are rendered in the test from the drawings, by the
// program's generator, with the lines of the program's own picture list.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include "ApplicationQt.h"
#include "AttenteEssai.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "FenetreEssai.h"
#include "Geometrie.h"
#include "ImageReactive.h"
#include "ServeurX.h"

namespace {

// A screen large enough for the whole window at ratio 2.
struct XvfbLance {
  ProcessusEnfant serveur;
  std::string raison;
  XvfbLance() {
    raison = LancerXvfb(serveur, "1600x1000x24");
    if (raison.empty()) setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
};

XvfbLance& Xvfb() {
  static XvfbLance xvfb;
  return xvfb;
}

// Started while the program loads, before the application is created.
const bool kXvfbDemarre = (Xvfb(), true);

// The pictures shown at rest by these controls, as the list names them.
struct Controle {
  const char* nom;
  const char* sortie;
};
constexpr Controle kControles[] = {{"ImageFermer", "skin/fermerOFF.png"},     {"ImageReduire", "skin/reduireOFF.png"},
                                   {"ImageLogo", "skin/ampliphonieOFF.png"},  {"ImageChat", "skin/chatOFF.png"},
                                   {"ImageContacts", "skin/contactsOFF.png"}, {"ImagePlay", "skin/playOFF.png"},
                                   {"ImageStop", "skin/stopNO.png"}};
constexpr char kFond[] = "skin/lecteur.png";

// Mean difference per channel over a rectangle of two pictures.
double Ecart(const QImage& a, const QImage& b, const QRect& zone) {
  double somme = 0;
  for (int y = zone.top(); y <= zone.bottom(); ++y) {
    for (int x = zone.left(); x <= zone.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      somme += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  }
  return somme / (3.0 * zone.width() * zone.height());
}

class FenetreX11Ratio2 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Xvfb().raison.empty()) GTEST_SKIP() << Xvfb().raison;
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    ASSERT_TRUE(dossier_.isValid());
  }

  // Renders the list's lines for these outputs at 1 and 2 into the test's
  // folder, with the generator and the fonts the build uses.
  void RendreDepuisLesDessins() {
    const QString sources = qEnvironmentVariable("AMP_SOURCE_DIR") + QStringLiteral("/Player/resources");
    QFile liste(sources + QStringLiteral("/peau.liste"));
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    QByteArray lignes = "echelles 2\n";
    QStringList voulues{QString::fromLatin1(kFond)};
    for (const auto& c : kControles) voulues << QString::fromLatin1(c.sortie);
    for (const QByteArray& ligne : liste.readAll().split('\n')) {
      const QString sortie =
          QString::fromUtf8(ligne.trimmed()).section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
      if (voulues.contains(sortie)) lignes += ligne + '\n';
    }
    QFile copie(dossier_.filePath(QStringLiteral("essai.liste")));
    ASSERT_TRUE(copie.open(QIODevice::WriteOnly));
    copie.write(lignes);
    copie.close();
    QStringList arguments{QStringLiteral("--liste"),  copie.fileName(), QStringLiteral("--sources"), sources,
                          QStringLiteral("--sortie"), dossier_.path(),  QStringLiteral("--etats"),   liste.fileName()};
    const QDir polices(qEnvironmentVariable("AMP_BUILD_DIR") + QStringLiteral("/Player/resources/rendu/fonts"));
    for (const QString& police : polices.entryList(QDir::Files))
      arguments << QStringLiteral("--police") << polices.filePath(police);
    QProcess generateur;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    generateur.setProcessEnvironment(env);
    generateur.start(QStringLiteral(AMP_GENERATEUR), arguments);
    ASSERT_TRUE(generateur.waitForFinished(60000));
    ASSERT_EQ(generateur.exitCode(), 0) << generateur.readAllStandardError().constData();
  }

  QImage Rendue(const char* sortie, int echelle) {
    QString nom = QString::fromLatin1(sortie);
    if (echelle > 1) nom.insert(nom.lastIndexOf(u'.'), QStringLiteral("@%1x").arg(echelle));
    // Composed pixel for pixel: the ratio a "@2x" name gives is set aside.
    QImage image = QImage(dossier_.filePath(nom)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    return image;
  }

  // The closed window as its pictures compose it at ratio `echelle`: the
  // background, then each control's picture at its logical place.
  QImage Composer(int echelle) {
    QImage image = Rendue(kFond, echelle).copy(0, 0, 420 * echelle, 190 * echelle);
    QPainter p(&image);
    for (const auto& c : kControles) {
      const auto* controle = essai_.C<TImageReactive>(c.nom);
      p.drawImage(controle->pos() * echelle, Rendue(c.sortie, echelle));
    }
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
  }

  QImage Ecran(const QRect& logique) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, logique.x(), logique.y(), logique.width(), logique.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  QTemporaryDir dossier_;
  amp::test::FenetreEssai essai_;
};

TEST_F(FenetreX11Ratio2, LEcranMontreLesDessinsADeuxFoisLeurTailleEtPasLesImagesAUnAgrandies) {
  RendreDepuisLesDessins();
  const QRect place(40, 30, 420, 190);
  // The pointer far from the window: no button lit.
  QCursor::setPos(QPoint(700, 450));
  TFicheAmpliphonie& f = essai_.Creer("http://127.0.0.1:9");
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.move(place.topLeft());
  AMP_ATTENDRE_EGAL(f.geometry(), place, 5000);
  f.repaint();

  const QImage ecran = Ecran(place);
  ASSERT_EQ(ecran.size(), QSize(840, 380));
  const QImage deux = Composer(2);
  const QImage unAgrandie = Composer(1).scaled(840, 380, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  for (const auto& c : kControles) {
    const auto* controle = essai_.C<TImageReactive>(c.nom);
    const QRect zone(controle->pos() * 2, controle->size() * 2);
    double ecartDeux = 0;
    AMP_ATTENDRE_VRAI((ecartDeux = Ecart(Ecran(place), deux, zone)) < 2.0, 5000);
    const double ecartUn = Ecart(ecran, unAgrandie, zone);
    EXPECT_LT(ecartDeux, 2.0) << c.nom;
    // Sharp: far from the picture at 1 blown up by nearest pixels.
    EXPECT_GT(ecartUn, 3 * ecartDeux + 1.5) << c.nom << ": " << ecartUn << " against " << ecartDeux;
  }
}

TEST_F(FenetreX11Ratio2, LeContourTombeExactementSurLeContourLogiqueDouble) {
  const QRect place(40, 30, 420, 190);
  QCursor::setPos(QPoint(700, 450));
  const QImage avant = Ecran(place);
  TFicheAmpliphonie& f = essai_.Creer("http://127.0.0.1:9");
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.move(place.topLeft());
  AMP_ATTENDRE_EGAL(f.geometry(), place, 5000);
  f.repaint();
  const QImage apres = Ecran(place);
  ASSERT_EQ(apres.size(), QSize(840, 380));

  // In the corners, a screen pixel shows the window exactly when the logical
  // pixel it belongs to is inside the outline; elsewhere what was beneath.
  const QRegion contour = Geometrie::ContourFenetre(420, 190);
  int dehors = 0, faux = 0;
  for (const QPoint coin : {QPoint(0, 0), QPoint(840 - 24, 0), QPoint(0, 380 - 24), QPoint(840 - 24, 380 - 24)}) {
    for (int y = coin.y(); y < coin.y() + 24; ++y) {
      for (int x = coin.x(); x < coin.x() + 24; ++x) {
        const bool dedans = contour.contains(QPoint(x / 2, y / 2));
        const bool inchange = apres.pixel(x, y) == avant.pixel(x, y);
        dehors += !dedans;
        if (dedans == inchange) ++faux;
      }
    }
  }
  EXPECT_GT(dehors, 100);
  EXPECT_EQ(faux, 0);
}

}  // namespace
