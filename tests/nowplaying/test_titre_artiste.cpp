// The title display room: one layout per change of what is on air, the
// colour tick, the scroll steps, the idle state, the tray tip and its
// ownership by the start-up countdown, the clipboard text. The sound unit is
// faked at its narrow seam (ISonTitre); fonts are the bundled ones.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include "ApplicationQt.h"

#include "MiseEnPageTitre.h"
#include "Ressources.h"
#include "SonTitre.h"
#include "Texte.h"
#include "TitreArtiste.h"

namespace {

const QString kBase = QStringLiteral("Ampliphonie le Player 1.2.0.7");

struct SonFactice : ISonTitre {
  std::uint32_t flux = 0;
  bool podcast = false;
  bool muet = false;
  std::uint32_t FluxAudio() const override { return flux; }
  bool PodcastEnCours() const override { return podcast; }
  bool Muet() const override { return muet; }
};

QFont PoliceFenetre() {
  QFont police(Ressources::EnregistrerPolices().Comic);
  police.setBold(true);
  return police;
}

// A tick count the test sets.
struct HorlogeEssai : THorlogeSysteme {
  qint64 ticksMs = 0;
  qint64 TicksMs() const override { return ticksMs; }
};

class TitreArtiste : public ::testing::Test {
 protected:
  SonFactice son;
  HorlogeEssai horloge;
  TTitreArtiste titre{son, PoliceFenetre(), kBase, horloge};
  QSignalSpy pages{&titre, &TTitreArtiste::MiseEnPageChange};
  QSignalSpy bulles{&titre, &TTitreArtiste::InfoBulleChange};
  QSignalSpy couleurs{&titre, &TTitreArtiste::CouleurChange};

  QTimer* Horloge(const char* nom) { return titre.findChild<QTimer*>(QString::fromLatin1(nom)); }
  QString DerniereBulle() { return bulles.isEmpty() ? QString() : bulles.last().at(0).toString(); }
};

TEST_F(TitreArtiste, SesHorlogesSontNommeesEtArreteesALaCreation) {
  ASSERT_NE(Horloge("HorlogeAfficheTitreArtiste"), nullptr);
  ASSERT_NE(Horloge("HorlogeTitreArtisteDefilant"), nullptr);
  EXPECT_EQ(Horloge("HorlogeAfficheTitreArtiste")->interval(), 500);
  EXPECT_EQ(Horloge("HorlogeTitreArtisteDefilant")->interval(), 150);
  EXPECT_FALSE(Horloge("HorlogeAfficheTitreArtiste")->isActive());
  // A run before the end of construction leaves the tick off.
  titre.AfficherTitreArtiste();
  EXPECT_FALSE(Horloge("HorlogeAfficheTitreArtiste")->isActive());
  titre.Demarrer();
  titre.AfficherTitreArtiste();
  EXPECT_TRUE(Horloge("HorlogeAfficheTitreArtiste")->isActive());
}

TEST_F(TitreArtiste, UnNouveauTitreEstDisposeAussitotEtUneSeuleFois) {
  son.flux = 7;
  titre.SurTitreChange(QStringLiteral("Orage"), QStringLiteral("Les Volts"));
  ASSERT_EQ(pages.size(), 1);
  const auto page = pages.last().at(0).value<TMiseEnPageTitre>();
  EXPECT_EQ(page.Titre.Legende, QStringLiteral("Les Volts"));
  EXPECT_EQ(page.Artiste.Legende, QStringLiteral("Orage"));
  EXPECT_EQ(page.Astuce, QStringLiteral("Groupe/Animateur     : Les Volts\r    Titre/Emission        : Orage"));
  EXPECT_EQ(DerniereBulle(), kBase + QStringLiteral("\r\rGroupe/Animateur : Les Volts\rTitre/Emission        : Orage"));
  // The ticks that follow only keep the colour: nothing changed.
  titre.AfficherTitreArtiste();
  titre.AfficherTitreArtiste();
  EXPECT_EQ(pages.size(), 1);
  EXPECT_EQ(bulles.size(), 1);
  EXPECT_EQ(titre.TexteACopier(), QStringLiteral("Les Volts - Orage"));
}

TEST_F(TitreArtiste, RockAndRollGardeUnSeulEtCommercialSaufDansLaBulleStockee) {
  son.flux = 7;
  // The sound unit stores "&" doubled, as the labels need it.
  titre.SurTitreChange(QStringLiteral("Rock && Roll"), QStringLiteral("Les Volts"));
  const auto page = titre.Page();
  EXPECT_EQ(TexteAffiche(page.Artiste.Legende), QStringLiteral("Rock & Roll"));
  EXPECT_EQ(AstuceAffichee(page.Astuce),
            QStringLiteral("Groupe/Animateur     : Les Volts\n    Titre/Emission        : Rock & Roll"));
  EXPECT_TRUE(DerniereBulle().endsWith(QStringLiteral("Titre/Emission        : Rock &&& Roll")));
  EXPECT_EQ(InfoBulleAffichee(DerniereBulle()),
            kBase + QStringLiteral("\n\nGroupe/Animateur : Les Volts\nTitre/Emission        : Rock & Roll"));
  EXPECT_EQ(titre.TexteACopier(), QStringLiteral("Les Volts - Rock & Roll"));
}

TEST_F(TitreArtiste, UnTexteTropLargeDefileDepuisX179) {
  son.flux = 7;
  titre.Demarrer();
  const QString long_ = QStringLiteral("Une émission qui parle longtemps de tout et du reste");
  titre.SurTitreChange(long_, QString());
  const auto& ligne = titre.Page().Artiste;
  EXPECT_EQ(ligne.Gauche, 179);
  EXPECT_EQ(ligne.TaillePixels, kPixels11Points - 1);
  EXPECT_EQ(titre.DefilementArtiste().Texte, long_ + QString(13, u' '));
  EXPECT_EQ(titre.DefilementArtiste().Position, 1);  // the first step is shown at once
  EXPECT_TRUE(Horloge("HorlogeTitreArtisteDefilant")->isActive());
  QSignalSpy pas(&titre, &TTitreArtiste::LegendeArtisteChange);
  QSignalSpy pasHaut(&titre, &TTitreArtiste::LegendeTitreChange);
  titre.HorlogeTitreArtisteDefilantTimer();
  titre.HorlogeTitreArtisteDefilantTimer();
  ASSERT_EQ(pas.size(), 2);
  EXPECT_TRUE(pasHaut.isEmpty());  // the upper line fits: it stays
  EXPECT_EQ(titre.DefilementArtiste().Position, 3);
  EXPECT_TRUE(long_.mid(2).startsWith(pas.last().at(0).toString().left(10)));
  // A title that fits stops the scrolling.
  titre.SurTitreChange(QStringLiteral("Court"), QString());
  EXPECT_FALSE(Horloge("HorlogeTitreArtisteDefilant")->isActive());
  EXPECT_TRUE(titre.DefilementArtiste().Texte.isEmpty());
}

TEST_F(TitreArtiste, FenetreCacheeLesLignesAttendentEtRepartentDOuEllesEtaient) {
  son.flux = 7;
  son.podcast = true;
  titre.Demarrer();
  horloge.ticksMs = 0;
  const QString long_ = QStringLiteral("Une émission qui parle longtemps de tout et du reste");
  titre.SurTitreChange(long_, QStringLiteral("Vous écoutez un podcast."));
  auto* defilant = Horloge("HorlogeTitreArtisteDefilant");
  ASSERT_TRUE(defilant->isActive());
  titre.HorlogeTitreArtisteDefilantTimer();
  const int position = titre.DefilementArtiste().Position;
  const int couleursAvant = couleurs.size();

  titre.DefinirFenetreMontree(false);
  EXPECT_FALSE(defilant->isActive());
  // The layout tick goes on for the tray tip, without the pulse nor a scroll step.
  horloge.ticksMs = 12750;
  titre.AfficherTitreArtiste();
  EXPECT_TRUE(Horloge("HorlogeAfficheTitreArtiste")->isActive());
  EXPECT_FALSE(defilant->isActive());
  EXPECT_EQ(couleurs.size(), couleursAvant);
  EXPECT_EQ(titre.DefilementArtiste().Position, position);

  titre.DefinirFenetreMontree(true);
  EXPECT_TRUE(defilant->isActive());
  EXPECT_EQ(titre.DefilementArtiste().Position, position);
  ASSERT_EQ(couleurs.size(), couleursAvant + 1);  // the colour of the moment
  EXPECT_EQ(couleurs.last().at(0).value<QColor>(), QColor(255, 255, 128));
  titre.HorlogeTitreArtisteDefilantTimer();
  EXPECT_EQ(titre.DefilementArtiste().Position, position + 1);

  // A new layout while hidden scrolls only once the window is back.
  titre.DefinirFenetreMontree(false);
  titre.SurTitreChange(long_ + QStringLiteral(" encore"), QString());
  EXPECT_FALSE(defilant->isActive());
  titre.DefinirFenetreMontree(true);
  EXPECT_TRUE(defilant->isActive());
}

TEST_F(TitreArtiste, UneRelanceSilencieuseGardeLesLignesLaBulleEtLeMenu) {
  QSignalSpy vidages(&titre, &TTitreArtiste::MusiqueEnCoursVidee);
  son.flux = 7;
  titre.SurTitreChange(QStringLiteral("Orage"), QStringLiteral("Les Volts"));
  const QString bulle = DerniereBulle();
  titre.DefinirRelance(true, false);
  son.flux = 0;  // the stop of the reconnection
  titre.AfficherTitreArtiste();
  titre.AfficherTitreArtiste();
  EXPECT_EQ(pages.size(), 1);
  EXPECT_EQ(titre.LegendeTitre(), QStringLiteral("Les Volts"));
  EXPECT_EQ(titre.TexteACopier(), QStringLiteral("Les Volts - Orage"));
  EXPECT_EQ(DerniereBulle(), bulle);
  EXPECT_TRUE(vidages.isEmpty());
  // It succeeds with the same title: nothing moves.
  son.flux = 8;
  titre.SurTitreChange(QStringLiteral("Orage"), QStringLiteral("Les Volts"));
  titre.DefinirRelance(false, false);
  EXPECT_EQ(pages.size(), 1);
  EXPECT_TRUE(vidages.isEmpty());

  // One that fails shows the idle state at its end, and forgets what was on air.
  titre.DefinirRelance(true, false);
  son.flux = 0;
  titre.AfficherTitreArtiste();
  EXPECT_EQ(pages.size(), 1);
  titre.DefinirRelance(false, false);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(titre.LegendeTitre().isEmpty());
  EXPECT_EQ(DerniereBulle(), kBase);
  EXPECT_EQ(vidages.size(), 1);
}

TEST_F(TitreArtiste, LePodcastEnPauseEtRepris) {
  son.flux = 7;
  son.podcast = true;
  son.muet = true;
  horloge.ticksMs = 0;
  // The sound unit's podcast texts.
  const QString relance = QStringLiteral("Pour relancer l'écoute en direct, cliquez sur l'icône \"Play\" ci-dessus.");
  titre.SurTitreChange(relance, QStringLiteral("Vous écoutez un podcast."));
  EXPECT_EQ(titre.Page().Titre.Legende, QStringLiteral("Podcast en pause."));
  EXPECT_TRUE(titre.Page().Astuce.isEmpty());  // no hint during a podcast
  EXPECT_EQ(couleurs.last().at(0).value<QColor>(), QColor(255, 255, 0));
  son.muet = false;
  horloge.ticksMs = 12750;  // t = 128 (half to even): blue 128
  titre.AfficherTitreArtiste();
  ASSERT_EQ(pages.size(), 2);  // the change relays the lines out
  EXPECT_EQ(titre.Page().Titre.Legende, QStringLiteral("Vous écoutez un podcast."));
  EXPECT_EQ(couleurs.last().at(0).value<QColor>(), QColor(255, 255, 128));
  EXPECT_EQ(titre.TexteACopier(), QStringLiteral("Vous écoutez un podcast. - ") + relance);
  // The tray tip names the podcast state even so.
  EXPECT_TRUE(DerniereBulle().contains(QStringLiteral("Groupe/Animateur : Vous écoutez un podcast.")));
}

TEST_F(TitreArtiste, LArretRevientAuReposEtALaBulleDeBase) {
  QSignalSpy vidages(&titre, &TTitreArtiste::MusiqueEnCoursVidee);
  son.flux = 7;
  titre.SurTitreChange(QStringLiteral("Orage"), QStringLiteral("Les Volts"));
  son.flux = 0;
  titre.AfficherTitreArtiste();
  ASSERT_EQ(pages.size(), 2);
  const auto repos = pages.last().at(0).value<TMiseEnPageTitre>();
  EXPECT_TRUE(repos.Titre.Legende.isEmpty());
  EXPECT_TRUE(repos.Artiste.Legende.isEmpty());
  EXPECT_FALSE(repos.AstucesActives);
  EXPECT_FALSE(repos.CopierActif);
  EXPECT_EQ(DerniereBulle(), kBase);
  EXPECT_EQ(titre.TexteACopier(), std::nullopt);  // CopierClick does nothing
  EXPECT_TRUE(titre.Titre().isEmpty());
  EXPECT_EQ(vidages.size(), 1);  // MusiqueEnCours emptied with it
  // Idle ticks repeat nothing; a stream opening with the same empty texts lays nothing out.
  titre.AfficherTitreArtiste();
  son.flux = 8;
  titre.AfficherTitreArtiste();
  EXPECT_EQ(pages.size(), 2);
  EXPECT_EQ(bulles.size(), 2);
  EXPECT_EQ(vidages.size(), 1);
}

TEST_F(TitreArtiste, LeDecompteGardeLaBulleDuTiroir) {
  titre.DefinirDecompteEnCours(true);
  son.flux = 7;
  titre.SurTitreChange(QStringLiteral("Orage"), QStringLiteral("Les Volts"));
  son.flux = 0;
  titre.AfficherTitreArtiste();
  EXPECT_TRUE(bulles.isEmpty());  // the countdown writes its own tip meanwhile
  EXPECT_EQ(pages.size(), 2);     // the labels follow all the same
  titre.DefinirDecompteEnCours(false);
  ASSERT_EQ(bulles.size(), 1);
  EXPECT_EQ(DerniereBulle(), kBase);
  // A countdown that ends with a title on air gives the title's tip back.
  titre.DefinirDecompteEnCours(true);
  son.flux = 7;
  titre.SurTitreChange(QStringLiteral("Orage"), QStringLiteral("Les Volts"));
  titre.DefinirDecompteEnCours(false);
  EXPECT_EQ(DerniereBulle(), kBase + QStringLiteral("\r\rGroupe/Animateur : Les Volts\rTitre/Emission        : Orage"));
}

}  // namespace
