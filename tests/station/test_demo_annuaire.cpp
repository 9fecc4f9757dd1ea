// The directory request against the demo station (ampliphonie-station),
// started and stopped by each test on a free loopback port.
#include "AccueilTemporaire.h"
#include "Annuaire.h"
#include "DocumentAnnuaire.h"
#include "IniFile.h"
#include "OutilsStation.h"
#include "StationDemo.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

using station::test::AssurerApplication;
using station::test::AttendreQue;
using station::test::FenetreTest;

namespace {

const QByteArray kScenario = R"({
  "adresses": ["127.0.0.1:{port}/live", "http://127.0.0.1:{port}/autre", "  http://radio..example/  ",
               "https://flux.example:8443/direct"],
  "document": {"con": 7, "season": 2, "lignes": ["inconnu:1"]},
  "podcasts": [
    {"id": 12, "type": "news", "date": 1700000000, "nom": "Le journal de l&#39;&eacute;t&eacute;",
     "style": "Infos", "url_site": "/podcasts/journal.html", "url_audio": "/podcasts/journal.mp3"},
    {"id": 12, "type": "News", "date": 1700000001, "nom": "doublon", "url_audio": "/podcasts/d.mp3"},
    {"id": 7, "type": "interview", "date": 1700000002, "nom": "Rencontre", "url_audio": "/podcasts/r.mp3"},
    {"id": 8, "type": "xyz", "date": 1700000003, "nom": "Mauvais type", "url_audio": "/podcasts/x.mp3"}
  ]
})";

struct AnnuaireDemo : ::testing::Test {
  amp::test::StationDemo station;
  QString fichierIni = amp::test::dossierAccueil() + QStringLiteral("/demo.ini");
  FenetreTest fenetre;
  TDocumentAnnuaire document{fenetre};
  std::unique_ptr<TAnnuaire> annuaire;
  bool administrateur = true;

  void SetUp() override {
    AssurerApplication();
    QFile::remove(fichierIni);
    ASSERT_TRUE(station.demarrer(kScenario)) << "demo station did not start";
    // The program's own way to the station: the environment variable.
    qputenv("AMPLIPHONIE_STATION_URL", station.adresse().toUtf8());
    annuaire = std::make_unique<TAnnuaire>(fenetre, document, fichierIni);
    annuaire->EstAdministrateur = [this] { return administrateur; };
  }
  void TearDown() override {
    annuaire.reset();  // releases its worker
    qunsetenv("AMPLIPHONIE_STATION_URL");
  }
  bool Termine() { return ThreadAnnuaire && ThreadAnnuaire->Etat == 2; }
  QStringList Section() { return TIniFile(fichierIni).ReadSectionValues(QStringLiteral("*Secours*")); }
  int Requetes() { return static_cast<int>(station.requetes(QStringLiteral("/~antenne/ips.php")).size()); }
};

TEST_F(AnnuaireDemo, AdministratorGetsAddressesPodcastsAndTheBackupSection) {
  EXPECT_EQ(annuaire->AdresseAnnuaire, station.url(QStringLiteral("/~antenne/ips.php")));
  annuaire->DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 30000));
  ASSERT_TRUE(annuaire->AnnuaireRecu);
  const QString live = station.url(QStringLiteral("/live"));
  EXPECT_EQ(annuaire->ListeAdresses, (QStringList{live, QStringLiteral("https://flux.example:8443/direct")}));
  EXPECT_EQ(fenetre.nombreConnectes, QStringLiteral("7 connectés"));
  EXPECT_TRUE(fenetre.journal.contains(QStringLiteral("saison 2")));
  ASSERT_EQ(document.Podcasts.size(), 2);
  EXPECT_EQ(document.Podcasts[0].Cle, QStringLiteral("N12"));
  EXPECT_EQ(document.Podcasts[0].Nom, QString::fromUtf8("Le journal de l'été"));
  EXPECT_EQ(document.Podcasts[0].UrlAudio, QStringLiteral("/podcasts/journal.mp3"));
  EXPECT_EQ(document.Podcasts[1].Cle, QStringLiteral("I7"));
  const QStringList section = Section();
  ASSERT_EQ(section.size(), 3);
  EXPECT_TRUE(section[0].startsWith(QStringLiteral("Secours=")));
  EXPECT_EQ(section[1], QStringLiteral("0=") + live);
  EXPECT_EQ(section[2], QStringLiteral("1=https://flux.example:8443/direct"));
  EXPECT_TRUE(fenetre.horlogeMiseAJour.isActive());

  // The next start loads them back.
  TAnnuaire suivant(fenetre, document, fichierIni);
  suivant.ChargerSecours();
  EXPECT_EQ(suivant.ListeAdressesSecours, annuaire->ListeAdresses);
}

TEST_F(AnnuaireDemo, UserWhoIsNotAdministratorLeavesTheSettingsAlone) {
  administrateur = false;
  annuaire->DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 30000));
  EXPECT_EQ(annuaire->ListeAdresses.size(), 2);
  EXPECT_EQ(document.Podcasts.size(), 2);
  EXPECT_FALSE(QFile::exists(fichierIni));
}

TEST_F(AnnuaireDemo, FailedRequestsAreRetried) {
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/ips.php": {"type": "statut", "statut": 503, "fois": 2}}})"));
  annuaire->IntervalleRelance = 300;  // 30 s in the program
  annuaire->DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return annuaire->AnnuaireRecu && Termine(); }, 60000));
  EXPECT_EQ(Requetes(), 3);
  EXPECT_EQ(annuaire->ListeAdresses.size(), 2);
}

TEST_F(AnnuaireDemo, BadAnswersKeepThePreviousLists) {
  annuaire->DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 30000));
  const QStringList avant = annuaire->ListeAdresses;
  for (const char* panne : {R"({"type": "enorme", "octets": 5242880})", R"({"type": "tronque"})",
                            R"({"type": "reset"})", R"({"type": "statut", "statut": 404})"}) {
    ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/ips.php": null}})"));
    ASSERT_TRUE(station.modifier(QByteArray(R"({"pannes": {"/~antenne/ips.php": )") + panne + "}}"));
    annuaire->DemanderAnnuaire(true);
    ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 30000)) << panne;
    EXPECT_EQ(annuaire->ListeAdresses, avant) << panne;
    EXPECT_EQ(fenetre.horlogeListeIP.interval(), 30000) << panne;
    EXPECT_TRUE(fenetre.horlogeListeIP.isActive()) << panne;
  }
}

TEST_F(AnnuaireDemo, AHangingStationIsWaitedForNoLongerThanTheReadTimeOut) {
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/ips.php": {"type": "blocage", "ms": 30000}}})"));
  annuaire->DelaiLecture = 1000;  // 5 s in the program
  QElapsedTimer montre;
  montre.start();
  annuaire->DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return Termine(); }, 20000));
  EXPECT_GE(montre.elapsed(), 950);
  EXPECT_LT(montre.elapsed(), 20000);
  EXPECT_FALSE(annuaire->AnnuaireRecu);
}

}  // namespace
