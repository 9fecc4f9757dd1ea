// The directory request against the demo station (ampliphonie-station),
// started and stopped by each test on a free loopback port.
#include "AccueilTemporaire.h"
#include "Annuaire.h"
#include "DocumentAnnuaire.h"
#include "IniFile.h"
#include "OutilsStation.h"
#include "Preferences.h"
#include "StationDemo.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

using station::test::AssurerApplication;
using station::test::AttendreQue;
using station::test::JournalDocument;

namespace {

// The tests expect two addresses out of these four: the first, which gains the scheme it lacks,
// and the https one. The second repeats the host and port of the first, and the third has an empty
// label in its host. Two podcasts come through as well: id 12 once, because "news" and "News" both
// give the key N12, and id 7. Type "xyz" is refused.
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
  std::unique_ptr<TPreferences> preferences;
  std::unique_ptr<TAnnuaire> annuaire;
  std::unique_ptr<JournalDocument> journal;
  std::unique_ptr<QSignalSpy> terminees;

  // The settings path is the same for every test, so the file goes first. The environment variable
  // is set before the preferences and the directory are built, and each test then starts with an
  // administrator's directory.
  void SetUp() override {
    AssurerApplication();
    QFile::remove(fichierIni);
    ASSERT_TRUE(station.demarrer(kScenario)) << "demo station did not start";
    // The program's own way to the station: the environment variable.
    qputenv("AMPLIPHONIE_STATION_URL", station.adresse().toUtf8());
    preferences = std::make_unique<TPreferences>(fichierIni);
    CreerAnnuaire(true);
  }
  // The room, as the program makes it for an administrator or another user.
  void CreerAnnuaire(bool administrateur) {
    // The spy and the journal watch the old directory and its document, so they go before the
    // assignment below destroys it. They are attached again to the new one, so signals sent during
    // its construction are not recorded.
    terminees.reset();
    journal.reset();
    annuaire = std::make_unique<TAnnuaire>(*preferences, administrateur);
    journal = std::make_unique<JournalDocument>(annuaire->Document());
    terminees = std::make_unique<QSignalSpy>(annuaire.get(), &TAnnuaire::DemandeTerminee);
  }
  // The directory was built on a reference to the preferences, so it is released before them.
  void TearDown() override {
    terminees.reset();
    annuaire.reset();  // releases its worker
    preferences.reset();
    qunsetenv("AMPLIPHONIE_STATION_URL");
  }
  // The attempt under way has ended.
  bool Termine() { return !terminees->isEmpty() && !annuaire->DemandeEnCours(); }
  // Starts an attempt and waits for its end.
  bool Demander(bool force, int millisecondes = 30000) {
    // Clearing the spy first keeps the end signal of an earlier attempt from satisfying Termine().
    // The result is false when the attempt is still running after the given time.
    terminees->clear();
    annuaire->DemanderAnnuaire(force);
    return AttendreQue([&] { return Termine(); }, millisecondes);
  }
  // The section as stored, once the preferences have written it.
  QStringList Section() {
    // Saving comes first, and a new TIniFile then reads the section, so the result reflects the
    // file and not the values in memory.
    preferences->Enregistrer();
    return TIniFile(fichierIni).ReadSectionValues(QStringLiteral("*Secours*"));
  }
  int Requetes() { return static_cast<int>(station.requetes(QStringLiteral("/~antenne/ips.php")).size()); }
};

// One request feeds everything checked here: the address list, the document's signals as the
// journal noted them, and the saved section. A podcast key is the type's first letter in upper
// case followed by the id, so "interview" with id 7 gives I7. The HTML entities in the first name
// come out decoded.
TEST_F(AnnuaireDemo, LAdministrateurRecoitAdressesPodcastsEtSectionDeSecours) {
  EXPECT_EQ(annuaire->AdresseAnnuaire, station.url(QStringLiteral("/~antenne/ips.php")));
  ASSERT_TRUE(Demander(false));
  ASSERT_TRUE(annuaire->AnnuaireRecu());
  const QString live = station.url(QStringLiteral("/live"));
  EXPECT_EQ(annuaire->ListeAdresses(), (QStringList{live, QStringLiteral("https://flux.example:8443/direct")}));
  EXPECT_EQ(journal->nombreConnectes, QStringLiteral("7 connectés"));
  EXPECT_TRUE(journal->lignes.contains(QStringLiteral("saison 2")));
  const TPodcasts& podcasts = journal->podcasts;
  ASSERT_EQ(podcasts.size(), 2);
  EXPECT_EQ(podcasts[0].Cle, QStringLiteral("N12"));
  EXPECT_EQ(podcasts[0].Nom, QString::fromUtf8("Le journal de l'été"));
  EXPECT_EQ(podcasts[0].UrlAudio, QStringLiteral("/podcasts/journal.mp3"));
  EXPECT_EQ(podcasts[1].Cle, QStringLiteral("I7"));
  EXPECT_EQ(annuaire->Document().Podcasts().size(), 2);
  // The section holds one "Secours=" entry followed by the addresses numbered from 0, hence three
  // lines for two addresses.
  const QStringList section = Section();
  ASSERT_EQ(section.size(), 3);
  EXPECT_TRUE(section[0].startsWith(QStringLiteral("Secours=")));
  EXPECT_EQ(section[1], QStringLiteral("0=") + live);
  EXPECT_EQ(section[2], QStringLiteral("1=https://flux.example:8443/direct"));

  // The next start loads them back.
  TPreferences preferencesSuivantes(fichierIni);
  TAnnuaire suivant(preferencesSuivantes, true);
  suivant.ChargerSecours();
  EXPECT_EQ(suivant.ListeAdressesSecours(), annuaire->ListeAdresses());
}

TEST_F(AnnuaireDemo, UnUtilisateurNonAdministrateurLaisseLesReglages) {
  // Replaces the administrator's directory made by SetUp. SetUp also removed the settings file, so
  // finding one at the end would mean that this user's request had written it.
  CreerAnnuaire(false);
  ASSERT_TRUE(Demander(false));
  EXPECT_EQ(annuaire->ListeAdresses().size(), 2);
  EXPECT_EQ(annuaire->Document().Podcasts().size(), 2);
  EXPECT_FALSE(QFile::exists(fichierIni));
}

TEST_F(AnnuaireDemo, LesDemandesEchoueesSontRetentees) {
  // The fault applies to the first two requests only, so the third succeeds: two failures and one
  // answer make the three requests counted below.
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/ips.php": {"type": "statut", "statut": 503, "fois": 2}}})"));
  annuaire->IntervalleRelance = 300;  // 30 s in the program
  annuaire->DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return annuaire->AnnuaireRecu() && !annuaire->DemandeEnCours(); }, 60000));
  EXPECT_EQ(Requetes(), 3);
  EXPECT_EQ(annuaire->ListeAdresses().size(), 2);
}

TEST_F(AnnuaireDemo, LesMauvaisesReponsesGardentLesListesPrecedentes) {
  ASSERT_TRUE(Demander(false));
  const QStringList avant = annuaire->ListeAdresses();
  // 5242880 bytes are 5 MiB, above the 4 MiB that the HTTP client accepts. The other faults are a
  // truncated answer, a reset connection and a 404.
  for (const char* panne : {R"({"type": "enorme", "octets": 5242880})", R"({"type": "tronque"})",
                            R"({"type": "reset"})", R"({"type": "statut", "statut": 404})"}) {
    ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/ips.php": null}})"));
    // The fault's JSON is inserted as it stands, and the two closing braces end the "pannes"
    // object and the outer one.
    ASSERT_TRUE(station.modifier(QByteArray(R"({"pannes": {"/~antenne/ips.php": )") + panne + "}}"));
    ASSERT_TRUE(Demander(true)) << panne;
    EXPECT_EQ(annuaire->ListeAdresses(), avant) << panne;
    // The answer held still stands: its 10-hour refresh stays armed.
    EXPECT_EQ(annuaire->HorlogeListeIP().interval(), 36000000) << panne;
    EXPECT_TRUE(annuaire->HorlogeListeIP().isActive()) << panne;
  }
}

TEST_F(AnnuaireDemo, UneStationBloqueeNEstAttendueQueLeDelaiDeLecture) {
  // The station would hold the answer for 30 s against a read limit of 1 s. The attempt must
  // therefore end after about 1 s, with 50 ms of slack for the timers, and well before the station
  // lets go.
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/ips.php": {"type": "blocage", "ms": 30000}}})"));
  annuaire->DelaiLecture = 1000;  // 5 s in the program
  QElapsedTimer montre;
  montre.start();
  ASSERT_TRUE(Demander(false, 20000));
  EXPECT_GE(montre.elapsed(), 950);
  EXPECT_LT(montre.elapsed(), 20000);
  EXPECT_FALSE(annuaire->AnnuaireRecu());
}

}  // namespace
