// The podcast player on the real sound unit, against the demo station's
// podcasts (one served with byte ranges, one without), on the null output.
#include <gtest/gtest.h>

#include <QDir>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "ApplicationQt.h"
#include "LecteurPodcasts.h"
#include "ModelePodcasts.h"
#include "MoteurAudio.h"
#include "ServeurEssai.h"
#include "SonEssai.h"
#include "StationDemo.h"
#include "TextePodcast.h"
#include "UniteSon.h"

namespace {

TPodcast Podcast(qint32 id, const QString& urlAudio) {
  TPodcast p;
  p.Id = id;
  p.Type = QStringLiteral("N");
  p.Cle = QStringLiteral("N%1").arg(id);
  p.Date = 1363219200;
  p.Nom = QStringLiteral("Podcast %1").arg(id);
  p.UrlAudio = urlAudio;
  return p;
}

class PodcastsSurLaStation : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-podcasts/native", 1);
    ASSERT_TRUE(station_.Demarrer(R"({"titres": ["Artiste - Titre"], "duree_titre": 0})"));
    son_ = std::make_unique<TUniteSon>();
    son_->DefinirTampon(true, 1000);
    son_->ArreterSon();
    son_->InitialiserSon();
    lecteur_ = CreerLecteur(station_.Adresse() + u'/');
    lecteur_->RemplirListePodcasts({Podcast(1, QStringLiteral("podcasts/podcast-2.mp3")),
                                    Podcast(2, QStringLiteral("podcasts-sans-plages/podcast-2.mp3"))},
                                   {});
  }
  // A player of the podcasts of that site, wired to the unit.
  std::unique_ptr<TLecteurPodcasts> CreerLecteur(const QString& site) {
    auto lecteur = std::make_unique<TLecteurPodcasts>(*son_, site);
    TLecteurPodcasts* l = lecteur.get();
    // As the window wires them; the Stop command stands for the playback room's.
    QObject::connect(son_.get(), &TUniteSon::PodcastOuvert, l, &TLecteurPodcasts::SurPodcastOuvert);
    QObject::connect(son_.get(), &TUniteSon::PodcastPosition, l, &TLecteurPodcasts::SurPodcastPosition);
    QObject::connect(son_.get(), &TUniteSon::PodcastFerme, l, &TLecteurPodcasts::SurPodcastFerme);
    QObject::connect(son_.get(), &TUniteSon::PodcastDecodage, l, &TLecteurPodcasts::SurPodcastDecodage);
    QObject::connect(son_.get(), &TUniteSon::PodcastSautTermine, l, &TLecteurPodcasts::SurPodcastSautTermine);
    QObject::connect(l, &TLecteurPodcasts::ArretDemande, l, [this] { Arreter(); });
    return lecteur;
  }
  void TearDown() override {
    lecteur_.reset();
    son_.reset();
    BASS_Free();
  }

  void Arreter() {
    son_->ArreterSon();
    lecteur_->SurArret();
    son_->InitialiserSon();
  }
  // The podcast command for the row: opened, and its outcome came.
  void Jouer(int ligne) {
    lecteur_->Selection()->setCurrentIndex(lecteur_->Modele()->index(ligne), QItemSelectionModel::ClearAndSelect);
    QSignalSpy lance(son_.get(), &TUniteSon::PodcastLance);
    lecteur_->JouerPodcastChoisi();
    ASSERT_TRUE(lance.count() > 0 || lance.wait(15000));
    ASSERT_TRUE(lance.last().at(0).toBool());
    ASSERT_TRUE(son_->PodcastEnCours());
  }

  amp::test::StationDemo station_;
  std::unique_ptr<TUniteSon> son_;
  std::unique_ptr<TLecteurPodcasts> lecteur_;
};

TEST_F(PodcastsSurLaStation, UnSautSurUnFluxAPlagesSeVoitAussitot) {
  ASSERT_NO_FATAL_FAILURE(Jouer(0));
  EXPECT_TRUE(lecteur_->TexteFin() == QStringLiteral("00:40") || lecteur_->TexteFin() == QStringLiteral("00:41"))
      << lecteur_->TexteFin().toStdString();
  EXPECT_TRUE(lecteur_->BarreActive());
  QSignalSpy fin(son_.get(), &TUniteSon::PodcastSautTermine);
  lecteur_->Podcast_BarreChange(30);
  // The thumb and the time show the place at once; the jump lands off this thread.
  EXPECT_EQ(lecteur_->PositionBarre(), 30);
  EXPECT_EQ(lecteur_->TextePosition(), QStringLiteral("00:30"));
  ASSERT_TRUE(fin.wait(5000));
  EXPECT_TRUE(fin.at(0).at(0).toBool());
  EXPECT_FALSE(lecteur_->ChargementVisible());
  EXPECT_GE(son_->PositionSecondes(), 30.0);
  EXPECT_GE(lecteur_->PositionBarre(), 30);
  EXPECT_LE(lecteur_->PositionBarre(), 31);
  EXPECT_TRUE(lecteur_->TextePosition().startsWith(QStringLiteral("00:3")));
  // The timer follows playback from there.
  QTest::qWait(700);
  EXPECT_GE(lecteur_->PositionBarre(), 30);
  // Back, then forward again: each a jump.
  lecteur_->Podcast_BarreChange(10);
  ASSERT_TRUE(fin.wait(5000));
  EXPECT_FALSE(lecteur_->ChargementVisible());
  EXPECT_LT(son_->PositionSecondes(), 11.0);
  lecteur_->Podcast_BarreChange(31);
  ASSERT_TRUE(fin.wait(5000));
  EXPECT_FALSE(lecteur_->ChargementVisible());
  EXPECT_GE(son_->PositionSecondes(), 31.0);
}

TEST_F(PodcastsSurLaStation, UnFluxSansPlagesSeDecodeJusquALaPositionSousLAvis) {
  ASSERT_NO_FATAL_FAILURE(Jouer(1));
  QSignalSpy fin(son_.get(), &TUniteSon::PodcastSautTermine);
  lecteur_->Podcast_BarreChange(20);
  EXPECT_EQ(lecteur_->TextePosition(), QStringLiteral("00:20"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur_->ChargementVisible(); }, 5000));
  EXPECT_GE(lecteur_->TagHorlogePodcast(), 19);
  ASSERT_TRUE(fin.count() > 0 || fin.wait(10000));
  EXPECT_TRUE(fin.at(0).at(0).toBool());
  EXPECT_GE(son_->PositionSecondes(), 20.0);
  // 20 ticks of at least 200 ms each: still there after 2 s, gone by itself later.
  QTest::qWait(2000);
  EXPECT_TRUE(lecteur_->ChargementVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lecteur_->ChargementVisible(); }, 8000));
  EXPECT_TRUE(son_->PodcastEnCours());
}

TEST_F(PodcastsSurLaStation, UnArretPendantLAvisLeCache) {
  ASSERT_NO_FATAL_FAILURE(Jouer(1));
  lecteur_->Podcast_BarreChange(15);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur_->ChargementVisible(); }, 5000));
  Arreter();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lecteur_->ChargementVisible() && !son_->PodcastEnCours(); }, 3000));
  EXPECT_EQ(lecteur_->TexteFin(), QStringLiteral("--:--"));
  EXPECT_FALSE(lecteur_->BarreActive());
}

TEST_F(PodcastsSurLaStation, ALaFinDuPodcastLeDirectRevientDeLuiMeme) {
  // The live Play command as the playback room runs it: a podcast open is
  // stopped first, then the station's stream is connected.
  son_->DefinirAdresses({station_.Url(QStringLiteral("/live"))}, {});
  QSignalSpy connexion(son_.get(), &TUniteSon::ConnexionTerminee);
  QSignalSpy direct(lecteur_.get(), &TLecteurPodcasts::DirectDemande);
  QObject::connect(lecteur_.get(), &TLecteurPodcasts::DirectDemande, son_.get(), [this] {
    if (son_->PodcastEnCours()) Arreter();
    son_->Connecter(true);
  });
  ASSERT_NO_FATAL_FAILURE(Jouer(0));
  lecteur_->Podcast_BarreChange(37);  // three seconds before the end
  ASSERT_TRUE(direct.wait(15000));
  EXPECT_TRUE(connexion.count() > 0 || connexion.wait(15000));
  ASSERT_EQ(connexion.count(), 1);
  EXPECT_TRUE(connexion.at(0).at(0).toBool());
  EXPECT_FALSE(son_->PodcastEnCours());
  EXPECT_NE(son_->FluxAudio(), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return son_->MusiqueEnCours().Titre == QStringLiteral("Titre"); }, 5000));
  QTest::qWait(600);
  EXPECT_EQ(direct.count(), 1);  // once
}

// A podcast from a server without ranges that trickles (8 KB/s, less than it
// plays): a jump far ahead leaves the event loop free, the notice and the
// thumb stay while it decodes, past the notice's 4 seconds, and the engine's
// bound ends it: the notice goes and the thumb comes back to where the
// stream really is.
TEST_F(PodcastsSurLaStation, UnSautAuCompteGouttesNeFigePasLaPageEtFinitASaBorne) {
  const std::string heure = Mp3Sinus(1000, 0.5, 60, QDir::tempPath().toStdString());
  ASSERT_FALSE(heure.empty());
  ServeurEssai serveur;
  ServeurEssai::Route r;
  r.corps = heure;
  r.rafale = 48000;
  r.debit = 8000;
  serveur.ajouter("/goutte.mp3", r);
  BASS_SetConfig(MoteurOption::DelaiReseau, 1000);  // ten seconds bound a jump
  lecteur_ = CreerLecteur(QString::fromStdString(serveur.adresse("")));
  lecteur_->RemplirListePodcasts({Podcast(3, QStringLiteral("goutte.mp3"))}, {});
  ASSERT_NO_FATAL_FAILURE(Jouer(0));
  QSignalSpy fin(son_.get(), &TUniteSon::PodcastSautTermine);
  amp::test::LatenceBoucle latence;
  lecteur_->Podcast_BarreChange(50);
  EXPECT_EQ(lecteur_->TextePosition(), QStringLiteral("00:50"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur_->ChargementVisible(); }, 5000));
  QTest::qWait(6000);
  EXPECT_TRUE(lecteur_->ChargementVisible());
  EXPECT_EQ(lecteur_->PositionBarre(), 50);
  EXPECT_TRUE(fin.isEmpty());
  ASSERT_TRUE(fin.wait(10000));
  EXPECT_FALSE(fin.at(0).at(0).toBool());
  EXPECT_FALSE(lecteur_->ChargementVisible());
  EXPECT_LT(lecteur_->PositionBarre(), 49);
  EXPECT_EQ(lecteur_->TextePosition(), TexteDuree(lecteur_->PositionBarre()));
  EXPECT_TRUE(son_->PodcastEnCours());
  EXPECT_LT(latence.PireMs(), amp::test::kLatenceBoucleMaxMs);
}

}  // namespace
