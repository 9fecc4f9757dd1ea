// The sound unit against servers that misbehave on purpose or by accident:
// one that accepts and never answers, one that sends only silence, one that
// sends a byte a second, a name server that never answers, one that changes
// its title in every metadata block. Through all of them the event loop keeps
// turning (a 10-ms timer measures it), nothing crashes, and the listener sees
// a failed connection or a stream that plays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "CadenceTitres.h"
#include "MoteurAudio.h"
#include "ResolveurMuet.h"
#include "ServeurEssai.h"
#include "SonEssai.h"
#include "TentativesConnexion.h"
#include "UniteSon.h"

namespace {

using amp::test::attendreEnServant;
using amp::test::JournalSon;
using amp::test::kLatenceBoucleMaxMs;

// Threads of this process that the system lists under this name.
int filsNommes(const QString& nom) {
  int n = 0;
  const QDir taches(QStringLiteral("/proc/self/task"));
  for (const QString& tache : taches.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(taches.filePath(tache + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == nom) ++n;
  }
  return n;
}

const QString kFilConnexion = QString::fromLatin1(TTentativesConnexion::kNomFil);

std::string g_tonalite;  // 1 kHz, 10 s
std::string g_silence;   // 10 s of digital silence

class ServeursHostiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);
    const std::string dossier = QDir::tempPath().toStdString();
    if (g_tonalite.empty()) g_tonalite = Mp3Sinus(1000, 0.5, 10, dossier);
    if (g_silence.empty()) g_silence = Mp3Sinus(1000, 0.0, 10, dossier);
  }

  void SetUp() override {
    ASSERT_FALSE(g_tonalite.empty());
    ASSERT_FALSE(g_silence.empty());
    son_ = std::make_unique<TUniteSon>();
    son_->DefinirTampon(true, 1000);
    son_->ArreterSon();
    son_->InitialiserSon();
    journal_ = std::make_unique<JournalSon>(*son_);
  }

  void TearDown() override {
    journal_.reset();
    son_.reset();
    BASS_Free();
  }

  ServeurEssai::Route direct(const std::string& corps) {
    ServeurEssai::Route r;
    r.genre = ServeurEssai::Genre::Direct;
    r.corps = corps;
    r.nomIcy = "Radio Ampliphonie";
    r.metaint = 8000;
    r.rafale = 32000;
    return r;
  }

  // Connects to `adresse` and serves the event loop until the end of the
  // attempts: whether it came within `ms`.
  bool connecter(const QString& adresse, int ms = 30000) {
    son_->DefinirAdresses({adresse}, {});
    QSignalSpy fin(son_.get(), &TUniteSon::ConnexionTerminee);
    son_->Connecter(true);
    return fin.count() > 0 || fin.wait(ms);
  }

  ServeurEssai serveur_;
  std::unique_ptr<TUniteSon> son_;
  std::unique_ptr<JournalSon> journal_;
};

// Servers that never give a playable stream: each connection fails the
// usual way (the label's attempt, then the failure), within the engine's
// time-outs.
TEST_F(ServeursHostiles, LesServeursQuiNeDonnentRienFontEchouerLaConnexionSansFigerLaBoucle) {
  ServeurEssai::Route muet;
  muet.genre = ServeurEssai::Genre::Muet;
  serveur_.ajouter("/muet", muet);
  ServeurEssai::Route goutte = direct(g_tonalite);
  goutte.rafale = 0;
  goutte.octetsParSeconde = 1;
  serveur_.ajouter("/goutte", goutte);
  struct Cas {
    const char* nom;
    QString adresse;
  };
  const std::vector<Cas> cas = {
      {"accepte et se tait", QString::fromStdString(serveur_.adresse("/muet"))},
      {"un octet par seconde", QString::fromStdString(serveur_.adresse("/goutte"))},
      {"serveur de noms muet", QStringLiteral("http://%1:8000/live").arg(QLatin1String(amp::test::kHoteMuet))},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    journal_->lignes.clear();
    amp::test::LatenceBoucle latence;
    ASSERT_TRUE(connecter(c.adresse));
    EXPECT_EQ(son_->FluxAudio(), 0u);
    // (After the first failure, a connection starts from a fresh engine: a
    // stop and the error cleared come first.)
    const QStringList fin = {"Legende(Connexion...\r(tentative 1/1))",
                             "Erreur(1)",
                             "Visible(0)",
                             "Legende()",
                             "EnCours(0)",
                             "Terminee(0,0)",
                             "Occupe(0)"};
    EXPECT_EQ(journal_->lignes.mid(std::max<qsizetype>(0, journal_->lignes.size() - fin.size())), fin);
    EXPECT_EQ(journal_->filtre("Terminee").size(), 1);
    // The attempts' thread ends with its attempt, whatever the resolver does.
    EXPECT_TRUE(attendreEnServant([] { return filsNommes(kFilConnexion) == 0; }, 2000));
    EXPECT_LT(latence.PireMs(), kLatenceBoucleMaxMs);
  }
}

// A stream of silence plays: the unit connects and the stream stays active
// (the playback room's watchdog, not the unit, judges the silence).
TEST_F(ServeursHostiles, UnFluxDeSilenceSeConnecteSansFigerLaBoucle) {
  serveur_.ajouter("/silence", direct(g_silence));
  amp::test::LatenceBoucle latence;
  ASSERT_TRUE(connecter(QString::fromStdString(serveur_.adresse("/silence"))));
  ASSERT_NE(son_->FluxAudio(), 0u);
  EXPECT_EQ(journal_->filtre("Terminee"), QStringList{"Terminee(1,0)"});
  QTest::qWait(2000);
  EXPECT_TRUE(son_->SonActif());
  EXPECT_LT(latence.PireMs(), kLatenceBoucleMaxMs);
}

// Cancelling a connection whose host name is still being resolved, then
// destroying the unit, returns at once: no thread sitting in the resolver is
// waited for, and nothing the cancelled attempt does later reaches the unit.
TEST_F(ServeursHostiles, UnServeurDeNomsMuetNeRetientNiLAnnulationNiLaFin) {
  son_->DefinirAdresses({QStringLiteral("http://%1/live").arg(QLatin1String(amp::test::kHoteMuet))}, {});
  const int avant = amp::test::ResolutionsMuettesEnCours();
  son_->Connecter(true);
  ASSERT_TRUE(attendreEnServant([&] { return amp::test::ResolutionsMuettesEnCours() == avant + 1; }, 5000));
  amp::test::LatenceBoucle latence;
  journal_->lignes.clear();
  son_->ArreterSon();
  EXPECT_FALSE(son_->ConnexionEnCours());
  EXPECT_TRUE(attendreEnServant([] { return filsNommes(kFilConnexion) == 0; }, 2000))
      << "the cancelled attempts wait for the resolver";
  EXPECT_FALSE(journal_->lignes.contains(QStringLiteral("Terminee(0,0)")));

  // Again, and the unit goes while the lookup hangs: its destructor does not wait.
  son_->InitialiserSon();
  ASSERT_TRUE(attendreEnServant([&] { return son_->FluxAudio() == 0 && !son_->FonduEnCours(); }, 3000));
  son_->Connecter(true);
  ASSERT_TRUE(attendreEnServant([&] { return amp::test::ResolutionsMuettesEnCours() == avant + 2; }, 5000));
  QElapsedTimer duree;
  duree.start();
  journal_.reset();
  son_.reset();
  EXPECT_LT(duree.elapsed(), 1000);
  QCoreApplication::processEvents();
  EXPECT_TRUE(attendreEnServant([] { return filsNommes(kFilConnexion) == 0; }, 2000));
  EXPECT_LT(latence.PireMs(), kLatenceBoucleMaxMs);
}

// A server that changes its title in every metadata block (one a byte): the
// titles are announced no faster than a listener can read them, the event
// loop keeps turning, and the title on air when the burst ends is announced.
TEST_F(ServeursHostiles, UneRafaleDeTitresEstAnnonceeAuRythmeDeLaLecture) {
  ServeurEssai::Route rafale = direct(g_tonalite);
  rafale.metaint = 1;
  rafale.titresEnRafale = 24000;  // a second and a half of the stream's bytes
  rafale.octetsParSeconde = 16000;
  rafale.rafale = 16000;
  serveur_.ajouter("/rafale", rafale);
  serveur_.definirTitre("/rafale", "Fin - Dernier");
  amp::test::LatenceBoucle latence;
  QElapsedTimer duree;
  duree.start();
  ASSERT_TRUE(connecter(QString::fromStdString(serveur_.adresse("/rafale"))));
  ASSERT_NE(son_->FluxAudio(), 0u);
  ASSERT_TRUE(attendreEnServant([&] { return journal_->lignes.last() == QStringLiteral("Titre(Fin|Dernier)"); }, 60000))
      << journal_->filtre("Titre").size() << " titles";
  const QStringList titres = journal_->filtre("Titre");
  // One at the connection, then at most one per interval.
  const qint64 permis = 2 + duree.elapsed() / TCadenceTitres::kIntervalleMs;
  EXPECT_LE(titres.size(), permis);
  EXPECT_GE(titres.size(), 3);  // the burst is shown as it goes, not only at its end
  EXPECT_LT(latence.PireMs(), kLatenceBoucleMaxMs);
}

}  // namespace
