#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTimer>

#include "ApplicationQt.h"
#include "LecteurPodcasts.h"
#include "ModelePodcasts.h"
#include "SonFactice.h"

namespace {

TPodcastData Donnees(const QString& cle, const QString& urlAudio, const QString& urlSite = QString()) {
  TPodcastData d;
  d.Cle = cle;
  d.Type = cle.left(1);
  d.Id = cle.mid(1).toInt();
  d.Nom = QStringLiteral("Podcast ") + cle;
  d.UrlAudio = urlAudio;
  d.UrlSite = urlSite;
  d.PositionLigne1 = 7;  // scroll state of the row: not copied
  return d;
}

class LecteurPodcasts : public ::testing::Test {
 protected:
  // A podcast chosen, opened and playing: 3725.2 s long.
  void Ouvrir() {
    lecteur_.ChoisirPodcast(Donnees(QStringLiteral("N1"), QStringLiteral("podcasts/un.mp3")));
    lecteur_.JouerPodcastChoisi();
    son_.longueur = 3725.2;
    lecteur_.SurPodcastOuvert(3726);
    chargement_.clear();
  }
  QTimer* Horloge() const { return lecteur_.findChild<QTimer*>(QStringLiteral("HorlogePodcast")); }

  amp::test::SonFactice son_;
  TLecteurPodcasts lecteur_{son_, QStringLiteral("http://station.test")};
  QSignalSpy arrets_{&lecteur_, &TLecteurPodcasts::ArretDemande};
  QSignalSpy direct_{&lecteur_, &TLecteurPodcasts::DirectDemande};
  QSignalSpy chargement_{&lecteur_, &TLecteurPodcasts::ChargementChange};
};

TEST_F(LecteurPodcasts, SesHorlogesSontNommeesEtArreteesALaCreation) {
  auto* texte = lecteur_.findChild<QTimer*>(QStringLiteral("HorlogeTextePodcast"));
  ASSERT_NE(Horloge(), nullptr);
  ASSERT_NE(texte, nullptr);
  EXPECT_EQ(Horloge()->interval(), 200);
  EXPECT_EQ(texte->interval(), 150);
  EXPECT_FALSE(Horloge()->isActive());
  EXPECT_FALSE(texte->isActive());
  EXPECT_EQ(lecteur_.PodcastChoisi(), nullptr);
}

TEST_F(LecteurPodcasts, FenetreCacheeLaLigneChoisieNeDefilePlusEtRepartEnsuite) {
  auto* texte = lecteur_.findChild<QTimer*>(QStringLiteral("HorlogeTextePodcast"));
  TPodcast un;
  un.Cle = QStringLiteral("N1");
  un.Type = QStringLiteral("N");
  un.Id = 1;
  un.Nom = QStringLiteral("Un podcast au nom bien trop long pour tenir sur une seule ligne de la liste");
  un.UrlAudio = QStringLiteral("podcasts/un.mp3");
  TPodcast deux = un;
  deux.Cle = QStringLiteral("N2");
  deux.Id = 2;
  deux.UrlAudio = QStringLiteral("podcasts/deux.mp3");
  lecteur_.RemplirListePodcasts({un, deux}, {});
  ASSERT_TRUE(texte->isActive());  // the first row chosen scrolls
  lecteur_.DefinirFenetreMontree(false);
  EXPECT_FALSE(texte->isActive());
  // Another row chosen meanwhile waits for the window too.
  lecteur_.Selection()->setCurrentIndex(lecteur_.Modele()->index(1), QItemSelectionModel::ClearAndSelect);
  ASSERT_NE(lecteur_.PodcastChoisi(), nullptr);
  EXPECT_EQ(lecteur_.PodcastChoisi()->Cle, QStringLiteral("N2"));
  EXPECT_FALSE(texte->isActive());
  lecteur_.DefinirFenetreMontree(true);
  EXPECT_TRUE(texte->isActive());
  // No row, nothing to scroll, shown or not.
  lecteur_.RemplirListePodcasts({}, {});
  EXPECT_FALSE(texte->isActive());
  lecteur_.DefinirFenetreMontree(false);
  lecteur_.DefinirFenetreMontree(true);
  EXPECT_FALSE(texte->isActive());
}

TEST_F(LecteurPodcasts, ChoisirPrepareLaBarreEtJouerOuvreLAdresseDuSite) {
  QSignalSpy barre(&lecteur_, &TLecteurPodcasts::BarreChange);
  QSignalSpy info(&lecteur_, &TLecteurPodcasts::InfoPodcastChange);
  lecteur_.ChoisirPodcast(Donnees(QStringLiteral("I2"), QStringLiteral("podcasts/deux.mp3"), QStringLiteral("p.html")));
  ASSERT_NE(lecteur_.PodcastChoisi(), nullptr);
  EXPECT_EQ(lecteur_.PodcastChoisi()->PositionLigne1, 0);
  ASSERT_EQ(barre.size(), 1);
  EXPECT_EQ(barre.at(0), (QVariantList{1, 0, false}));
  EXPECT_EQ(lecteur_.TextePosition(), QStringLiteral("00:00"));
  EXPECT_EQ(lecteur_.TexteFin(), QStringLiteral("--:--"));
  ASSERT_EQ(info.size(), 1);
  EXPECT_EQ(info.at(0), (QVariantList{QStringLiteral("Podcast I2"), true}));
  lecteur_.JouerPodcastChoisi();
  EXPECT_EQ(son_.appels, QStringList{QStringLiteral("jouer(http://station.test/podcasts/deux.mp3)")});
  // A podcast without a page: the info button does not react.
  lecteur_.ChoisirPodcast(Donnees(QStringLiteral("N3"), QStringLiteral("podcasts/trois.mp3")));
  EXPECT_FALSE(info.last().at(1).toBool());
  EXPECT_EQ(arrets_.size(), 1);  // the podcast that played stops
}

TEST_F(LecteurPodcasts, LaMemeLigneChoisieANouveauNArreteNiNeRemetRien) {
  Ouvrir();
  QSignalSpy barre(&lecteur_, &TLecteurPodcasts::BarreChange);
  lecteur_.ChoisirPodcast(Donnees(QStringLiteral("N1"), QStringLiteral("PODCASTS/UN.MP3")));
  EXPECT_EQ(arrets_.size(), 0);
  EXPECT_EQ(barre.size(), 0);
  EXPECT_EQ(lecteur_.TexteFin(), QStringLiteral("01:02:06"));
}

TEST_F(LecteurPodcasts, LaDureeEtLaPositionSuiventLeCanal) {
  Ouvrir();
  EXPECT_TRUE(Horloge()->isActive());
  EXPECT_EQ(lecteur_.TexteFin(), QStringLiteral("01:02:06"));
  EXPECT_TRUE(lecteur_.BarreActive());
  // Round(t + 0.5), halves to even.
  const std::pair<double, const char*> cas[] = {{59.7, "01:00"}, {59.2, "01:00"}, {1.0, "00:02"},
                                                {2.0, "00:02"},  {0.0, "00:00"},  {3725.2, "01:02:06"}};
  for (const auto& [t, texte] : cas) {
    son_.position = t;
    lecteur_.HorlogePodcastTimer();
    EXPECT_EQ(lecteur_.TextePosition(), QString::fromLatin1(texte)) << t;
  }
  EXPECT_EQ(lecteur_.MaximumBarre(), 3726);
  EXPECT_EQ(direct_.size(), 0);
  // Paused: the channel is still active, the thumb keeps still.
  son_.position = 100;
  lecteur_.HorlogePodcastTimer();
  lecteur_.HorlogePodcastTimer();
  EXPECT_EQ(lecteur_.PositionBarre(), 100);  // Round(100.5), halves to even
}

TEST_F(LecteurPodcasts, UnSautSurUnFluxQuiSauteSeVoitAussitot) {
  Ouvrir();
  son_.position = 5;
  son_.appels.clear();
  lecteur_.Podcast_BarreChange(1200);
  EXPECT_EQ(son_.appels, QStringList{QStringLiteral("saut(1200)")});
  EXPECT_EQ(lecteur_.TextePosition(), QStringLiteral("20:00"));  // Round(1200 + 0.5) = 1200
  EXPECT_FALSE(lecteur_.ChargementVisible());
  // Under way: the timer leaves the thumb where the listener put it.
  lecteur_.HorlogePodcastTimer();
  EXPECT_EQ(lecteur_.PositionBarre(), 1200);
  // Ended: the thumb follows the channel at once.
  son_.sautEnCours = false;
  son_.position = 1200.7;
  lecteur_.SurPodcastSautTermine();
  EXPECT_EQ(lecteur_.TextePosition(), QStringLiteral("20:01"));
  // An odd second shows as the channel landed there will: Round(1201 + 0.5) = 1202.
  lecteur_.Podcast_BarreChange(1201);
  EXPECT_EQ(lecteur_.PositionBarre(), 1202);
  EXPECT_EQ(chargement_.size(), 0);
}

TEST_F(LecteurPodcasts, UnFluxQuiNeSautePasDecodeAvecQuatreSecondesDeChargement) {
  Ouvrir();
  son_.appels.clear();
  lecteur_.Podcast_BarreChange(600);
  EXPECT_EQ(son_.appels, QStringList{QStringLiteral("saut(600)")});
  EXPECT_FALSE(lecteur_.ChargementVisible());
  lecteur_.SurPodcastDecodage();  // the stream cannot jump: it decodes up to the position
  EXPECT_TRUE(lecteur_.ChargementVisible());
  EXPECT_EQ(lecteur_.TagHorlogePodcast(), 20);
  EXPECT_EQ(lecteur_.TextePosition(), QStringLiteral("10:00"));
  son_.sautEnCours = false;  // reached at once
  son_.position = 600;
  lecteur_.SurPodcastSautTermine();
  EXPECT_TRUE(lecteur_.ChargementVisible());
  for (int tick = 1; tick < 20; ++tick) {
    lecteur_.HorlogePodcastTimer();
    EXPECT_TRUE(lecteur_.ChargementVisible()) << tick;
  }
  lecteur_.HorlogePodcastTimer();  // the 20th tick: 4 seconds
  EXPECT_FALSE(lecteur_.ChargementVisible());
  EXPECT_EQ(chargement_.size(), 2);
}

TEST_F(LecteurPodcasts, UnDecodagePlusLongQueLAvisLeGardeJusquASaFin) {
  Ouvrir();
  son_.position = 12.2;
  lecteur_.Podcast_BarreChange(3000);
  lecteur_.SurPodcastDecodage();
  for (int tick = 1; tick <= 30; ++tick) {
    lecteur_.HorlogePodcastTimer();
    EXPECT_TRUE(lecteur_.ChargementVisible()) << tick;
    EXPECT_EQ(lecteur_.PositionBarre(), 3000) << tick;
  }
  // The engine's bound ended it short of the position: the notice goes and
  // the thumb snaps back to where the stream really is.
  son_.sautEnCours = false;
  son_.position = 250.2;
  lecteur_.SurPodcastSautTermine();
  EXPECT_FALSE(lecteur_.ChargementVisible());
  EXPECT_EQ(lecteur_.PositionBarre(), 251);
  EXPECT_EQ(lecteur_.TextePosition(), QStringLiteral("04:11"));
}

TEST_F(LecteurPodcasts, UnePositionRefuseeRameneLeCurseurALaPositionReelle) {
  Ouvrir();
  son_.position = 42.2;
  son_.sautRefuse = true;
  lecteur_.Podcast_BarreChange(3000);
  EXPECT_EQ(lecteur_.PositionBarre(), 43);
  EXPECT_EQ(lecteur_.TextePosition(), QStringLiteral("00:43"));
  EXPECT_FALSE(lecteur_.ChargementVisible());
  // Nothing open, or the room moving the thumb itself: no seek.
  son_.appels.clear();
  son_.podcast = false;
  lecteur_.Podcast_BarreChange(10);
  EXPECT_TRUE(son_.appels.isEmpty());
}

TEST_F(LecteurPodcasts, UnNouveauSautCacheLAvisDuPrecedent) {
  Ouvrir();
  lecteur_.Podcast_BarreChange(600);
  lecteur_.SurPodcastDecodage();
  ASSERT_TRUE(lecteur_.ChargementVisible());
  // The unit abandons the first jump; the second goes to a stream that jumps.
  lecteur_.Podcast_BarreChange(100);
  EXPECT_FALSE(lecteur_.ChargementVisible());
  EXPECT_EQ(lecteur_.TagHorlogePodcast(), 0);
  EXPECT_EQ(lecteur_.TextePosition(), QStringLiteral("01:40"));
}

TEST_F(LecteurPodcasts, UnArretPendantLeChargementCacheLAvis) {
  Ouvrir();
  lecteur_.Podcast_BarreChange(600);
  lecteur_.SurPodcastDecodage();
  ASSERT_TRUE(lecteur_.ChargementVisible());
  // The stop's fade-out is still running: the podcast is still open (the
  // unit abandoned the jump at the stop).
  son_.sautEnCours = false;
  lecteur_.SurArret();
  EXPECT_EQ(lecteur_.TagHorlogePodcast(), 19);
  // The stop ends: the channel is freed and the bar put back.
  son_.flux = 0;
  son_.podcast = false;
  lecteur_.SurPodcastFerme();
  EXPECT_FALSE(lecteur_.ChargementVisible());
  EXPECT_FALSE(Horloge()->isActive());
  EXPECT_EQ(lecteur_.TexteFin(), QStringLiteral("--:--"));
  EXPECT_FALSE(lecteur_.BarreActive());
  // A stop that freed the stream at once: the tick it gets hides the notice.
  Ouvrir();
  lecteur_.Podcast_BarreChange(700);
  lecteur_.SurPodcastDecodage();
  ASSERT_TRUE(lecteur_.ChargementVisible());
  son_.sautEnCours = false;
  son_.flux = 0;
  son_.podcast = false;
  lecteur_.SurArret();
  EXPECT_FALSE(lecteur_.ChargementVisible());
}

TEST_F(LecteurPodcasts, LaFinDuPodcastDemandeLeDirect) {
  Ouvrir();
  son_.actif = false;  // the channel stopped: end of the podcast
  lecteur_.HorlogePodcastTimer();
  EXPECT_EQ(direct_.size(), 1);
}

TEST_F(LecteurPodcasts, OublierArreteLePodcastQuiJoue) {
  Ouvrir();
  QSignalSpy choix(&lecteur_, &TLecteurPodcasts::PodcastChoisiChange);
  lecteur_.OublierPodcast();
  EXPECT_EQ(arrets_.size(), 1);
  EXPECT_EQ(lecteur_.PodcastChoisi(), nullptr);
  ASSERT_EQ(choix.size(), 1);
  EXPECT_FALSE(choix.at(0).at(0).toBool());
  EXPECT_TRUE(lecteur_.TextePosition().isEmpty());
  lecteur_.JouerPodcastChoisi();  // nothing chosen: nothing opened
  EXPECT_EQ(son_.appels.filter(QStringLiteral("jouer")).size(), 1);
}

}  // namespace
