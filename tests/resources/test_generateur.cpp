/*
 * Runs the skin generator as a separate process on small lists and drawings, then checks its exit
 * code, its error text and the pictures it leaves. Inputs go into a temporary folder through
 * Ecrire; Lancer writes the main list, starts the program named by AMP_GENERATEUR and returns the
 * outcome; Sortie reads a picture back from the sortie subfolder. Drawings and extra lists have to
 * be written before Lancer is called. Each test has its own folder, but the runs inside one test
 * share it, so a later run finds the files of the earlier ones.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

// The skin generator reads a picture list and SVG drawings; a mistake in
// either must stop the build with a message naming the line, never give a
// wrong picture silently.
namespace {

struct Resultat {
  // Remains -1 when the program can't start or takes too long, and is set to -1 after a crash.
  int code = -1;
  QString erreurs;
};

class Generateur : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dossier.isValid()); }

  // An existing file is replaced, and f's destructor closes it, so the generator finds the whole
  // content. A failed assertion here ends just this helper, not the test that called it.
  void Ecrire(const QString& nom, const QByteArray& contenu) {
    QFile f(dossier.filePath(nom));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
  }

  // Each call rewrites peau.liste, the name that error messages then carry; autres goes after the
  // three fixed options.
  Resultat Lancer(const QByteArray& liste, const QStringList& autres = {}) {
    Ecrire(QStringLiteral("peau.liste"), liste);
    QProcess p;
    p.start(QStringLiteral(AMP_GENERATEUR),
            QStringList{QStringLiteral("--liste"), dossier.filePath(QStringLiteral("peau.liste")),
                        QStringLiteral("--sources"), dossier.path(), QStringLiteral("--sortie"),
                        dossier.filePath(QStringLiteral("sortie"))} +
                autres);
    Resultat r;
    // Also false when the program didn't start. After kill, the second wait lets the process end
    // before p is destroyed; the result then has code -1 and no error text.
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished(5000);
      return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.erreurs = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  // A missing picture gives a null image of size 0 × 0, so asserting the size first stops a test
  // before it reads pixels that aren't there.
  QImage Sortie(const QString& nom) { return QImage(dossier.filePath(QStringLiteral("sortie/") + nom)); }

  QTemporaryDir dossier;
};

// The rectangle covers x 2 to 5 and y 1 to 4 with its edges on whole pixels, so at 8 × 6 the pixel
// (4, 3) has the pure fill colour and (0, 0) is empty. The list's colour set replaces {FOND}.
const QByteArray Carre =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\" viewBox=\"0 0 8 6\">"
    "<rect x=\"2\" y=\"1\" width=\"4\" height=\"4\" fill=\"{FOND}\"/></svg>";

TEST_F(Generateur, RendChaqueEtatAvecSesCouleurs) {
  Ecrire(QStringLiteral("carre.svg"), Carre);
  // A picture's line gives output, source and size, then options: etat picks a colour set, blanc
  // asks for an opaque white ground, libre allows a size other than the drawing's. Comment lines
  // and blank lines are skipped.
  const Resultat r = Lancer(
      "# a comment\n"
      "etat rouge FOND=#ff0000\n"
      "etat vert FOND=#00ff00\n"
      "\n"
      "a/rougeOFF.png carre.svg 8x6 etat=rouge\n"
      "a/vertON.png   carre.svg 8x6 etat=vert\n"
      "a/blanc.bmp    carre.svg 8x6 etat=rouge blanc\n"
      "a/grand.png    carre.svg 16x12 etat=vert libre\n");
  ASSERT_EQ(r.code, 0) << qPrintable(r.erreurs);
  const QImage rouge = Sortie(QStringLiteral("a/rougeOFF.png"));
  ASSERT_EQ(rouge.size(), QSize(8, 6));
  EXPECT_EQ(rouge.pixel(4, 3), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(rouge.pixel(0, 0)), 0);
  EXPECT_EQ(Sortie(QStringLiteral("a/vertON.png")).pixel(4, 3), qRgba(0, 255, 0, 255));
  const QImage blanc = Sortie(QStringLiteral("a/blanc.bmp"));
  ASSERT_EQ(blanc.size(), QSize(8, 6));
  EXPECT_FALSE(blanc.hasAlphaChannel());
  EXPECT_EQ(blanc.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(blanc.pixel(4, 3) & 0xFFFFFF, 0xFF0000u);
  const QImage grand = Sortie(QStringLiteral("a/grand.png"));
  ASSERT_EQ(grand.size(), QSize(16, 12));
  // At twice the size, (8, 6) is the point (4, 3) of the drawing.
  EXPECT_EQ(grand.pixel(8, 6), qRgba(0, 255, 0, 255));
}

TEST_F(Generateur, UneSecondeListeDessineAvecLesCouleursDeLaPremiereEtEcritLeDessinRempli) {
  Ecrire(QStringLiteral("carre.svg"), Carre);
  Ecrire(QStringLiteral("couleurs.liste"), "etat rouge FOND=#ff0000\nnon/rendu.png carre.svg 8x6 etat=rouge\n");
  // The .svg output is the drawing's text with its colours filled in, the .png one a rendering.
  // The set rouge is defined in couleurs.liste alone, so both depend on --etats.
  const Resultat r = Lancer("d/carre.svg carre.svg 8x6 etat=rouge\nd/carre.png carre.svg 16x12 libre etat=rouge\n",
                            {QStringLiteral("--etats"), dossier.filePath(QStringLiteral("couleurs.liste"))});
  ASSERT_EQ(r.code, 0) << qPrintable(r.erreurs);
  // The first list gives its colours only, none of its pictures.
  EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("sortie/non/rendu.png"))));
  QFile dessin(dossier.filePath(QStringLiteral("sortie/d/carre.svg")));
  ASSERT_TRUE(dessin.open(QIODevice::ReadOnly));
  EXPECT_EQ(dessin.readAll(), QByteArray(Carre).replace("{FOND}", "#ff0000"));
  const QImage image = Sortie(QStringLiteral("d/carre.png"));
  ASSERT_EQ(image.size(), QSize(16, 12));
  EXPECT_EQ(image.pixel(8, 6), qRgba(255, 0, 0, 255));

  // A mistake in the colours' list names that list's line; a drawing whose
  // colours are unknown is not written.
  Ecrire(QStringLiteral("couleurs.liste"), "etat rouge FOND=#ff0000\netat bleu FOND\n");
  // This run and the next write to new subfolders, e and f, because sortie keeps earlier files and
  // an old one would upset the checks for absence.
  const Resultat faute = Lancer("e/carre.svg carre.svg 8x6 etat=rouge\n",
                                {QStringLiteral("--etats"), dossier.filePath(QStringLiteral("couleurs.liste"))});
  EXPECT_NE(faute.code, 0);
  EXPECT_TRUE(faute.erreurs.contains(QLatin1String("couleurs.liste:2: bad colour FOND"))) << qPrintable(faute.erreurs);
  EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("sortie/e/carre.svg"))));
  const Resultat inconnue = Lancer("f/carre.svg carre.svg 8x6\n");
  EXPECT_NE(inconnue.code, 0);
  EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("sortie/f/carre.svg"))));
}

TEST_F(Generateur, LesCurseursNOntQueSeizeCouleursEtDesBordsFrancs) {
  Ecrire(QStringLiteral("rond.svg"),
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
         "<circle cx=\"16\" cy=\"16\" r=\"12.3\" fill=\"#f0e010\" stroke=\"#301000\" stroke-width=\"1.7\"/></svg>");
  // The curve and the fractional radius leave pixels partly covered at the edge; vga16 must make
  // each of them fully opaque or fully transparent.
  const Resultat r = Lancer("c.png rond.svg 32x32 vga16\n");
  ASSERT_EQ(r.code, 0) << qPrintable(r.erreurs);
  const QImage c = Sortie(QStringLiteral("c.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(c.size(), QSize(32, 32));
  QSet<QRgb> couleurs;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QRgb p = c.pixel(x, y);
      ASSERT_TRUE(qAlpha(p) == 0 || qAlpha(p) == 255) << x << "," << y;
      if (qAlpha(p) == 255) couleurs.insert(p);
    }
  }
  EXPECT_LE(couleurs.size(), 16);
  // The circle's centre: its fill #f0e010 comes out as pure yellow, the colour being replaced and
  // not kept.
  EXPECT_EQ(c.pixel(16, 16), qRgb(255, 255, 0));
}

// Lines under "echelles 2 3" are rendered again at twice and three times
// their size, from the drawing: the square's edges fall on whole pixels at
// every ratio, which a picture blown up from 1 would not give for a circle.
TEST_F(Generateur, LesEchellesRendentLesLignesSuivantesADeuxEtTroisFoisLeurTaille) {
  Ecrire(QStringLiteral("carre.svg"), Carre);
  Ecrire(QStringLiteral("rond.svg"),
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 8 8\">"
         "<circle cx=\"4\" cy=\"4\" r=\"3\" fill=\"#0000ff\"/></svg>");
  // echelles applies from its line until the next one, and without a ratio it turns the extra
  // renderings off: un/avant and un/apres stand outside its reach, the three deux pictures inside.
  const Resultat r = Lancer(
      "etat rouge FOND=#ff0000\n"
      "un/avant.png carre.svg 8x6 etat=rouge\n"
      "echelles 2 3\n"
      "deux/carre.png carre.svg 8x6 etat=rouge\n"
      "deux/blanc.bmp carre.svg 8x6 etat=rouge blanc\n"
      "deux/rond.png rond.svg 8x8\n"
      "echelles\n"
      "un/apres.png carre.svg 8x6 etat=rouge\n");
  ASSERT_EQ(r.code, 0) << qPrintable(r.erreurs);
  for (const char* seule : {"un/avant", "un/apres"}) {
    EXPECT_EQ(Sortie(QLatin1String(seule) + QLatin1String(".png")).size(), QSize(8, 6)) << seule;
    for (const char* ratio : {"@2x", "@3x"})
      EXPECT_FALSE(QFile::exists(
          dossier.filePath(QStringLiteral("sortie/%1%2.png").arg(QLatin1String(seule), QLatin1String(ratio)))))
          << seule << ratio;
  }
  for (int n : {1, 2, 3}) {
    const QString suffixe = n == 1 ? QString() : QStringLiteral("@%1x").arg(n);
    const QImage carre = Sortie(QStringLiteral("deux/carre%1.png").arg(suffixe));
    ASSERT_EQ(carre.size(), QSize(8 * n, 6 * n)) << n;
    // The square covers [2, 6) × [1, 5) of the drawing, in whole pixels at each ratio.
    EXPECT_EQ(carre.pixel(2 * n, 1 * n), qRgba(255, 0, 0, 255)) << n;
    EXPECT_EQ(carre.pixel(6 * n - 1, 5 * n - 1), qRgba(255, 0, 0, 255)) << n;
    // Just outside the square, beside the two corners tested above. At n = 2 it covers [4, 12) ×
    // [2, 10): (4, 2) and (11, 9) are red, (3, 2) and (12, 9) empty.
    EXPECT_EQ(qAlpha(carre.pixel(2 * n - 1, 1 * n)), 0) << n;
    EXPECT_EQ(qAlpha(carre.pixel(6 * n, 5 * n - 1)), 0) << n;
    const QImage blanc = Sortie(QStringLiteral("deux/blanc%1.bmp").arg(suffixe));
    ASSERT_EQ(blanc.size(), QSize(8 * n, 6 * n)) << n;
    EXPECT_FALSE(blanc.hasAlphaChannel()) << n;
    EXPECT_EQ(blanc.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu) << n;
    EXPECT_EQ(Sortie(QStringLiteral("deux/rond%1.png").arg(suffixe)).size(), QSize(8 * n, 8 * n)) << n;
  }
  // The circle at 3 is drawn again: its edge is finer than the circle at 1
  // blown up by nearest pixels.
  const QImage rond3 = Sortie(QStringLiteral("deux/rond@3x.png")).convertToFormat(QImage::Format_ARGB32);
  const QImage grossi = Sortie(QStringLiteral("deux/rond.png"))
                            .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
  // Counts differing pixels out of 576; a plain enlargement by nearest pixels would give 0.
  int differents = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) differents += rond3.pixel(x, y) != grossi.pixel(x, y);
  EXPECT_GT(differents, 24);
}

struct CasErreur {
  const char* nom;
  QByteArray liste;
  const char* message;  // part of the message expected
};

TEST_F(Generateur, UneErreurArreteLaConstructionEnNommantLaLigne) {
  Ecrire(QStringLiteral("carre.svg"), Carre);
  // Forty bytes end inside the opening svg tag, so the XML is cut before its first element is
  // complete.
  Ecrire(QStringLiteral("tronque.svg"), Carre.left(40));
  Ecrire(QStringLiteral("vide.svg"), "");
  const CasErreur cas[] = {
      {"unknown colour", "etat x AUTRE=#000000\n\ns.png carre.svg 8x6 etat=x\n", "peau.liste:3: unknown colour {FOND}"},
      {"no colour set", "s.png carre.svg 8x6\n", "unknown colour {FOND}"},
      {"unknown set", "etat x FOND=#000000\ns.png carre.svg 8x6 etat=y\n", "peau.liste:2: unknown colour set y"},
      {"other size", "etat x FOND=#000000\ns.png carre.svg 9x6 etat=x\n", "is drawn at 8x6"},
      {"bad size", "s.png carre.svg 8x\n", "bad size 8x"},
      {"zero size", "s.png carre.svg 0x6\n", "bad size 0x6"},
      {"words for size", "s.png carre.svg huitxsix\n", "bad size"},
      {"unknown option", "etat x FOND=#000000\ns.png carre.svg 8x6 etat=x brillant\n", "unknown option brillant"},
      {"too few fields", "s.png carre.svg\n", "needs an output, a source and a size"},
      {"missing drawing", "s.png absent.svg 8x6\n", "cannot read"},
      {"truncated drawing", "etat x FOND=#000000\ns.png tronque.svg 8x6 etat=x\n", "not a valid drawing"},
      {"empty drawing", "s.png vide.svg 8x6\n", "not a valid drawing"},
      {"bad colour", "etat x FOND\n", "bad colour FOND"},
      {"nameless set", "etat\n", "a colour set needs a name"},
      {"ratio one", "echelles 1 2\n", "peau.liste:1: bad pixel ratio 1"},
      {"ratio in words", "echelles deux\n", "bad pixel ratio deux"},
      {"fractional ratio", "echelles 1.5\n", "bad pixel ratio 1.5"},
      {"drawing at a ratio", "etat x FOND=#000000\nechelles 2\nd.svg carre.svg 8x6 etat=x\n",
       "peau.liste:3: a drawing has no pixel ratio"},
  };
  // EXPECT lets the remaining cases run after a failure, and c.nom tells which one failed.
  for (const auto& c : cas) {
    const Resultat r = Lancer(c.liste);
    EXPECT_NE(r.code, 0) << c.nom;
    EXPECT_TRUE(r.erreurs.contains(QLatin1String(c.message))) << c.nom << ": " << qPrintable(r.erreurs);
  }
  // A huge line of options is refused like any other bad line.
  const Resultat r = Lancer("s.png carre.svg 8x6 " + QByteArray(100000, 'z') + "\n");
  EXPECT_NE(r.code, 0);
}

TEST_F(Generateur, SansListeNiDossiersIlExpliqueSonUsage) {
  // Started by hand because Lancer would pass the list and the folders. A call without arguments
  // has its own exit code, 2.
  QProcess p;
  p.start(QStringLiteral(AMP_GENERATEUR), {});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QLatin1String("usage")));
}

}  // namespace
