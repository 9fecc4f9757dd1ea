// Directory scripts that hang, fail, send garbage or huge hostile documents,
// served by the demo station: the main event loop never stalls, the settings
// file stays whole, and only what a directory answer may change changes.
#include "AccueilTemporaire.h"
#include "Annuaire.h"
#include "DocumentAnnuaire.h"
#include "IniFile.h"
#include "OutilsStation.h"
#include "Preferences.h"
#include "StationDemo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

using station::test::AssurerApplication;
using station::test::AttendreQue;
using station::test::Gzip;
using station::test::JournalDocument;

namespace {

// Watches the main event loop: a timer every 5 ms notes the longest time
// between two of its ticks that the thread did not spend waiting for a
// processor (the run-queue wait from /proc/thread-self/schedstat is taken
// off, so a busy machine does not count; work or a blocking wait on this
// thread does).
class MoniteurBoucle {
 public:
  MoniteurBoucle() {
    minuterie_.setInterval(5);
    QObject::connect(&minuterie_, &QTimer::timeout, [this] { Tic(); });
  }
  void Demarrer() {
    precedent_ = Maintenant();
    attentePrecedente_ = AttenteFileNs();
    pireMs_ = 0;
    minuterie_.start();
  }
  void Arreter() { minuterie_.stop(); }
  double PireMs() const { return pireMs_; }

 private:
  QTimer minuterie_;
  std::chrono::steady_clock::time_point precedent_;
  qint64 attentePrecedente_ = 0;
  double pireMs_ = 0;

  static std::chrono::steady_clock::time_point Maintenant() { return std::chrono::steady_clock::now(); }
  static qint64 AttenteFileNs() {
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> champs = f.readAll().trimmed().split(' ');
    return champs.size() >= 2 ? champs[1].toLongLong() : 0;
  }
  void Tic() {
    const auto maintenant = Maintenant();
    const qint64 attente = AttenteFileNs();
    const double ecartMs = std::chrono::duration<double, std::milli>(maintenant - precedent_).count() -
                           static_cast<double>(attente - attentePrecedente_) / 1e6;
    pireMs_ = std::max(pireMs_, ecartMs);
    precedent_ = maintenant;
    attentePrecedente_ = attente;
  }
};

// A "podcasts" value of a few kilobytes that gunzips to millions of nested
// elements.
std::string BombeImbriquee() {
  QByteArray xml = "<podcasts>";
  while (xml.size() < 8 * 1024 * 1024) xml += "<a>";
  return Gzip(xml).toBase64().toStdString();
}

struct ServeursHostiles : ::testing::Test {
  amp::test::StationDemo station;
  QString fichierIni = amp::test::dossierAccueil() + QStringLiteral("/hostile.ini");
  std::unique_ptr<TPreferences> preferences;
  std::unique_ptr<TAnnuaire> annuaire;
  std::unique_ptr<JournalDocument> journal;
  std::unique_ptr<QSignalSpy> terminees;
  MoniteurBoucle boucle;

  void SetUp() override {
    AssurerApplication();
    QFile::remove(fichierIni);
    ASSERT_TRUE(station.demarrer(R"({"adresses": ["127.0.0.1:{port}/live"], "document": {"con": 7, "season": 2}})"));
    qputenv("AMPLIPHONIE_STATION_URL", station.adresse().toUtf8());
    {
      QFile f(fichierIni);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("[G\xc3\xa9n\xc3\xa9ral]\nVolume=37\n");
    }
    preferences = std::make_unique<TPreferences>(fichierIni);
    annuaire = std::make_unique<TAnnuaire>(*preferences, true);
    annuaire->DelaiLecture = 1000;  // 5 s in the program
    journal = std::make_unique<JournalDocument>(annuaire->Document());
    terminees = std::make_unique<QSignalSpy>(annuaire.get(), &TAnnuaire::DemandeTerminee);
    // A good answer first: what a bad one must leave as it is.
    ASSERT_TRUE(Demander(false));
    ASSERT_EQ(annuaire->ListeAdresses().size(), 1);
    journal->lignes.clear();
  }
  void TearDown() override {
    terminees.reset();
    annuaire.reset();
    preferences.reset();
    qunsetenv("AMPLIPHONIE_STATION_URL");
  }
  bool Demander(bool force, int millisecondes = 60000) {
    terminees->clear();
    annuaire->DemanderAnnuaire(force);
    return AttendreQue([&] { return !terminees->isEmpty() && !annuaire->DemandeEnCours(); }, millisecondes);
  }
  void Panne(const std::string& panne) {
    ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/ips.php": null}})"));
    ASSERT_TRUE(station.modifier(QByteArray::fromStdString(R"({"pannes": {"/~antenne/ips.php": )" + panne + "}}")));
  }
  void VerifierReglages(const char* cas) {
    preferences->Enregistrer();
    TIniFile ini(fichierIni);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Général"), QStringLiteral("Volume"), -1), 37) << cas;
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("*Secours*")).size(), 2) << cas;
  }
};

TEST_F(ServeursHostiles, UnServeurQuiSeTaitEchoueOuEnvoieDesDechetsNeFigeRien) {
  const QStringList avant = annuaire->ListeAdresses();
  const struct {
    const char* nom;
    std::string panne;
  } cas[] = {
      {"blocage", R"({"type": "blocage", "ms": 20000})"},
      {"erreur 500", R"({"type": "statut", "statut": 500})"},
      {"coupure", R"({"type": "reset"})"},
      // Last: an answer, whose address part holds no address, so the list
      // becomes empty.
      {"dechets", R"({"type": "dechets", "octets": 4000000})"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Panne(c.panne);
    journal->lignes.clear();
    boucle.Demarrer();
    ASSERT_TRUE(Demander(true));
    // A second request while the first hangs releases it meanwhile.
    annuaire->DemanderAnnuaire(true);
    ASSERT_TRUE(Demander(true));
    boucle.Arreter();
    std::printf("%-28s main loop stalled at most %.1f ms\n", c.nom, boucle.PireMs());
    EXPECT_LT(boucle.PireMs(), 100.0);
    if (std::string(c.nom) == "dechets")
      EXPECT_TRUE(annuaire->ListeAdresses().isEmpty());
    else
      EXPECT_EQ(annuaire->ListeAdresses(), avant);
    VerifierReglages(c.nom);
    // Garbage may happen to hold a line that reads "name:value": nothing
    // else reaches the listener, and no more than a document's few lines.
    EXPECT_LE(journal->lignes.size(), 20);
  }
}

TEST_F(ServeursHostiles, UnDocumentEnormeEtHostileNeFigeRien) {
  const struct {
    const char* nom;
    std::string motif;
  } cas[] = {
      {"saisons et compte", "season:1\r\nseason:2\r\ndedi:0\r\ndedi:1\r\ncon:3\r\nmsg:Salut\r\nmsg:Bonjour\r\n"},
      {"listes de podcasts piégées", "podcasts:" + BombeImbriquee() + "\r\n"},
      {"un message sans fin", "msg:" + std::string(100000, 'M')},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // Addresses first, then the document, 4 MiB in all.
    Panne(R"({"type": "enorme", "octets": 4194000, "motif": ")" + std::string("127.0.0.1:9/live\\r\\n*") +
          QByteArray::fromStdString(c.motif).replace("\r\n", "\\r\\n").toStdString() + "\"}");
    journal->lignes.clear();
    boucle.Demarrer();
    ASSERT_TRUE(Demander(true));
    boucle.Arreter();
    std::printf("%-28s main loop stalled at most %.1f ms\n", c.nom, boucle.PireMs());
    EXPECT_LT(boucle.PireMs(), 100.0);
    VerifierReglages(c.nom);
    EXPECT_LE(journal->lignes.size(), 20);
  }
  // What the first document says stands, once.
  EXPECT_EQ(journal->lignes.filter(QStringLiteral("saison")).size(), 0);  // the last document has none
  EXPECT_TRUE(annuaire->Document().Podcasts().isEmpty());
}

}  // namespace
