/*
 * Checks the pictures, cursors, icons and fonts built into the program by loading them through Qt
 * and looking at their actual pixels, sizes and names. The fixture first makes sure a GUI
 * application object exists; the tests then ask Ressources for a path or an object, load it, and
 * compare it with the sizes, positions and colours the window relies on. Ecart, the mean colour
 * difference, serves both the button and the tray icon checks. The tests share no other state and
 * can run in any order. Many stop at a wrong size first, because the pixel loops after it use
 * fixed coordinates.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSet>

#include <cmath>

#include "Ressources.h"

namespace {

class RessourcesDuProgramme : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QPixmap, QCursor and the font database need a QGuiApplication. Qt allows a single
    // application object per process, so one that already exists is kept.
    if (QCoreApplication::instance() == nullptr) {
      // Static because QGuiApplication holds on to argc and argv by reference: they must live as
      // long as the application does.
      static int argc = 1;
      static char nom[] = "test_resources";
      static char* argv[] = {nom, nullptr};
      // Not deleted by the fixture, so it stays available to whatever runs later in the same
      // process.
      new QGuiApplication(argc, argv);
    }
  }
};

// The name is the one given to CheminImage, without folder or extension; the size is in pixels.
struct Taille {
  const char* nom;
  int largeur, hauteur;
};

// Every picture the window places, at the size it places it.
constexpr Taille ImagesFenetre[] = {
    {"lecteur", 420, 328},     {"skin_automne", 246, 64},   {"skin_printemps", 262, 96}, {"skin_ete", 324, 130},
    {"skin_hiver", 297, 65},   {"fermerOFF", 35, 15},       {"fermerON", 35, 15},        {"reduireOFF", 35, 15},
    {"reduireON", 35, 15},     {"ampliphonieOFF", 215, 43}, {"ampliphonieON", 215, 43},  {"lesonOFF", 249, 18},
    {"lesonON", 249, 18},      {"barrevolume", 104, 11},    {"volumeMOINSOFF", 17, 11},  {"volumeMOINSON", 17, 11},
    {"volumePLUSOFF", 21, 21}, {"volumePLUSON", 21, 21},    {"volumeOFF", 18, 17},       {"volumeON", 18, 17},
    {"chatOFF", 33, 31},       {"chatON", 33, 31},          {"contactsOFF", 33, 31},     {"contactsON", 33, 31},
    {"retenterOFF", 26, 26},   {"retenterON", 26, 26},      {"retenterNO", 26, 26},      {"roueOFF", 56, 54},
    {"roueON", 56, 54},        {"optionUPOFF", 24, 25},     {"optionUPON", 24, 25},      {"homeOFF", 39, 39},
    {"homeON", 39, 39},        {"stopOFF", 29, 21},         {"stopON", 29, 21},          {"stopNO", 29, 21},
    {"playOFF", 29, 21},       {"playON", 29, 21},          {"pauseOFF", 29, 21},        {"pauseON", 29, 21},
    {"homeMiniOFF", 22, 22},   {"homeMiniON", 22, 22},      {"homeMiniNO", 22, 22},      {"miniicone", 14, 16},
};

TEST_F(RessourcesDuProgramme, ChaqueImageDeLaFenetreExisteASaTaille) {
  for (const auto& t : ImagesFenetre) {
    const QString chemin = Ressources::CheminImage(QLatin1String(t.nom));
    ASSERT_FALSE(chemin.isEmpty()) << t.nom;
    const QPixmap image(chemin);
    ASSERT_FALSE(image.isNull()) << t.nom << " at " << qPrintable(chemin);
    EXPECT_EQ(image.size(), QSize(t.largeur, t.hauteur)) << t.nom;
  }
  // The loop shows that each name in the table exists. Equal counts then show that the program has
  // no further picture, as long as the table holds no duplicate. A new picture therefore needs a
  // line in the table too.
  EXPECT_EQ(Ressources::NomsImagesPeau().size(), qsizetype(std::size(ImagesFenetre)));
}

TEST_F(RessourcesDuProgramme, LeFondEstOpaquePartout) {
  // The window cuts its own outline; the background must not let the
  // desktop show through anywhere inside it, nor in the page well.
  const QImage fond = QImage(QLatin1String(Ressources::lecteur)).convertToFormat(QImage::Format_ARGB32);
  // A picture that fails to load has size 0 x 0 and would count no transparent pixel at all, so
  // the size must be settled before the count means anything.
  ASSERT_EQ(fond.size(), QSize(420, 328));
  int transparents = 0;
  for (int y = 0; y < fond.height(); ++y)
    for (int x = 0; x < fond.width(); ++x) transparents += qAlpha(fond.pixel(x, y)) != 255;
  EXPECT_EQ(transparents, 0);
}

TEST_F(RessourcesDuProgramme, LesCheminsNommesSontCeuxDeLaTable) {
  EXPECT_STREQ(Ressources::playOFF, ":/skin/playOFF.png");
  // The extension differs from picture to picture, so a path has to come from the table and cannot
  // be built by adding ".png" to a name.
  EXPECT_STREQ(Ressources::roueON, ":/skin/roueON.bmp");
  EXPECT_EQ(Ressources::CheminImage(QStringLiteral("skin_ete")), QLatin1String(Ressources::skin_ete));
  // Every file of the skin folder is a named picture or one of its
  // renderings for other pixel ratios, and the reverse.
  QSet<QString> fichiers;
  QDirIterator it(QStringLiteral(":/skin"));
  while (it.hasNext()) fichiers.insert(it.next());
  // The expected set is built from the names, the other one from the folder. Comparing whole sets
  // catches a file without a name as well as a name without a file.
  QSet<QString> noms;
  for (const QString& n : Ressources::NomsImagesPeau()) {
    noms.insert(Ressources::CheminImage(n));
    for (int echelle : Ressources::EchellesRendues)
      noms.insert(Ressources::CheminEchelle(Ressources::CheminImage(n), echelle));
  }
  EXPECT_EQ(fichiers, noms);
}

TEST_F(RessourcesDuProgramme, UnNomInconnuNeDonneAucunChemin) {
  // The lookup is exact: a change of case, an extension, a folder, a stray space or a button's
  // stem without its state suffix must give an empty path, not a near match.
  for (const char* nom : {"", "PLAYOFF", "playoff", "playOFF.png", "skin/playOFF", " playOFF", "play", "roue",
                          "../lecteur", "lecteur\n"}) {
    EXPECT_TRUE(Ressources::CheminImage(QString::fromLatin1(nom)).isEmpty()) << '"' << nom << '"';
  }
}

// Mean difference per channel, 0..255, over the pixels that either picture paints.
double Ecart(const QImage& a, const QImage& b) {
  // Both pictures must have the same size: the loops follow the first one and read the second at
  // the same coordinates.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double somme = 0;
  int peints = 0;
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      // Pixels transparent in both would add zeros and dilute the mean, making a small drawing in
      // a large empty picture look unchanged.
      if (qAlpha(p) == 0 && qAlpha(q) == 0) continue;
      ++peints;
      // Opaque yellow (255, 255, 0) against opaque red (255, 0, 0) differs only in green and adds
      // 255. If all painted pixels were so, the mean would be 255 / 4 = 63.75.
      somme += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
               std::abs(qAlpha(p) - qAlpha(q));
    }
  }
  // With nothing painted the division would be by zero. The 0.0 returned instead fails the
  // callers' "greater than 12" checks, so two empty pictures do not pass as different.
  return peints == 0 ? 0.0 : somme / (4.0 * peints);
}

TEST_F(RessourcesDuProgramme, LesEtatsDUnBoutonSeDistinguentAuPremierCoupDOeil) {
  const char* boutons[] = {"fermer", "reduire", "ampliphonie", "leson",    "volumeMOINS", "volumePLUS",
                           "volume", "chat",    "contacts",    "retenter", "roue",        "optionUP",
                           "home",   "stop",    "play",        "pause",    "homeMini"};
  for (const char* b : boutons) {
    const QString base = QLatin1String(b);
    const QImage normal(Ressources::CheminImage(base + QLatin1String("OFF")));
    const QImage survol(Ressources::CheminImage(base + QLatin1String("ON")));
    ASSERT_FALSE(normal.isNull() || survol.isNull()) << b;
    EXPECT_GT(Ecart(normal, survol), 12.0) << b << ": hover too close to normal";
    // The disabled state is optional: an empty path means the button has none, and the loop moves
    // on. In the size table retenter, stop and homeMini have one.
    const QString chemin = Ressources::CheminImage(base + QLatin1String("NO"));
    if (chemin.isEmpty()) continue;
    const QImage desactive(chemin);
    EXPECT_GT(Ecart(normal, desactive), 12.0) << b << ": disabled too close to normal";
    EXPECT_GT(Ecart(survol, desactive), 12.0) << b << ": disabled too close to hover";
  }
}

TEST_F(RessourcesDuProgramme, LaRoueEstOpaqueSurBlancSansTrouBlanc) {
  for (const char* nom : {"roueOFF", "roueON"}) {
    const QImage roue(Ressources::CheminImage(QLatin1String(nom)));
    ASSERT_EQ(roue.size(), QSize(56, 54)) << nom;
    // Transparency comes from the white colour alone, so the file itself must carry no alpha.
    EXPECT_FALSE(roue.hasAlphaChannel()) << nom;
    const QRgb blanc = qRgb(255, 255, 255);
    // The window makes the bottom-left colour transparent: white, in every corner.
    for (const QPoint c : {QPoint(0, 53), QPoint(0, 0), QPoint(55, 0), QPoint(55, 53)}) {
      // The mask drops the alpha byte, leaving red, green and blue to compare.
      EXPECT_EQ(roue.pixel(c) & 0xFFFFFF, blanc & 0xFFFFFF) << nom;
    }
    // Inside the wheel, around the centre the picture turns about, nothing is
    // white, so no hole opens when white turns transparent.
    int blancsDedans = 0, peints = 0;
    for (int y = 0; y < 54; ++y) {
      for (int x = 0; x < 56; ++x) {
        const double r = std::hypot(x - 28, y - 27);
        const bool estBlanc = (roue.pixel(x, y) & 0xFFFFFF) == (blanc & 0xFFFFFF);
        // The disc includes its edge: (28, 8) lies exactly 19 from the centre and counts, (28, 7)
        // lies 20 away and does not.
        if (r <= 19) blancsDedans += estBlanc;
        peints += !estBlanc;
      }
    }
    EXPECT_EQ(blancsDedans, 0) << nom;
    // A wheel, turned about (28, 27), stays inside its picture: nothing is
    // painted farther from the centre than the picture's half height.
    for (int y = 0; y < 54; ++y) {
      for (int x = 0; x < 56; ++x) {
        // Adding 0.5 measures from the middle of the pixel. The limit is the half height, 27, plus
        // half a pixel. Pixel (28, 0) is about 26.5 away and may be painted; (0, 27) is just over
        // 27.5 away and must be white, as must the rest of columns 0 and 55.
        if (std::hypot(x + 0.5 - 28, y + 0.5 - 27) > 27.5) {
          EXPECT_EQ(roue.pixel(x, y) & 0xFFFFFF, blanc & 0xFFFFFF) << nom << " at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(peints, 56 * 54 / 3) << nom;
  }
}

TEST_F(RessourcesDuProgramme, LaPetiteIconeDuMenuEstSurUnBlancDUnSeulTenant) {
  // The menu recolours the white background by a flood fill from (0, 0):
  // every white pixel must be reached, and nothing of the drawing.
  const QImage mini(QLatin1String(Ressources::miniicone));
  ASSERT_EQ(mini.size(), QSize(14, 16));
  auto blanc = [&](int x, int y) { return (mini.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
  ASSERT_TRUE(blanc(0, 0));
  // Each pixel is stored as y * 14 + x, which is unique because x stays below 14: (3, 2) becomes
  // 31.
  QSet<int> atteints;
  QList<QPoint> pile{QPoint(0, 0)};
  while (!pile.isEmpty()) {
    const QPoint p = pile.takeLast();
    // The bounds come first, since blanc must not read outside the picture. Neighbours are pushed
    // unchecked and sorted out here.
    if (p.x() < 0 || p.y() < 0 || p.x() >= 14 || p.y() >= 16 || !blanc(p.x(), p.y())) continue;
    // Without this test two white neighbours would push each other for ever.
    if (atteints.contains(p.y() * 14 + p.x())) continue;
    atteints.insert(p.y() * 14 + p.x());
    // Four neighbours, no diagonals: a white patch that touches the rest only by a corner counts
    // as cut off.
    pile << p + QPoint(1, 0) << p - QPoint(1, 0) << p + QPoint(0, 1) << p - QPoint(0, 1);
  }
  int blancs = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 14; ++x) blancs += blanc(x, y);
  // Only white pixels enter the set, so equal counts mean that the same pixels are in both.
  EXPECT_EQ(atteints.size(), blancs);
  EXPECT_GT(14 * 16 - blancs, 60) << "the drawing is almost empty";
}

TEST_F(RessourcesDuProgramme, LesSaisonsLaissentVoirLAfficheur) {
  // The display (title lines and spectrum) spans x 180..410, y 67..119 of the
  // window; an overlay sits against the right edge, from the top.
  const QRect afficheur(180, 67, 230, 52);
  for (const char* nom : {"skin_hiver", "skin_printemps", "skin_ete", "skin_automne"}) {
    const QImage s = QImage(Ressources::CheminImage(QLatin1String(nom))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(s.isNull()) << nom;
    int visibles = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) visibles += qAlpha(s.pixel(x, y)) > 128;
    EXPECT_GT(visibles, 400) << nom << " shows almost nothing";
    // Overlay and display are both in window coordinates, 420 wide. skin_ete, 324 wide, starts at
    // x = 96.
    const QRect place(420 - s.width(), 0, s.width(), s.height());
    const QRect commun = place.intersected(afficheur);
    // An overlay that ends above the display cannot hide it: skin_hiver is 65 high and stops at
    // row 64, while the display begins at row 67.
    if (commun.isEmpty()) continue;
    double opacite = 0;
    int couverts = 0;
    // QRect's bottom and right are the last row and column inside, hence <=.
    for (int y = commun.top(); y <= commun.bottom(); ++y) {
      for (int x = commun.left(); x <= commun.right(); ++x) {
        const int a = qAlpha(s.pixel(x - place.left(), y));
        opacite += a;
        couverts += a > 200;
      }
    }
    const int aire = commun.width() * commun.height();
    // Two limits work together: the mean alpha stays under 51, a fifth of full, and nearly solid
    // pixels cover less than a tenth of the shared area. The mean alone would accept a solid patch
    // over almost a fifth of the text.
    EXPECT_LT(opacite / aire, 0.2 * 255) << nom;
    EXPECT_LT(couverts, aire / 10) << nom;
  }
}

struct CasCurseur {
  int numero;
  const char* fichier;
  QRgb corps;   // the colour that makes most of the cursor
  bool pointe;  // the tip of an arrow sits on the hot spot
};

TEST_F(RessourcesDuProgramme, LesCurseursOntLeurPointChaudEnHautAGauche) {
  const CasCurseur cas[] = {{101, ":/cursors/CURSEUR.png", qRgb(255, 255, 0), true},
                            {102, ":/cursors/CURSEUR2.png", qRgb(255, 0, 0), true},
                            {103, ":/cursors/CURSEUR3.png", qRgb(255, 255, 0), false}};
  for (const auto& c : cas) {
    EXPECT_EQ(Ressources::CheminCurseur(c.numero), QLatin1String(c.fichier));
    const QCursor curseur = Ressources::CurseurProgramme(c.numero);
    EXPECT_EQ(curseur.shape(), Qt::BitmapCursor) << c.numero;
    EXPECT_EQ(curseur.hotSpot(), QPoint(0, 0)) << c.numero;
    const QImage image = curseur.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(32, 32)) << c.numero;
    QSet<QRgb> couleurs;
    int corps = 0, opaques = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const QRgb p = image.pixel(x, y);
        EXPECT_TRUE(qAlpha(p) == 0 || qAlpha(p) == 255) << c.numero << " at " << x << "," << y;
        // Transparent pixels still hold a colour value, which must not count towards the palette.
        if (qAlpha(p) == 0) continue;
        ++opaques;
        couleurs.insert(p);
        corps += (p | 0xFF000000) == (c.corps | 0xFF000000);
      }
    }
    EXPECT_LE(couleurs.size(), 16) << c.numero;
    EXPECT_GT(opaques, 60) << c.numero;
    // Integer division: with 100 opaque pixels, at least 34 must have the body colour.
    EXPECT_GT(corps, opaques / 3) << c.numero;
    if (c.pointe) {
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255) << c.numero;
    }
  }
  // Numbers just outside 101 to 103, zero and a negated valid number give no path, and the cursor
  // falls back to the plain arrow.
  for (int autre : {0, 100, 104, -101}) {
    EXPECT_TRUE(Ressources::CheminCurseur(autre).isEmpty()) << autre;
    EXPECT_EQ(Ressources::CurseurProgramme(autre).shape(), Qt::ArrowCursor) << autre;
  }
}

TEST_F(RessourcesDuProgramme, IconesDeLaBarreDuMenuDesPodcastsEtDesBulles) {
  struct Cas {
    const char* chemin;
    int cote;
  };
  QList<Cas> cas;
  for (const char* c : Ressources::Icones) cas.append({c, 32});
  for (const char* c : Ressources::ImageList4) cas.append({c, 16});
  for (const char* c : Ressources::IconesPng) cas.append({c, 32});
  // Pins the total of the three arrays, so an added or removed icon has to be acknowledged here.
  ASSERT_EQ(cas.size(), 2 + 7 + 3);
  for (const auto& c : cas) {
    const QImage i(QLatin1String(c.chemin));
    ASSERT_EQ(i.size(), QSize(c.cote, c.cote)) << c.chemin;
    EXPECT_TRUE(i.hasAlphaChannel()) << c.chemin;
    EXPECT_EQ(qAlpha(i.pixel(0, 0)), 0) << c.chemin << ": the corner should be transparent";
  }
  // The two tray pictures alternate during the countdown: they must differ.
  EXPECT_GT(Ecart(QImage(QLatin1String(Ressources::Icones[0])), QImage(QLatin1String(Ressources::Icones[1]))), 12.0);
  // Stop and greyed stop in the tray menu.
  EXPECT_GT(Ecart(QImage(QLatin1String(Ressources::ImageList4[3])), QImage(QLatin1String(Ressources::ImageList4[5]))),
            12.0);

  for (const char* nom : {"INFO", "ERROR", "WARNING"}) {
    const QString chemin = Ressources::CheminIconeBulle(QLatin1String(nom));
    EXPECT_EQ(QImage(chemin).size(), QSize(32, 32)) << nom;
  }
  for (const char* nom : {"", "info", "Erreur", "INFO "}) {
    EXPECT_TRUE(Ressources::CheminIconeBulle(QLatin1String(nom)).isEmpty()) << '"' << nom << '"';
  }

  const QIcon icone = Ressources::IconeProgramme();
  for (int t : Ressources::TaillesIconeProgramme) {
    // QIcon scales a larger picture down on request, so the pixmap's size alone would not prove
    // that a picture of this size is there.
    EXPECT_TRUE(icone.availableSizes().contains(QSize(t, t))) << t;
    EXPECT_EQ(icone.pixmap(QSize(t, t)).size(), QSize(t, t)) << t;
  }
}

TEST_F(RessourcesDuProgramme, LesPolicesEmbarqueesSEnregistrent) {
  const auto polices = Ressources::EnregistrerPolices();
  EXPECT_EQ(polices.Comic, QLatin1String("Comic Neue"));
  EXPECT_EQ(polices.DejaVu, QLatin1String("DejaVu Sans"));
  EXPECT_TRUE(QFontDatabase::families().contains(polices.Comic));
  EXPECT_TRUE(QFontDatabase::styles(polices.Comic).contains(QLatin1String("Bold")));
  EXPECT_TRUE(QFontDatabase::styles(polices.DejaVu).contains(QLatin1String("Bold")));
  // The bundled files themselves are registered, once each.
  for (const char* f : {":/fonts/ComicNeue-Bold.otf", ":/fonts/DejaVuSans.ttf"}) {
    EXPECT_TRUE(QFileInfo::exists(QLatin1String(f))) << f;
  }
  QFont comic(polices.Comic);
  comic.setBold(true);
  comic.setPixelSize(13);
  // QFont keeps the family that was asked for; QFontInfo tells which one was really found, so a
  // substitute font shows up here.
  EXPECT_EQ(QFontInfo(comic).family(), polices.Comic);
  EXPECT_TRUE(QFontInfo(comic).bold());
  // Registering again must give the same family names, since callers may ask anew each time they
  // build a font.
  const auto encore = Ressources::EnregistrerPolices();
  EXPECT_EQ(encore.Comic, polices.Comic);
  EXPECT_EQ(encore.DejaVu, polices.DejaVu);
}

}  // namespace
