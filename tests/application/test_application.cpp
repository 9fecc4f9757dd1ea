// The application object with its real rooms, wired by its own wiring
// function, driven through the rooms' slots against the demo station: the
// live stream and its title, the listener count, a podcast, the start-up
// countdown, the machine offline and back, and the workers released when
// the application quits.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "ApplicationQt.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "Annuaire.h"
#include "ApplicationAmpliphonie.h"
#include "AttenteEssai.h"
#include "Connectes.h"
#include "Dedicaces.h"
#include "IniFile.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiseAJour.h"
#include "ModelePodcasts.h"
#include "MoteurAudio.h"
#include "Newsletter.h"
#include "PolicesEssai.h"
#include "Preferences.h"
#include "Reglages.h"
#include "Ressources.h"
#include "Reveil.h"
#include "StationDemo.h"
#include "Threads.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

namespace {

using amp::test::Polices;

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
    // Whatever this machine's network says (a sandbox without a route is
    // offline to Qt), the station on loopback is reachable.
    application_->Reveil().DefinirEnLigne(true);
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
  // The rooms' timers that run (the sound unit's fade and title timers are
  // the unit's own, which it stops itself).
  QStringList HorlogesActives() const {
    QStringList actives;
    for (QTimer* horloge : application_->findChildren<QTimer*>())
      if (horloge->isActive() && horloge->parent() != &application_->Son()) actives << horloge->objectName();
    return actives;
  }
  // Every worker reference of the program, in its order.
  std::vector<TThreadIndy*> Travailleurs() const {
    return {
        *application_->Annuaire().ReferenceThread().Reference, *application_->MiseAJour().ReferenceThread().Reference,
        *application_->Connectes().ReferenceThread().Reference, *application_->Dedicaces().ReferenceThread().Reference,
        *application_->Newsletter().ReferenceThread().Reference};
  }
  // The application quits from its event loop.
  static void Quitter() {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
  }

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
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return application_->Connectes().Nombre() == QStringLiteral("12 connectés"); }, 20000))
      << "application_->Connectes().Nombre()";
  Lecture().Play(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::DirectEnCours; }, 30000))
      << "Lecture().Mode()";
  // The stream's title, through the sound unit, reaches the title display.
  TTitreArtiste& titre = application_->TitreArtiste();
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre.LegendeTitre() == QStringLiteral("Les Volts"); }, 10000))
      << "titre.LegendeTitre()";
  EXPECT_EQ(titre.LegendeArtiste(), QStringLiteral("Rock && Roll"));
  EXPECT_EQ(titre.TexteACopier(), QStringLiteral("Les Volts - Rock & Roll"));
  // The listener count is asked a second after the connection; its document
  // goes through the directory's document back to the count.
  ASSERT_TRUE(station_.AttendreRequetes(QStringLiteral("/~antenne/checkip.php"), 1, 5000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return application_->Connectes().Nombre() == QStringLiteral("12 connectés"); }, 20000))
      << "application_->Connectes().Nombre()";

  Lecture().Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::Arrete; }, 5000)) << "Lecture().Mode()";
  ASSERT_TRUE(QTest::qWaitFor([&] { return application_->Son().FluxAudio() == 0u; }, 5000))
      << "application_->Son().FluxAudio()";
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre.LegendeTitre().isEmpty(); }, 5000));
}

TEST_F(Application, UnPodcastChoisiDansLAnnuaireSeJoueEtStopLArrete) {
  TLecteurPodcasts& podcasts = application_->LecteurPodcasts();
  application_->Annuaire().DemanderAnnuaire(true);
  // The directory's podcasts fill the list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return podcasts.Modele()->rowCount() == 1; }, 20000))
      << "podcasts.Modele()->rowCount()";
  podcasts.ChoisirPodcast(podcasts.Modele()->Donnees(0));
  Lecture().CommandePodcast();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::PodcastEnCours; }, 20000))
      << "Lecture().Mode()";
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::DirectEnCours; }, 30000))
      << "Lecture().Mode()";
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre.LegendeTitre() == QStringLiteral("Les Volts"); }, 10000))
      << "titre.LegendeTitre()";
}

// Offline nothing reconnects by itself and nothing asks the station; the
// network's return reconnects the live stream at once, once, and a retry
// that waited for it runs at once too.
TEST_F(Application, HorsLigneRienNeSeReconnecteEtLeRetourDuReseauReconnecteAussitot) {
  TReveil& reveil = application_->Reveil();
  TUniteSon& son = application_->Son();
  const QString coupure = QStringLiteral("/live-coupure");
  const QString checkip = QStringLiteral("/~antenne/checkip.php");
  // The listener's address: the live stream, which the station cuts 2 s in.
  ASSERT_TRUE(station_.Modifier(R"({"coupure": 2})"));
  TIniFile(ini_).WriteString(kSectionGeneral, QStringLiteral("IP"), station_.Url(coupure));
  preferences_->Recharger();
  application_->Demarrer(false);
  AMP_ATTENDRE_VRAI(application_->Annuaire().AnnuaireRecu(), 20000);
  reveil.DefinirEnLigne(false);
  EXPECT_FALSE(application_->Annuaire().EnLigne());
  const qsizetype presences = station_.Requetes(checkip).size();

  // The listener's own Play connects; then the station cuts the stream (the
  // engine asks once more by itself, is cut again, and the stream ends).
  Lecture().Play(true);
  AMP_ATTENDRE_VRAI(Lecture().Mode() == TModeLecture::DirectEnCours, 30000);
  QSignalSpy connexions(&son, &TUniteSon::ConnexionTerminee);
  AMP_ATTENDRE_VRAI(!son.SonActif(), 30000);
  const qsizetype flux = station_.Requetes(coupure).size();
  // Online, the watchdog's first tick would reconnect a stopped channel.
  QSignalSpy ticks(&Lecture(), &TLecture::SpectreLu);
  AMP_ATTENDRE_VRAI(ticks.size() >= 20, 20000);
  application_->Connectes().HorlogeCheckConnectesTimer();  // the listener count's own tick
  EXPECT_FALSE(application_->Connectes().DemandeEnCours());
  EXPECT_EQ(connexions.size(), 0);
  EXPECT_EQ(station_.Requetes(coupure).size(), flux);
  EXPECT_EQ(station_.Requetes(checkip).size(), presences);
  EXPECT_EQ(Lecture().Mode(), TModeLecture::DirectEnCours);

  // Back online while the station refuses the stream: one reconnection at
  // once, which fails and arms the retries; offline again, they wait.
  ASSERT_TRUE(station_.Modifier(R"({"pannes": {"/live-coupure": {"type": "statut", "statut": 503}}})"));
  reveil.DefinirEnLigne(true);
  EXPECT_TRUE(Lecture().RelanceSilencieuse());
  AMP_ATTENDRE_EGAL(connexions.size(), 1, 30000);
  EXPECT_FALSE(connexions.at(0).at(0).toBool());
  EXPECT_EQ(station_.Requetes(coupure).size(), flux + 1);
  EXPECT_EQ(Lecture().Mode(), TModeLecture::Arrete);
  QTimer* relance = application_->findChild<QTimer*>(QStringLiteral("HorlogeRelanceConnexion"));
  ASSERT_NE(relance, nullptr);
  EXPECT_TRUE(relance->isActive());
  reveil.DefinirEnLigne(false);
  EXPECT_FALSE(relance->isActive());
  EXPECT_TRUE(Lecture().RelanceDifferee());

  // Back online with the stream served again: the waiting retry runs now
  // and plays; the listener count is asked again.
  ASSERT_TRUE(station_.Modifier(R"({"pannes": {"/live-coupure": null}, "coupure": 600})"));
  reveil.DefinirEnLigne(true);
  EXPECT_TRUE(Lecture().RelanceSilencieuse());
  EXPECT_FALSE(relance->isActive());
  AMP_ATTENDRE_EGAL(connexions.size(), 2, 30000);
  EXPECT_TRUE(connexions.at(1).at(0).toBool());
  AMP_ATTENDRE_VRAI(Lecture().Mode() == TModeLecture::DirectEnCours, 10000);
  EXPECT_EQ(station_.Requetes(coupure).size(), flux + 2);
  EXPECT_TRUE(station_.AttendreRequetes(checkip, int(presences) + 1, 20000));
}

TEST_F(Application, QuitterArreteLesHorlogesEtLibereLesTravailleurs) {
  application_->Demarrer(false);  // the directory is asked at once, the rooms' timers run
  ASSERT_TRUE(application_->Annuaire().DemandeLancee());
  ASSERT_NE(*application_->Annuaire().ReferenceThread().Reference, nullptr);
  ASSERT_FALSE(HorlogesActives().isEmpty());
  // The application's last signal stops the timers and releases every worker.
  Quitter();
  EXPECT_EQ(Travailleurs(), std::vector<TThreadIndy*>(5, nullptr));
  EXPECT_TRUE(HorlogesActives().isEmpty()) << HorlogesActives().join(u' ').toStdString();
}

TEST_F(Application, UneDemandeNeePendantLaLiberationEstLibereeAussi) {
  // The dedication's answer, code 5, comes while the application quits: it
  // asks for the listener count at once, after that worker's turn.
  ASSERT_TRUE(station_.Modifier(R"({"document": {"dedi": 0}, "dedicaces": {"code": 5},
                                    "pannes": {"/~antenne/dedicaces.php": {"type": "retard", "ms": 1500}}})"));
  application_->Demarrer(false);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return application_->Connectes().Nombre() == QStringLiteral("12 connectés"); }, 20000));
  Lecture().Play(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lecture().Mode() == TModeLecture::DirectEnCours; }, 30000));
  QSignalSpy redemande(&application_->Dedicaces(), &TDedicaces::DocumentARedemander);
  application_->Dedicaces().DediEnvoyerClick(QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"),
                                             QStringLiteral("Bonjour"));
  ASSERT_TRUE(application_->Dedicaces().EnvoiEnCours());
  Quitter();
  EXPECT_EQ(redemande.count(), 1);
  EXPECT_EQ(Travailleurs(), std::vector<TThreadIndy*>(5, nullptr));
  EXPECT_TRUE(HorlogesActives().isEmpty()) << HorlogesActives().join(u' ').toStdString();
}

}  // namespace
