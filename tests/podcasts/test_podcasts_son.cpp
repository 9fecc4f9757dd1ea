// The podcast player on the real sound unit, against the demo station's
// podcasts (one served with byte ranges, one without), on the null output.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "ApplicationQt.h"
#include "LecteurPodcasts.h"
#include "ModelePodcasts.h"
#include "MoteurAudio.h"
#include "StationDemo.h"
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
    lecteur_ = std::make_unique<TLecteurPodcasts>(*son_, station_.Adresse() + u'/');
    TLecteurPodcasts* l = lecteur_.get();
    // As the window wires them; the Stop command stands for the playback room's.
    QObject::connect(son_.get(), &TUniteSon::PodcastOuvert, l, &TLecteurPodcasts::SurPodcastOuvert);
    QObject::connect(son_.get(), &TUniteSon::PodcastPosition, l, &TLecteurPodcasts::SurPodcastPosition);
    QObject::connect(son_.get(), &TUniteSon::PodcastFerme, l, &TLecteurPodcasts::SurPodcastFerme);
    QObject::connect(l, &TLecteurPodcasts::ArretDemande, l, [this] { Arreter(); });
    lecteur_->RemplirListePodcasts({Podcast(1, QStringLiteral("podcasts/podcast-2.mp3")),
                                    Podcast(2, QStringLiteral("podcasts-sans-plages/podcast-2.mp3"))},
                                   {});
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
  lecteur_->Podcast_BarreChange(30);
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
  EXPECT_FALSE(lecteur_->ChargementVisible());
  EXPECT_LT(son_->PositionSecondes(), 11.0);
  lecteur_->Podcast_BarreChange(31);
  EXPECT_FALSE(lecteur_->ChargementVisible());
  EXPECT_GE(son_->PositionSecondes(), 31.0);
}

TEST_F(PodcastsSurLaStation, UnFluxSansPlagesSeDecodeJusquALaPositionSousLAvis) {
  ASSERT_NO_FATAL_FAILURE(Jouer(1));
  lecteur_->Podcast_BarreChange(20);
  EXPECT_TRUE(lecteur_->ChargementVisible());
  EXPECT_EQ(lecteur_->TagHorlogePodcast(), 20);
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
  ASSERT_TRUE(lecteur_->ChargementVisible());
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

}  // namespace
