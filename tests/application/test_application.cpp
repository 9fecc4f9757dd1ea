// The application object with its real rooms, wired by its own wiring
// function, driven through the rooms' slots against the demo station: the
// live stream and its title, the listener count, a podcast, the start-up
// countdown, and the workers released when the application quits.
#include <gtest/gtest.h>

#include "ApplicationQt.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "Annuaire.h"
#include "ApplicationAmpliphonie.h"
#include "Preferences.h"
#include "Connectes.h"
#include "Dedicaces.h"
#include "IniFile.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiseAJour.h"
#include "ModelePodcasts.h"
#include "MoteurAudio.h"
#include "Newsletter.h"
#include "Reglages.h"
#include "Ressources.h"
#include "StationDemo.h"
#include "Threads.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

namespace {

TPolicesAffichage Polices() {
  QFont police(Ressources::EnregistrerPolices().Comic);
  police.setBold(true);
  police.setPixelSize(13);
  QFont connectes = police;
  connectes.setPixelSize(12);
  return {police, connectes};
}

class Application : public ::testing::Test {
 protected:
  void SetUp() override {
    // No sound server: the engine plays to no device.
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-application/native", 1);
    ASSERT_TRUE(station_.Demarrer(R"({"titres": ["Les Volts - Rock & Roll"], "duree_titre": 0,
                                      "document": {"con": 12},
                                      "podcasts": [{"id": 1, "type": "news", "date": 1765792800,
                                                    "nom": "Le journal", "url_audio": "podcasts/podcast-1.mp3"}]})"))
        << "station";
    ASSERT_TRUE(config_.isValid());
    ancienneStation_ = qgetenv("AMPLIPHONIE_STATION_URL");
    qputenv("AMPLIPHONIE_STATION_URL", station_.Adresse().toLocal8Bit());
    ini_ = config_.path() + QStringLiteral("/reglages.ini");
    // The listener's own address: the station's live stream.
    TIniFile(ini_).WriteString(kSectionGeneral, QStringLiteral("IP"), station_.Url(QStringLiteral("/live")));
    preferences_ = std::make_unique<TPreferences>(ini_);
    application_ = std::make_unique<TApplicationAmpliphonie>(*preferences_, Polices());
    TUniteSon& son = application_->Son();
    son.DefinirTampon(true, 1000);
    son.ArreterSon();
    son.InitialiserSon();
  }
  void TearDown() override {
    application_.reset();
    preferences_.reset();
    qputenv("AMPLIPHONIE_STATION_URL", ancienneStation_);
    BASS_Free();
  }
  TLecture& Lecture() const { return application_->Lecture(); }

  amp::test::StationDemo station_;
  QTemporaryDir config_;
  QString ini_;
  QByteArray ancienneStation_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TApplicationAmpliphonie> application_;
};

TEST_F(Application, PlayJoueLeDirectSonTitreEtLeNombreDeConnectesPuisStopArrete) {
  // The directory, asked at once, answers first: its "con" line shows the
  // count and sets the count's interval to minutes, which a connection
  // ending later brings back to a second.
  application_->Demarrer(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return application_->Connectes().Nombre() == QStringLiteral("12 connectés"); }, 20000))
      << "application_->Connectes().Nombre()";
  Lecture().Play(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::DirectEnCours; }, 30000)) << "Lecture().Mode()";
  // The stream's title, through the sound unit, reaches the title display.
  TTitreArtiste& titre = application_->TitreArtiste();
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre.LegendeTitre() == QStringLiteral("Les Volts"); }, 10000)) << "titre.LegendeTitre()";
  EXPECT_EQ(titre.LegendeArtiste(), QStringLiteral("Rock && Roll"));
  EXPECT_EQ(titre.TexteACopier(), QStringLiteral("Les Volts - Rock & Roll"));
  // The listener count is asked a second after the connection; its document
  // goes through the directory's document back to the count.
  ASSERT_TRUE(station_.AttendreRequetes(QStringLiteral("/~antenne/checkip.php"), 1, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return application_->Connectes().Nombre() == QStringLiteral("12 connectés"); }, 20000)) << "application_->Connectes().Nombre()";

  Lecture().Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::Arrete; }, 5000)) << "Lecture().Mode()";
  ASSERT_TRUE(QTest::qWaitFor([&] { return application_->Son().FluxAudio() == 0u; }, 5000)) << "application_->Son().FluxAudio()";
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre.LegendeTitre().isEmpty(); }, 5000));
}

TEST_F(Application, UnPodcastChoisiDansLAnnuaireSeJoueEtStopLArrete) {
  TLecteurPodcasts& podcasts = application_->LecteurPodcasts();
  application_->Annuaire().DemanderAnnuaire(true);
  // The directory's podcasts fill the list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return podcasts.Modele()->rowCount() == 1; }, 20000)) << "podcasts.Modele()->rowCount()";
  podcasts.ChoisirPodcast(podcasts.Modele()->Donnees(0));
  Lecture().CommandePodcast();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::PodcastEnCours; }, 20000)) << "Lecture().Mode()";
  EXPECT_TRUE(application_->Son().PodcastEnCours());

  Lecture().Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::Arrete; }, 5000)) << "Lecture().Mode()";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !application_->Son().PodcastEnCours(); }, 5000));
}

TEST_F(Application, LeDecompteDuDemarrageTientLaBulleDemandeLAnnuaireEtEcouteLeDirect) {
  TTitreArtiste& titre = application_->TitreArtiste();
  application_->Demarrer(true);
  // The countdown runs: the directory is not asked yet, the title display
  // leaves the tray tip to the countdown.
  EXPECT_TRUE(titre.DecompteEnCours());
  EXPECT_FALSE(application_->Annuaire().DemandeLancee());
  // Its ticks, run at once: at its end the directory is asked, then the
  // live stream plays.
  for (int tic = 0; tic < 100 && !application_->Annuaire().DemandeLancee(); ++tic)
    Lecture().HorlogeDemarrageAutomatiqueTimer();
  EXPECT_TRUE(application_->Annuaire().DemandeLancee());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::DirectEnCours; }, 30000)) << "Lecture().Mode()";
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre.LegendeTitre() == QStringLiteral("Les Volts"); }, 10000)) << "titre.LegendeTitre()";
}

TEST_F(Application, QuitterLibereLesTravailleursDansLOrdre) {
  application_->Demarrer(false);  // the directory is asked at once
  ASSERT_TRUE(application_->Annuaire().DemandeLancee());
  TThreadIndy** annuaire = application_->Annuaire().ReferenceThread().Reference;
  ASSERT_NE(*annuaire, nullptr);
  // The application quits from its event loop: its last signal releases
  // every worker.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_EQ(*annuaire, nullptr);
  EXPECT_EQ(*application_->MiseAJour().ReferenceThread().Reference, nullptr);
  EXPECT_EQ(*application_->Connectes().ReferenceThread().Reference, nullptr);
  EXPECT_EQ(*application_->Dedicaces().ReferenceThread().Reference, nullptr);
  EXPECT_EQ(*application_->Newsletter().ReferenceThread().Reference, nullptr);
}

}  // namespace
