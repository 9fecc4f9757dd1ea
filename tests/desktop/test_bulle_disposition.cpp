// The text balloon's layout and its parameter text: pure logic, with a text
// of fixed-width characters measured by the test.
#include <gtest/gtest.h>

#include <random>

#include "DispositionBulle.h"
#include "ParametresBulle.h"

namespace {

// A text of `caracteres` characters 6 pixels wide, lines 13 pixels high.
std::function<int(int)> TexteDe(int caracteres) {
  return [caracteres](int largeur) {
    const int pixels = caracteres * 6;
    return (pixels + largeur - 1) / largeur * 13;
  };
}

TMesuresTexteBulle Mesures(int preferee, QSize maximum, QSize icone = {}, QSize titre = {}) {
  TMesuresTexteBulle m;
  m.LargeurPreferee = preferee;
  m.Maximum = maximum;
  m.Icone = icone;
  m.Titre = titre;
  return m;
}

TEST(DispositionBulle, UnTexteCourtPrendLaLargeurDemandee) {
  const TDispositionTexteBulle d = DisposerTexteBulle(Mesures(400, QSize(600, 400)), TexteDe(20));
  EXPECT_EQ(d.Texte, QRect(10, 10, 380, 13));
  EXPECT_EQ(d.Panneau, QSize(400, 33));
  EXPECT_FALSE(d.Defilement);
  EXPECT_TRUE(d.Icone.isEmpty());
  EXPECT_TRUE(d.Titre.isEmpty());
}

TEST(DispositionBulle, LIconeEtLeTitrePlacentLeTexte) {
  // Icon and title: the title beside the icon, the text below the icon.
  TDispositionTexteBulle d =
      DisposerTexteBulle(Mesures(400, QSize(600, 400), QSize(32, 32), QSize(70, 13)), TexteDe(20));
  EXPECT_EQ(d.Icone, QRect(10, 10, 32, 32));
  EXPECT_EQ(d.Titre, QRect(50, 12, 70, 13));
  EXPECT_EQ(d.Texte.topLeft(), QPoint(10, 50));
  // No icon (kind 3): the title starts at the left margin, the text below it.
  d = DisposerTexteBulle(Mesures(400, QSize(600, 400), {}, QSize(70, 13)), TexteDe(20));
  EXPECT_EQ(d.Titre, QRect(10, 12, 70, 13));
  EXPECT_EQ(d.Texte.topLeft(), QPoint(10, 33));
  // An icon without title: the text below the icon.
  d = DisposerTexteBulle(Mesures(400, QSize(600, 400), QSize(32, 32)), TexteDe(20));
  EXPECT_TRUE(d.Titre.isEmpty());
  EXPECT_EQ(d.Texte.topLeft(), QPoint(10, 50));
}

TEST(DispositionBulle, TropHauteLaBulleSElargitPuisRevientVersLaLargeurDemandee) {
  // 3600 pixels of text, 180 wide: 20 lines, too tall for 150. Widened to
  // 480, then narrowed by 10 while it holds: 390 gives exactly 150.
  TDispositionTexteBulle d = DisposerTexteBulle(Mesures(200, QSize(500, 150)), TexteDe(600));
  EXPECT_EQ(d.Texte, QRect(10, 10, 390, 130));
  EXPECT_EQ(d.Panneau, QSize(410, 150));
  EXPECT_FALSE(d.Defilement);
  // With 149, 390 is one step too far: back to 400.
  d = DisposerTexteBulle(Mesures(200, QSize(500, 149)), TexteDe(600));
  EXPECT_EQ(d.Texte, QRect(10, 10, 400, 117));
  EXPECT_EQ(d.Panneau, QSize(420, 137));
  EXPECT_FALSE(d.Defilement);
}

TEST(DispositionBulle, TropLargeLaBulleSeResserre) {
  const TDispositionTexteBulle d = DisposerTexteBulle(Mesures(600, QSize(300, 400)), TexteDe(50));
  EXPECT_EQ(d.Texte, QRect(10, 10, 280, 26));
  EXPECT_EQ(d.Panneau, QSize(300, 46));
}

TEST(DispositionBulle, LeTitreNEstJamaisCoupe) {
  const TDispositionTexteBulle d = DisposerTexteBulle(Mesures(100, QSize(600, 400), {}, QSize(300, 13)), TexteDe(5));
  EXPECT_EQ(d.Panneau.width(), 320);
  EXPECT_EQ(d.Texte, QRect(10, 33, 300, 13));
  EXPECT_EQ(d.Panneau.height(), 56);
}

TEST(DispositionBulle, UnTexteTropLongDefileDansLaPlusGrandePlace) {
  const TDispositionTexteBulle d =
      DisposerTexteBulle(Mesures(400, QSize(300, 200), QSize(32, 32), QSize(70, 13)), TexteDe(100000));
  EXPECT_TRUE(d.Defilement);
  EXPECT_EQ(d.Panneau, QSize(300, 200));
  // Widened to 280 by the first rule, then 20 left for the scroll bar.
  EXPECT_EQ(d.Texte.width(), 260);
  EXPECT_EQ(d.Texte.height(), (600000 + 259) / 260 * 13 + 10);
  EXPECT_EQ(d.Contenu, QSize(270, d.Texte.y() + d.Texte.height()));
  EXPECT_EQ(d.Icone, QRect(10, 10, 32, 32));
}

TEST(DispositionBulle, DesMesuresAbsurdesDonnentUnPanneauBorne) {
  // No text, no room, a huge width asked: the smallest room, quickly.
  TDispositionTexteBulle d = DisposerTexteBulle(Mesures(1000000000, QSize(0, 0)), TexteDe(0));
  EXPECT_EQ(d.Panneau, QSize(MaximumMinimal.width(), 20));
  EXPECT_FALSE(d.Defilement);
  // A negative width asked: the narrowest text.
  d = DisposerTexteBulle(Mesures(-5, QSize(600, 400)), TexteDe(3));
  EXPECT_EQ(d.Texte.width(), LargeurTexteMinimale);
  // Negative room and a long text: a scroll box of the smallest room.
  d = DisposerTexteBulle(Mesures(400, QSize(-300, -20)), TexteDe(5000));
  EXPECT_TRUE(d.Defilement);
  EXPECT_EQ(d.Panneau, MaximumMinimal);
  EXPECT_GE(d.Texte.width(), LargeurTexteMinimale);
}

TEST(ParametresBulle, LesElementsSontCitesEtJoints) {
  EXPECT_EQ(JoindreParams({"Title=L'option", "MainPanelBestWidth=400"}),
            QStringLiteral("'Title=L''option';'MainPanelBestWidth=400'"));
  EXPECT_EQ(JoindreParams({}), QString());
  const QStringList elements = {"IconeResName=", "Title=Info; \"été\"", "Text='a''b'=c;", ""};
  EXPECT_EQ(SeparerParams(JoindreParams(elements)), elements);
}

TEST(ParametresBulle, LesValeursSeLisentParNomSansRegarderLaCasse) {
  const QStringList e = SeparerParams(QStringLiteral("'Title=Un';'title=Deux';'Text=a=b';'MainPanelBestWidth= 400 '"));
  EXPECT_EQ(ValeurParam(e, QStringLiteral("TITLE")), QStringLiteral("Un"));
  EXPECT_EQ(ValeurParam(e, QStringLiteral("Text")), QStringLiteral("a=b"));
  EXPECT_EQ(ValeurParam(e, QStringLiteral("Absent")), QString());
  EXPECT_EQ(EntierParam(e, QStringLiteral("MainPanelBestWidth")), 400);
}

TEST(ParametresBulle, UnNombreAbsentOuMalFormeNeDonneRien) {
  const QStringList e = SeparerParams(QStringLiteral("'A=abc';'B=99999999999';'C=';'D=-5';'E=12px';'F=0x10'"));
  for (const char* nom : {"A", "B", "C", "E", "F", "Z"}) {
    EXPECT_FALSE(EntierParam(e, QString::fromLatin1(nom)).has_value()) << nom;
  }
  EXPECT_EQ(EntierParam(e, QStringLiteral("D")), -5);
}

TEST(ParametresBulle, UnTexteMalFormeSeLitSansDommage) {
  EXPECT_EQ(SeparerParams(QStringLiteral("'ouvert=sans fin")), QStringList{"ouvert=sans fin"});
  EXPECT_EQ(SeparerParams(QStringLiteral("a=1;'b=2'x;;c")), (QStringList{"a=1", "b=2x", "", "c"}));
  EXPECT_EQ(SeparerParams(QStringLiteral("'''")), QStringList{"'"});
  EXPECT_TRUE(SeparerParams(QString()).isEmpty());
  // Any list of any characters comes back whole.
  std::mt19937 hasard(1234);
  const QString alphabet = QStringLiteral("ab=';\"\n\r\t é€");
  for (int essai = 0; essai < 500; ++essai) {
    QStringList elements;
    const int n = static_cast<int>(hasard() % 6);
    for (int i = 0; i < n; ++i) {
      QString e;
      const int longueur = static_cast<int>(hasard() % 12);
      for (int j = 0; j < longueur; ++j) e += alphabet[static_cast<qsizetype>(hasard() % alphabet.size())];
      elements.append(e);
    }
    ASSERT_EQ(SeparerParams(JoindreParams(elements)), elements);
    // Cut anywhere, it still reads.
    const QString texte = JoindreParams(elements);
    SeparerParams(texte.left(static_cast<qsizetype>(hasard() % (texte.size() + 1))));
  }
}

}  // namespace
