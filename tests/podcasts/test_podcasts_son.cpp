// The podcast player on the real sound unit, wired by the application
// object, against the demo station's podcasts (one served with byte ranges,
// one without), on the null output.
#include <gtest/gtest.h>

#include <QDir>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "ApplicationAmpliphonie.h"
#include "ApplicationQt.h"
#include "IniFile.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "ModelePodcasts.h"
#include "MoteurAudio.h"
#include "Preferences.h"
#include "Reglages.h"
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
    ASSERT_TRUE(config_.isValid());
    ancienneStation_ = qgetenv("AMPLIPHONIE_STATION_URL");
    ini_ = config_.path() + QStringLiteral("/reglages.ini");
    // The listener's own address: the station's live stream.
    TIniFile(ini_).WriteString(kSectionGeneral, QStringLiteral("IP"), station_.Url(QStringLiteral("/live")));
    preferences_ = std::make_unique<TPreferences>(ini_);
    CreerApplication(station_.Adresse());
    lecteur().RemplirListePodcasts({Podcast(1, QStringLiteral("podcasts/podcast-2.mp3")),
                                    Podcast(2, QStringLiteral("podcasts-sans-plages/podcast-2.mp3"))},
                                   {});
  }
  // The application with its rooms wired by its own wiring, for a station
  // (and its site) at that address.
  void CreerApplication(const QString& station) {
    application_.reset();
    qputenv("AMPLIPHONIE_STATION_URL", station.toLocal8Bit());
    application_ = std::make_unique<TApplicationAmpliphonie>(*preferences_, TPolicesAffichage{});
    son().DefinirTampon(true, 1000);
    son().ArreterSon();
    son().InitialiserSon();
  }
  void TearDown() override {
    application_.reset();
    preferences_.reset();
    qputenv("AMPLIPHONIE_STATION_URL", ancienneStation_);
    BASS_Free();
  }
  TUniteSon& son() const { return application_->Son(); }
  TLecteurPodcasts& lecteur() const { return application_->LecteurPodcasts(); }

  // The playback room's Stop command.
  void Arreter() { application_->Lecture().Stop(); }
  // The podcast command for the row: opened, and its outcome came.
  void Jouer(int ligne) {
    lecteur().Selection()->setCurrentIndex(lecteur().Modele()->index(ligne), QItemSelectionModel::ClearAndSelect);
    QSignalSpy lance(&son(), &TUniteSon::PodcastLance);
    lecteur().JouerPodcastChoisi();
    ASSERT_TRUE(lance.count() > 0 || lance.wait(15000));
    ASSERT_TRUE(lance.last().at(0).toBool());
    ASSERT_TRUE(son().PodcastEnCours());
  }

  amp::test::StationDemo station_;
  QTemporaryDir config_;
  QString ini_;
  QByteArray ancienneStation_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TApplicationAmpliphonie> application_;
};

TEST_F(PodcastsSurLaStation, UnSautSurUnFluxAPlagesSeVoitAussitot) {
  ASSERT_NO_FATAL_FAILURE(Jouer(0));
  EXPECT_TRUE(lecteur().TexteFin() == QStringLiteral("00:40") || lecteur().TexteFin() == QStringLiteral("00:41"))
      << lecteur().TexteFin().toStdString();
  EXPECT_TRUE(lecteur().BarreActive());
  QSignalSpy fin(&son(), &TUniteSon::PodcastSautTermine);
  lecteur().Podcast_BarreChange(30);
  // The thumb and the time show the place at once; the jump lands off this thread.
  EXPECT_EQ(lecteur().PositionBarre(), 30);
  EXPECT_EQ(lecteur().TextePosition(), QStringLiteral("00:30"));
  ASSERT_TRUE(fin.wait(5000));
  EXPECT_TRUE(fin.at(0).at(0).toBool());
  EXPECT_FALSE(lecteur().ChargementVisible());
  EXPECT_GE(son().PositionSecondes(), 30.0);
  EXPECT_GE(lecteur().PositionBarre(), 30);
  EXPECT_LE(lecteur().PositionBarre(), 31);
  EXPECT_TRUE(lecteur().TextePosition().startsWith(QStringLiteral("00:3")));
  // The timer follows playback from there.
  QTest::qWait(700);
  EXPECT_GE(lecteur().PositionBarre(), 30);
  // Back, then forward again: each a jump.
  lecteur().Podcast_BarreChange(10);
  ASSERT_TRUE(fin.wait(5000));
  EXPECT_FALSE(lecteur().ChargementVisible());
  EXPECT_LT(son().PositionSecondes(), 11.0);
  lecteur().Podcast_BarreChange(31);
  ASSERT_TRUE(fin.wait(5000));
  EXPECT_FALSE(lecteur().ChargementVisible());
  EXPECT_GE(son().PositionSecondes(), 31.0);
}

TEST_F(PodcastsSurLaStation, UnFluxSansPlagesSeDecodeJusquALaPositionSousLAvis) {
  ASSERT_NO_FATAL_FAILURE(Jouer(1));
  QSignalSpy fin(&son(), &TUniteSon::PodcastSautTermine);
  lecteur().Podcast_BarreChange(20);
  EXPECT_EQ(lecteur().TextePosition(), QStringLiteral("00:20"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur().ChargementVisible(); }, 5000));
  EXPECT_GE(lecteur().TagHorlogePodcast(), 19);
  ASSERT_TRUE(fin.count() > 0 || fin.wait(10000));
  EXPECT_TRUE(fin.at(0).at(0).toBool());
  EXPECT_GE(son().PositionSecondes(), 20.0);
  // 20 ticks of at least 200 ms each: still there after 2 s, gone by itself later.
  QTest::qWait(2000);
  EXPECT_TRUE(lecteur().ChargementVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lecteur().ChargementVisible(); }, 8000));
  EXPECT_TRUE(son().PodcastEnCours());
}

TEST_F(PodcastsSurLaStation, UnArretPendantLAvisLeCache) {
  ASSERT_NO_FATAL_FAILURE(Jouer(1));
  lecteur().Podcast_BarreChange(15);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur().ChargementVisible(); }, 5000));
  Arreter();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lecteur().ChargementVisible() && !son().PodcastEnCours(); }, 3000));
  EXPECT_EQ(lecteur().TexteFin(), QStringLiteral("--:--"));
  EXPECT_FALSE(lecteur().BarreActive());
}

TEST_F(PodcastsSurLaStation, ALaFinDuPodcastLeDirectRevientDeLuiMeme) {
  // The live Play command as the playback room runs it: the podcast open is
  // stopped first, then the listener's own address is connected.
  QSignalSpy connexion(&son(), &TUniteSon::ConnexionTerminee);
  QSignalSpy direct(&lecteur(), &TLecteurPodcasts::DirectDemande);
  ASSERT_NO_FATAL_FAILURE(Jouer(0));
  lecteur().Podcast_BarreChange(37);  // three seconds before the end
  ASSERT_TRUE(direct.wait(15000));
  EXPECT_TRUE(connexion.count() > 0 || connexion.wait(15000));
  ASSERT_EQ(connexion.count(), 1);
  EXPECT_TRUE(connexion.at(0).at(0).toBool());
  EXPECT_FALSE(son().PodcastEnCours());
  EXPECT_NE(son().FluxAudio(), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return son().MusiqueEnCours().Titre == QStringLiteral("Titre"); }, 5000));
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
  // The player joins the site's address, which ends with "/", and the
  // podcast's with a "/" of its own: the path it asks for.
  serveur.ajouter("//goutte.mp3", r);
  CreerApplication(QString::fromStdString(serveur.adresse("")));
  BASS_SetConfig(MoteurOption::DelaiReseau, 1000);  // ten seconds bound a jump
  lecteur().RemplirListePodcasts({Podcast(3, QStringLiteral("goutte.mp3"))}, {});
  ASSERT_NO_FATAL_FAILURE(Jouer(0));
  QSignalSpy fin(&son(), &TUniteSon::PodcastSautTermine);
  amp::test::LatenceBoucle latence;
  lecteur().Podcast_BarreChange(50);
  EXPECT_EQ(lecteur().TextePosition(), QStringLiteral("00:50"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecteur().ChargementVisible(); }, 5000));
  QTest::qWait(6000);
  EXPECT_TRUE(lecteur().ChargementVisible());
  EXPECT_EQ(lecteur().PositionBarre(), 50);
  EXPECT_TRUE(fin.isEmpty());
  ASSERT_TRUE(fin.wait(10000));
  EXPECT_FALSE(fin.at(0).at(0).toBool());
  EXPECT_FALSE(lecteur().ChargementVisible());
  EXPECT_LT(lecteur().PositionBarre(), 49);
  EXPECT_EQ(lecteur().TextePosition(), TexteDuree(lecteur().PositionBarre()));
  EXPECT_TRUE(son().PodcastEnCours());
  EXPECT_LT(latence.PireMs(), amp::test::kLatenceBoucleMaxMs);
}

}  // namespace
