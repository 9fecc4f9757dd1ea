// The layout of the two now-playing lines, measured with the bundled skin
// font: sizes, scrolling, placement, hints, tray tip, clipboard, colours.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include "ApplicationQt.h"

#include <algorithm>

#include "MiseEnPageTitre.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

const QString kBase = QStringLiteral("Ampliphonie le Player 1.2.0.7");

// The labels' font: the window's bundled Comic Neue Bold.
QFont PoliceFenetre() {
  // The family name comes from the registration itself, so the fonts are registered before any
  // measurement.
  const auto polices = Ressources::EnregistrerPolices();
  QFont police(polices.Comic);
  police.setBold(true);
  return police;
}

int Largeur(const QString& texte, int taille) {
  // Width is taken on the displayed text, where a doubled "&" counts as one character. Measuring
  // the stored text would make such lines look too wide.
  return QFontMetrics(PoliceALaTaille(PoliceFenetre(), taille)).horizontalAdvance(TexteAffiche(texte));
}
// The height depends on the font and size alone, not on the text, so an empty line has the same
// height as a full one.
int HauteurTexte(int taille) { return QFontMetrics(PoliceALaTaille(PoliceFenetre(), taille)).height(); }

// The default geometry gives a column of 229 pixels starting at x = 179. The false argument means
// no podcast is playing.
TMiseEnPageTitre Disposer(const QString& artiste, const QString& titre, const TGeometrieBande& bande = {}) {
  return MiseEnPageTitre(artiste, titre, false, kBase, PoliceFenetre(), bande);
}

TEST(MiseEnPageTitre, LaPoliceEmbarqueeSertALaMesure) {
  // QFontInfo reports the font actually in use, while QFont only holds the one requested. If Qt
  // had substituted another face, every width in these tests would be measured on the wrong font.
  EXPECT_EQ(QFontInfo(PoliceFenetre()).family(), QStringLiteral("Comic Neue"));
  EXPECT_TRUE(QFontInfo(PoliceFenetre()).bold());
}

TEST(MiseEnPageTitre, UnTitreAvecTiretDonneDeuxLignesEtUneAstuceExacte) {
  const auto page = Disposer(QStringLiteral("Les Volts"), QStringLiteral("Orage"));
  // The field names run opposite to their content: Titre is the upper line and carries the artist,
  // while Artiste is the lower line and carries the title.
  EXPECT_EQ(page.Titre.Legende, QStringLiteral("Les Volts"));
  EXPECT_EQ(page.Artiste.Legende, QStringLiteral("Orage"));
  // The stored hint separates its lines with a carriage return, and AstuceAffichee turns it into
  // the line feed that is shown. The runs of spaces are part of the expected text, and they differ
  // from those in the tray tip.
  const QString attendue = QStringLiteral("Groupe/Animateur     : Les Volts\r    Titre/Emission        : Orage");
  EXPECT_EQ(page.Astuce, attendue);
  EXPECT_EQ(AstuceAffichee(page.Astuce),
            QStringLiteral("Groupe/Animateur     : Les Volts\n    Titre/Emission        : Orage"));
  EXPECT_TRUE(page.AstucesActives);
  EXPECT_TRUE(page.CopierActif);
  EXPECT_FALSE(page.DefilementActif);
  // An empty scroll text is how a line says that it fits and stays still.
  EXPECT_TRUE(page.Titre.Defilement.Texte.isEmpty());
  EXPECT_TRUE(page.Artiste.Defilement.Texte.isEmpty());
  EXPECT_EQ(page.InfoBulle, kBase + QStringLiteral("\r\rGroupe/Animateur : Les Volts\rTitre/Emission        : Orage"));
  EXPECT_EQ(page.ArtisteAffiche, QStringLiteral("Les Volts"));
  EXPECT_EQ(page.TitreAffiche, QStringLiteral("Orage"));
  // Short lines are centred in the 229-pixel column from x = 179.
  for (const TLigneTitre* ligne : {&page.Titre, &page.Artiste}) {
    EXPECT_EQ(ligne->LargeurTexte, Largeur(ligne->Legende, ligne->TaillePixels));
    // The integer division leaves any odd pixel on the right: a text 100 wide gets 129 / 2 = 64
    // and starts at x = 243.
    EXPECT_EQ(ligne->Gauche, 179 + (229 - ligne->LargeurTexte) / 2);
  }
}

TEST(MiseEnPageTitre, UnTitreSansTiretNOccupeQueLaLigneDuBas) {
  const QString titre = QStringLiteral("Le journal de midi");
  const auto page = Disposer(QString(), titre);
  EXPECT_TRUE(page.Titre.Legende.isEmpty());
  EXPECT_EQ(page.Artiste.Legende, titre);
  // Without an artist the group line disappears together with its separator, but the title line
  // keeps its four leading spaces.
  EXPECT_EQ(page.Astuce, QStringLiteral("    Titre/Emission        : ") + titre);
  EXPECT_EQ(page.InfoBulle, kBase + QStringLiteral("\r\rTitre/Emission        : ") + titre);
  EXPECT_EQ(InfoBulleAffichee(page.InfoBulle), kBase + QStringLiteral("\n\nTitre/Emission        : ") + titre);
}

TEST(MiseEnPageTitre, LEtCommercialEstSimplePartoutSaufDansLaBulleDuTiroir) {
  // The stream player stores "&" doubled.
  const auto page = Disposer(QStringLiteral("Les Volts"), QStringLiteral("Rock && Roll"));
  // The caption itself keeps the doubled "&", and only its displayed form has one. The hint, in
  // contrast, is stored with a single "&" already.
  EXPECT_EQ(TexteAffiche(page.Artiste.Legende), QStringLiteral("Rock & Roll"));
  EXPECT_TRUE(page.Astuce.endsWith(QStringLiteral(": Rock & Roll")));
  EXPECT_FALSE(page.Astuce.contains(QStringLiteral("&&")));
  EXPECT_TRUE(AstuceAffichee(page.Astuce).endsWith(QStringLiteral(": Rock & Roll")));
  // The stored tray tip holds three "&" for the pair received, and InfoBulleAffichee brings them
  // back to one. Changing one of the two forms without the other would show the wrong number.
  EXPECT_TRUE(page.InfoBulle.endsWith(QStringLiteral(": Rock &&& Roll")));
  EXPECT_TRUE(InfoBulleAffichee(page.InfoBulle).endsWith(QStringLiteral(": Rock & Roll")));
  EXPECT_EQ(TexteInfos(QStringLiteral("Les Volts"), QStringLiteral("Rock && Roll")),
            QStringLiteral("Les Volts - Rock & Roll"));
}

TEST(MiseEnPageTitre, UnTexteTropLargeDefileAGaucheUnPixelSous11Points) {
  const QString titre = QStringLiteral("Une très longue émission de radio qui ne tient pas sur une ligne");
  // The title must be too wide even at 15 pixels, so that the size drops to its floor of 14 before
  // scrolling starts.
  ASSERT_GT(Largeur(titre, 15), 229);
  const auto page = Disposer(QStringLiteral("Les Volts"), titre);
  EXPECT_EQ(page.Artiste.TaillePixels, 14);
  EXPECT_EQ(page.Artiste.Gauche, 179);
  EXPECT_TRUE(page.DefilementActif);
  // The 13 spaces separate the end of the title from its beginning when the text comes round
  // again.
  EXPECT_EQ(page.Artiste.Defilement.Texte, titre + QString(13, u' '));
  EXPECT_EQ(page.Artiste.Defilement.Largeur, 229);
  // The first step is already taken: the line shows from its first character.
  EXPECT_EQ(page.Artiste.Defilement.Position, 1);
  ASSERT_FALSE(page.Artiste.Legende.isEmpty());
  EXPECT_TRUE(titre.startsWith(page.Artiste.Legende));
  // Together with the check on one more character below, this pins the caption as the longest
  // prefix that fits. The width kept in the page is that of this prefix, not of the whole title.
  EXPECT_LE(Largeur(page.Artiste.Legende, 14), 229);
  EXPECT_EQ(page.Artiste.LargeurTexte, Largeur(page.Artiste.Legende, 14));
  EXPECT_GT(Largeur(titre.left(page.Artiste.Legende.size() + 1), 14), 229);
  // The hint keeps the whole title.
  EXPECT_TRUE(page.Astuce.endsWith(titre));
  EXPECT_TRUE(page.Titre.Defilement.Texte.isEmpty());
}

TEST(MiseEnPageTitre, UneLigneDeLaLargeurExacteNeDefilePas) {
  const QString titre = QStringLiteral("Une très longue émission de radio du soir");
  const int largeur = Largeur(titre, 14);
  // At 15 pixels the title is at least as wide as the column built below, so the size has to fall
  // to 14, where it fits exactly.
  ASSERT_GE(Largeur(titre, 15), largeur);
  TGeometrieBande juste;
  // The column is the window width less 191 pixels; a window of 420, for example, leaves 229.
  juste.LargeurFenetre = largeur + 191;
  const auto page = Disposer(QString(), titre, juste);
  EXPECT_EQ(page.Artiste.TaillePixels, 14);
  EXPECT_TRUE(page.Artiste.Defilement.Texte.isEmpty());
  EXPECT_FALSE(page.DefilementActif);
  EXPECT_EQ(page.Artiste.Gauche, 179);
  EXPECT_EQ(page.Artiste.Legende, titre);

  // One pixel less is enough to start scrolling, so a line scrolls only when its text is strictly
  // wider than the column.
  TGeometrieBande etroite = juste;
  etroite.LargeurFenetre -= 1;
  EXPECT_EQ(Disposer(QString(), titre, etroite).Artiste.Defilement.Largeur, largeur - 1);
}

TEST(MiseEnPageTitre, LesTaillesRespectentLeursLimites) {
  // The pairs cover a short artist, a medium one, one that is long for the column, and no text at
  // all. The rules below are checked by measuring again, so no font-dependent size is written
  // down.
  for (const auto& [artiste, titre] :
       {std::pair{QStringLiteral("Zoé"), QStringLiteral("Ici")},
        std::pair{QStringLiteral("Les Volts"), QStringLiteral("Orage")},
        std::pair{QStringLiteral("The Very Long Band Name of Tonight"), QStringLiteral("A")},
        std::pair{QString(), QString()}}) {
    SCOPED_TRACE(artiste.toStdString() + " / " + titre.toStdString());
    const auto page = Disposer(artiste, titre);
    const int haut = page.Titre.TaillePixels;
    const int bas = page.Artiste.TaillePixels;
    EXPECT_GE(haut, 14);
    EXPECT_LE(haut, 24);
    // The upper size is the largest that keeps every limit (or 14).
    if (haut > 14) {
      EXPECT_LT(Largeur(artiste, haut), 229);
      EXPECT_LT(HauteurTexte(haut), 30);
    }
    if (haut < 24 && haut > 14) {
      // One size more must break the width or the height limit, otherwise the layout stopped
      // growing too early. Sizes 24 and 14 are left out because the cap or the floor explains
      // them.
      const bool limite = Largeur(artiste, haut + 1) >= 229 || HauteurTexte(haut + 1) >= 30;
      EXPECT_TRUE(limite);
    }
    EXPECT_EQ(page.Titre.HauteurTexte, HauteurTexte(haut));
    EXPECT_EQ(page.Artiste.HauteurTexte, HauteurTexte(bas));
    // The lower line: at least 3 pixels under the upper one unless it is
    // already at its floor of one pixel below 11 points.
    EXPECT_GE(bas, 14);
    // The floor wins over the 3-pixel difference: an upper line of 16 would ask for 13 below it,
    // and the lower one stays at 14.
    if (bas > 14) {
      EXPECT_LE(bas, haut - 3);
      EXPECT_LT(HauteurTexte(bas), 23);
    }
    // The block of both lines and their gap, centred in 55 pixels from y = 65.
    const int h1 = page.Titre.HauteurTexte;
    const int h2 = page.Artiste.HauteurTexte;
    // The 53 is the 55-pixel area less the gap of 2. Heights of 29 and 20 give 65 + 4 / 2 = 67.
    // Heights adding up to 60 would give 62, and the maximum keeps the block from rising above 65.
    EXPECT_EQ(page.Titre.Haut, std::max(65, 65 + (53 - h1 - h2) / 2));
    EXPECT_EQ(page.Artiste.Haut, page.Titre.Haut + h1 + 2);
  }
}

TEST(MiseEnPageTitre, UnArtisteCourtGranditEtLaLigneDuBasResteDe3PixelsPlusPetite) {
  const auto page = Disposer(QStringLiteral("Zoé"), QStringLiteral("Ici"));
  // Above 17, subtracting 3 still leaves more than the floor of 14, so the next check really
  // exercises the difference between the lines.
  EXPECT_GT(page.Titre.TaillePixels, 17);
  EXPECT_LE(page.Artiste.TaillePixels, page.Titre.TaillePixels - 3);
  EXPECT_LT(page.Artiste.HauteurTexte, 23);
  EXPECT_LT(page.Titre.HauteurTexte, 30);
}

TEST(MiseEnPageTitre, UnPodcastNaPasDAstuceMaisGardeSaBulle) {
  const QString titre = QStringLiteral("Pour relancer l'écoute en direct, cliquez sur l'icône \"Play\" ci-dessus.");
  for (bool muet : {false, true}) {
    const QString artiste = ArtistePodcast(muet);
    EXPECT_EQ(artiste, muet ? QStringLiteral("Podcast en pause.") : QStringLiteral("Vous écoutez un podcast."));
    const auto page = MiseEnPageTitre(artiste, titre, true, kBase, PoliceFenetre());
    EXPECT_TRUE(page.Astuce.isEmpty());
    // The equality is exact: during a podcast the tip names the state on its group line and leaves
    // out the title line, although a title was given.
    EXPECT_EQ(page.InfoBulle, kBase + QStringLiteral("\r\rGroupe/Animateur : ") + artiste);
    EXPECT_EQ(page.Titre.Legende, artiste);
  }
  EXPECT_EQ(TexteInfos(QStringLiteral("Vous écoutez un podcast."), titre),
            QStringLiteral("Vous écoutez un podcast. - ") + titre);
}

TEST(MiseEnPageTitre, LeTexteCopieJointLesPartiesNonVides) {
  const struct {
    const char* artiste;
    const char* titre;
    const char* attendu;
  } cas[] = {
      {"Les Volts", "Orage", "Les Volts - Orage"},
      {"  Les Volts ", " Orage  ", "Les Volts - Orage"},
      {"Les Volts", "   ", "Les Volts"},
      {"", "Orage", "Orage"},
      {"", "", ""},
      {"Simon && Garfunkel", "Rock && Roll", "Simon & Garfunkel - Rock & Roll"},
  };
  // Each part is trimmed before it is tested for emptiness, so a title of three spaces brings no "
  // - " with it. Doubled "&" become single in both parts.
  for (const auto& c : cas)
    EXPECT_EQ(TexteInfos(QString::fromUtf8(c.artiste), QString::fromUtf8(c.titre)), QString::fromUtf8(c.attendu))
        << c.artiste << " / " << c.titre;
}

TEST(MiseEnPageTitre, LeReposVideTout) {
  const auto page = MiseEnPageRepos(kBase);
  EXPECT_TRUE(page.Titre.Legende.isEmpty());
  EXPECT_TRUE(page.Artiste.Legende.isEmpty());
  EXPECT_TRUE(page.Titre.Defilement.Texte.isEmpty());
  EXPECT_TRUE(page.Artiste.Defilement.Texte.isEmpty());
  EXPECT_FALSE(page.AstucesActives);
  EXPECT_FALSE(page.CopierActif);
  EXPECT_FALSE(page.DefilementActif);
  EXPECT_TRUE(page.ArtisteAffiche.isEmpty());
  EXPECT_TRUE(page.TitreAffiche.isEmpty());
  // The idle tip falls back to the program's base text and is not emptied like the lines.
  EXPECT_EQ(page.InfoBulle, kBase);
}

TEST(MiseEnPageTitre, LActionDuTicSuitLeFluxEtLesTextes) {
  const QString a = QStringLiteral("Les Volts");
  const QString t = QStringLiteral("Orage");
  // A closed stream wins over the comparison: the texts are identical here and the answer is still
  // the idle state.
  EXPECT_EQ(ActionTitre(false, a, t, a, t), TActionTitre::Repos);
  EXPECT_EQ(ActionTitre(true, a, t, a, t), TActionTitre::CouleurSeule);
  // The comparison is case-sensitive, so a mere change of capital lays the lines out again.
  EXPECT_EQ(ActionTitre(true, a, t, a, QStringLiteral("orage")), TActionTitre::MiseEnPage);
  EXPECT_EQ(ActionTitre(true, a, t, QStringLiteral("Podcast en pause."), t), TActionTitre::MiseEnPage);
  // A stream opening with both texts empty lays nothing out.
  EXPECT_EQ(ActionTitre(true, QString(), QString(), QString(), QString()), TActionTitre::CouleurSeule);
}

// The wave starts at the smaller bound whatever the argument order, climbs to the larger one and
// comes back, with a period of twice their distance. Between 0 and 255, t = 300 is 45 past the top
// and gives 210. Equal bounds have a period of zero and must still return their value. For 10 and
// 20, t = 25 is 5 into the second period and gives 15, and so does t = -5.
TEST(MiseEnPageTitre, LOscillationEstUneOndeTriangulaire) {
  const struct {
    int a, b;
    qint64 t;
    int attendu;
  } cas[] = {
      {0, 255, 0, 0},     {0, 255, 255, 255}, {0, 255, 510, 0}, {0, 255, 300, 210}, {255, 0, 10, 10},
      {255, 0, 265, 245}, {7, 7, 123, 7},     {10, 20, 25, 15}, {10, 20, -5, 15},   {0, 255, 51000, 0},
  };
  for (const auto& c : cas) EXPECT_EQ(Oscillation(c.a, c.b, c.t), c.attendu) << c.a << " " << c.b << " " << c.t;
}

TEST(MiseEnPageTitre, LaCouleurDuPodcastPulseEntreJauneEtBlanc) {
  const QColor blanc(255, 255, 255);
  EXPECT_EQ(CouleurTitre(false, 12345), blanc);
  EXPECT_EQ(CouleurTitre(true, 0), QColor(255, 255, 0));
  // The tick count is divided by 100 and rounded half to even, and the result drives the blue
  // channel from 0 to 255. So 25500 ms gives 255, which is white, and 250 ms gives 2.5, rounded to
  // 2, while 251 ms gives 3.
  EXPECT_EQ(CouleurTitre(true, 25500), blanc);                // t = 255
  EXPECT_EQ(CouleurTitre(true, 51000), QColor(255, 255, 0));  // a full cycle: 51 s
  EXPECT_EQ(CouleurTitre(true, 50).blue(), 0);                // 0.5 rounds to 0
  EXPECT_EQ(CouleurTitre(true, 150).blue(), 2);               // 1.5 rounds to 2
  EXPECT_EQ(CouleurTitre(true, 250).blue(), 2);               // 2.5 rounds to 2
  EXPECT_EQ(CouleurTitre(true, 251).blue(), 3);
  // Each channel swings between its own two bounds from the smaller one. At step 5 red is 5, green
  // has equal bounds and stays at 100, and blue is 5 and not 195, although it was given as 200
  // then 0.
  EXPECT_EQ(CouleurOscillante(QColor(0, 100, 200), QColor(10, 100, 0), 5), QColor(5, 100, 5));
}

TEST(MiseEnPageTitre, DesTextesHostilesNeCassentRien) {
  const QString enorme(20000, u'W');
  // The lower line gets an odd number of "&" followed by control characters, which cannot be split
  // into pairs.
  const auto page = Disposer(enorme, QStringLiteral("&&&&&\r\n\t"));
  EXPECT_EQ(page.Titre.TaillePixels, 14);
  // The scroll text keeps all 20000 characters plus the 13 spaces; only the caption is cut to the
  // column.
  EXPECT_EQ(page.Titre.Defilement.Texte.size(), 20013);
  EXPECT_LE(Largeur(page.Titre.Legende, 14), 229);
  TGeometrieBande minuscule;
  minuscule.LargeurFenetre = 100;  // no width at all for the column
  const auto etroite = Disposer(QStringLiteral("Les Volts"), QStringLiteral("Orage"), minuscule);
  // The column would be 100 - 191 = -91 pixels wide, so not even one character fits. The line
  // still starts at the column's left edge and is not centred on a negative width.
  EXPECT_TRUE(etroite.Titre.Legende.isEmpty());
  EXPECT_EQ(etroite.Titre.Gauche, 179);
}

}  // namespace
