/*
 * Exercises the station directory client from the reading of an answer to the retries that follow
 * a failure. Some tests give LireReponseAnnuaire a body directly; others pass its result to
 * AppliquerAnnuaire on the main thread; the rest let DemanderAnnuaire run its worker against a
 * loopback HTTP server. Results are seen through the address lists, the signal spies, the
 * document's journal and the backup section read back from the ini file. The fixture shares one
 * preferences object and one settable clock, so a test that changes the file or the time must do
 * so before the step that reads it.
 */
#include "AccueilTemporaire.h"
#include "Annuaire.h"
#include "DocumentAnnuaire.h"
#include "IniFile.h"
#include "OutilsStation.h"
#include "Preferences.h"
#include "ServeurHttp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <atomic>
#include <mutex>
#include <string>

using station::test::AssurerApplication;
using station::test::AttendreQue;
using station::test::JournalDocument;
using station::test::ServeurHttp;

#include <sys/stat.h>

namespace {

// Same name as the "[*Secours*]" header that the tests write by hand; Section() reads nothing
// else.
const QString kSecours = QStringLiteral("*Secours*");
// Seconds since the epoch; the expected "Secours=" lines are computed from it, so the real date
// has no effect on the results.
constexpr qint64 kMaintenant = 1800000000;

// A clock the test sets: UTC, so that its seconds are the local ones.
struct HorlogeEssai : IHorloge {
  // Moved by the tests to step over the five-day limit without waiting.
  qint64 secondes = kMaintenant;
  QDateTime Maintenant() const override { return QDateTime::fromSecsSinceEpoch(secondes, Qt::UTC); }
};

// The order of the members matters, since they are built from top to bottom: the path before the
// preferences that open it, the application before the objects that need it, the clock before the
// directory that refers to it, and the directory before the journal and spies that listen to it.
struct Annuaire : ::testing::Test {
  QString fichierIni = amp::test::dossierAccueil() + QStringLiteral("/annuaire.ini");
  // The comma expression runs AssurerApplication while the members are being built, ahead of those
  // declared below; the 0 only gives the member a value.
  int application = (AssurerApplication(), 0);
  TPreferences preferences{fichierIni};
  HorlogeEssai horloge;
  // The second argument tells whether the user is an administrator; with false the backup section
  // is not written.
  TAnnuaire annuaire{preferences, true, horloge};
  JournalDocument journal{annuaire.Document()};
  QSignalSpy adresses{&annuaire, &TAnnuaire::AdressesChange};
  QSignalSpy terminees{&annuaire, &TAnnuaire::DemandeTerminee};
  QSignalSpy retenter{&annuaire, &TAnnuaire::RetenterReactiveChange};

  // The preferences were built before this runs and may have read a file left by an earlier test,
  // so the file is removed and they are reloaded.
  void SetUp() override {
    QFile::remove(fichierIni);
    preferences.Recharger();
  }
  // Frees a worker still running while the directory it reports to and the spies still exist.
  void TearDown() override { LibererThread(*annuaire.ReferenceThread().Reference); }

  // The section as stored, once the preferences have written it.
  QStringList Section() {
    // Saving first matters: the section is read from the file by a separate TIniFile, so a change
    // still pending in the preferences would be missed.
    preferences.Enregistrer();
    return TIniFile(fichierIni).ReadSectionValues(kSecours);
  }
  // Replaces the whole file, then reloads, so that the preferences hold these lines and not what
  // they held before. A failed open ends only this helper: the ASSERT returns from it and the
  // calling test goes on, marked as failed.
  void Ecrire(const QStringList& lignes) {
    QFile f(fichierIni);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lignes.join(QStringLiteral("\n")).toUtf8() + "\n");
    f.close();
    preferences.Recharger();
  }
  // The main-thread step of an answer, read as the worker reads it.
  void Appliquer(const QString& corps) { Appliquer(annuaire, corps); }
  // Static and given its target, for the tests that build a TAnnuaire of their own.
  static void Appliquer(TAnnuaire& a, const QString& corps) { a.AppliquerAnnuaire(LireReponseAnnuaire(corps)); }
};

TEST_F(Annuaire, LesAdressesPuisLeDocument) {
  Appliquer(QStringLiteral("radio.example:8000/flux\r\nhttp://radio2.example/live\n*\ncon:3"));
  const QStringList attendues{QStringLiteral("http://radio.example:8000/flux"),
                              QStringLiteral("http://radio2.example/live")};
  EXPECT_EQ(annuaire.ListeAdresses(), attendues);
  EXPECT_EQ(journal.nombreConnectes, QStringLiteral("3 connectés"));
  EXPECT_TRUE(annuaire.AnnuaireRecu());
  // The signal carries two lists, the received addresses at index 0 and the backup ones at index
  // 1.
  ASSERT_EQ(adresses.size(), 1);
  EXPECT_EQ(adresses.at(0).at(0).toStringList(), attendues);
  // A good answer is asked for again in 10 hours.
  EXPECT_TRUE(annuaire.HorlogeListeIP().isActive());
  EXPECT_EQ(annuaire.HorlogeListeIP().interval(), 36000000);
  EXPECT_EQ(annuaire.HorlogeListeIP().objectName(), QStringLiteral("HorlogeListeIP"));
}

// Addresses are cleaned, checked and kept once per server. In the second row, A.EXAMPLE is the
// same host as a.example and is dropped, while a.example:8000 has another port text and stays. The
// first spelling met is the one kept, and a body that starts with "*" has no address at all.
TEST(LireReponseAnnuaire, NettoyageDesAdresses) {
  struct Cas {
    const char* corps;
    QStringList attendu;
  } cas[] = {
      // No "*": the whole body is both; "con:2" even reads as an address.
      {"http://a.example/\ncon:2", {"http://a.example/", "http://con:2"}},
      {"http://a.example/x\nhttp://A.EXAMPLE/y\nhttp://a.example:8000/z*",
       {"http://a.example/x", "http://a.example:8000/z"}},
      {"http://b.example/un espace\nhttp://b.example/a..b\nHTTP://C.EXAMPLE/FLUX\n", {"HTTP://C.EXAMPLE/FLUX"}},
      {"https://s.example/flux\n", {"https://s.example/flux"}},  // keeps its scheme
      {"  \t\x01 d.example/ \x02\r\r\n\n", {"http://d.example/"}},
      {"", {}},
      {"*", {}},
      {"*http://e.example/", {}},
      {"ftp://f.example/\njavascript:alert(1)\nhttp://g.example/?q=1", {"http://g.example/?q=1"}},
  };
  for (const Cas& c : cas) EXPECT_EQ(LireReponseAnnuaire(QString::fromUtf8(c.corps)).Adresses, c.attendu) << c.corps;
  const TReponseAnnuaire sansEtoile = LireReponseAnnuaire(QStringLiteral("http://a.example/\ncon:2"));
  // Without "*" the address line is also offered to the document reader, which makes nothing of
  // it: only "con:2" yields a line.
  ASSERT_EQ(sansEtoile.Document.Lignes.size(), 1);
  EXPECT_EQ(sansEtoile.Document.Lignes[0].Entier, 2);
}

// Limits on what a body can produce: arbitrary bytes, one line of 5 MiB, and more addresses than
// the cap allows.
TEST(LireReponseAnnuaire, DesCorpsHostilesRestentBornes) {
  QString binaire;
  // 131 is odd, so i * 131 modulo 256 goes through all 256 byte values, separators included,
  // before it repeats.
  for (int i = 0; i < 100000; ++i) binaire.append(QChar(static_cast<char16_t>((i * 131) & 0xFF)));
  QString beaucoup;
  // The hosts are all different; otherwise the removal of duplicates, not the cap, would shorten
  // the list.
  for (int i = 0; i < 20000; ++i) beaucoup += QStringLiteral("http://h%1.example/\n").arg(i);
  EXPECT_TRUE(LireReponseAnnuaire(binaire).Adresses.size() <= kNombreMaxAdresses);
  EXPECT_TRUE(LireReponseAnnuaire(QString(5 * 1024 * 1024, u'x')).Adresses.size() <= 1);
  // Reaching the address cap must not stop the reading: the document after the "*" is still found,
  // and the addresses kept are the first ones.
  const TReponseAnnuaire r = LireReponseAnnuaire(beaucoup + QStringLiteral("*con:4"));
  EXPECT_EQ(r.Adresses.size(), kNombreMaxAdresses);
  EXPECT_EQ(r.Adresses.front(), QStringLiteral("http://h0.example/"));
  ASSERT_EQ(r.Document.Lignes.size(), 1);
  EXPECT_EQ(r.Document.Lignes[0].Entier, 4);
}

// Follows one section through a rebuild, a merge at the exact limit, a shorter answer and a second
// rebuild. "Secours=" holds the time of the last rebuild, which a merge leaves unchanged; 0 counts
// as never rebuilt.
TEST_F(Annuaire, LaSectionDeSecoursEstRefaiteApresCinqJoursEtCompleteAvant) {
  Ecrire({QStringLiteral("[*Secours*]"), QStringLiteral("Secours=0"), QStringLiteral("0=http://ancien.example/"),
          QStringLiteral("1=http://autre.example/"), QStringLiteral("2=http://vieux.example/")});
  annuaire.ChargerSecours();
  EXPECT_EQ(annuaire.DateSecours(), 0);
  EXPECT_EQ(annuaire.ListeAdressesSecours().size(), 3);

  // Never reset: erased and rebuilt from the answer alone.
  Appliquer(QStringLiteral("http://a.example/\nhttp://b.example/*"));
  EXPECT_EQ(annuaire.DateSecours(), kMaintenant);
  // The three old addresses are dropped from memory as well as from the file.
  EXPECT_TRUE(annuaire.ListeAdressesSecours().isEmpty());
  EXPECT_EQ(Section(), (QStringList{QStringLiteral("Secours=%1").arg(kMaintenant),
                                    QStringLiteral("0=http://a.example/"), QStringLiteral("1=http://b.example/")}));

  // Within five days: the earlier addresses stay behind the new ones.
  annuaire.ChargerSecours();
  // 432000 is 5 x 86400 seconds, exactly five days: the limit itself still merges, and one second
  // more rebuilds.
  horloge.secondes = kMaintenant + 432000;
  Appliquer(QStringLiteral("http://c.example/\nhttp://A.EXAMPLE/*"));
  // The file held a.example and b.example. The answer brings c.example and A.EXAMPLE, the latter
  // being the same server as a.example, so only b.example is left as a backup. It is written after
  // the new addresses, under key 2.
  EXPECT_EQ(annuaire.ListeAdressesSecours(), (QStringList{QStringLiteral("http://b.example/")}));
  EXPECT_EQ(Section(),
            (QStringList{QStringLiteral("Secours=%1").arg(kMaintenant), QStringLiteral("0=http://c.example/"),
                         QStringLiteral("1=http://A.EXAMPLE/"), QStringLiteral("2=http://b.example/")}));
  ASSERT_FALSE(adresses.isEmpty());
  EXPECT_EQ(adresses.last().at(1).toStringList(), annuaire.ListeAdressesSecours());

  // A shorter list later: the key left over stays until the next reset.
  annuaire.ChargerSecours();
  Appliquer(QStringLiteral("http://a.example/*"));
  EXPECT_EQ(Section().size(), 4);
  EXPECT_EQ(Section().at(1), QStringLiteral("0=http://a.example/"));

  // More than five days: rebuilt again.
  horloge.secondes = kMaintenant + 432001;
  // At 432001 seconds the keys left from earlier answers go, and the date moves to the present
  // time.
  Appliquer(QStringLiteral("http://d.example/*"));
  EXPECT_EQ(Section(), (QStringList{QStringLiteral("Secours=%1").arg(kMaintenant + 432001),
                                    QStringLiteral("0=http://d.example/")}));
}

// The directory is asked for again and again, mostly with the same answer; applying it must not
// cause a write each time.
TEST_F(Annuaire, UneReponseQuiNeChangeRienNEcritPasLeFichier) {
  Appliquer(QStringLiteral("http://a.example/\nhttp://b.example/*season:1"));
  const QStringList avant = Section();
  // The date and two addresses.
  ASSERT_EQ(avant.size(), 3);
  // Each write replaces the file (a new one renamed over it): the same file
  // still there is a file that was not written.
  const auto identite = [this] {
    // Gives 0 when the file cannot be read, hence the check below that the first identity is not
    // 0: two failures would otherwise compare as equal.
    struct stat etat {};
    return ::stat(QFile::encodeName(fichierIni).constData(), &etat) == 0 ? etat.st_ino : ino_t{0};
  };
  const ino_t inode = identite();
  ASSERT_NE(inode, ino_t{0});
  for (int i = 0; i < 3; ++i) {
    Appliquer(QStringLiteral("http://a.example/\nhttp://b.example/*season:1"));
    preferences.Enregistrer();  // whatever is pending goes to the file now
  }
  EXPECT_EQ(identite(), inode);
  EXPECT_EQ(Section(), avant);
  // A change is written.
  Appliquer(QStringLiteral("http://c.example/*"));
  preferences.Enregistrer();
  // Shows that the identity does change on a write, without which the equality above would prove
  // nothing.
  EXPECT_NE(identite(), inode);
  EXPECT_EQ(Section().at(1), QStringLiteral("0=http://c.example/"));
}

// The received list is used in memory, but the backup list and the file stay as they were. The
// section has no date, which for an administrator would lead to a rebuild, so the old address
// surviving comes from the false given to the constructor.
TEST_F(Annuaire, UnUtilisateurNonAdministrateurNEcritPasLeSecours) {
  TAnnuaire nonAdministrateur(preferences, false, horloge);
  Ecrire({QStringLiteral("[*Secours*]"), QStringLiteral("0=http://ancien.example/")});
  nonAdministrateur.ChargerSecours();
  Appliquer(nonAdministrateur, QStringLiteral("http://a.example/*"));
  EXPECT_EQ(nonAdministrateur.ListeAdresses(), QStringList{QStringLiteral("http://a.example/")});
  EXPECT_EQ(nonAdministrateur.ListeAdressesSecours(), QStringList{QStringLiteral("http://ancien.example/")});
  EXPECT_EQ(Section(), QStringList{QStringLiteral("0=http://ancien.example/")});
}

TEST_F(Annuaire, LaListeDeSecoursEstChargee) {
  Ecrire({QStringLiteral("[Général]"), QStringLiteral("0=http://pas.ici/"), QStringLiteral("[*Secours*]"),
          QStringLiteral("Secours=1234"), QStringLiteral("x=http://cle.texte/"), QStringLiteral("-1=http://moins.un/"),
          QStringLiteral("5=  radio.example:8000/a  "), QStringLiteral("6=http://RADIO.example:8000/b"),
          QStringLiteral("7="), QStringLiteral("8=https://s.example/"), QStringLiteral("9=pas valide ..//")});
  annuaire.ChargerSecours();
  EXPECT_EQ(annuaire.DateSecours(), 1234);
  const QStringList attendues{QStringLiteral("http://radio.example:8000/a"), QStringLiteral("https://s.example/"),
                              QStringLiteral("http://pas valide ..//")};
  EXPECT_EQ(annuaire.ListeAdressesSecours(), attendues);
  ASSERT_EQ(adresses.size(), 1);
  EXPECT_EQ(adresses.at(0).at(1).toStringList(), attendues);
  // No file at all: empty lists, date 0.
  QFile::remove(fichierIni);
  // Without this reload the preferences would still hold the section of the removed file.
  preferences.Recharger();
  annuaire.ChargerSecours();
  EXPECT_TRUE(annuaire.ListeAdressesSecours().isEmpty());
  EXPECT_EQ(annuaire.DateSecours(), 0);
}

// Through the worker, against a directory script on loopback.
struct AnnuaireServeur : Annuaire {
  // The counters and switches are atomic because the server's handlers read and change them on
  // their own threads while the test sets them; the body is a string and needs the mutex.
  std::atomic<int> requetes{0};
  std::atomic<int> echecsRestants{0};
  std::atomic<bool> bloquer{false};
  std::atomic<bool> goutte{false};  // one byte every 1.5 s, for ever
  std::mutex mutex;
  std::string corps = "radio.example:8000/flux\r\n*\r\ncon:5\r\n";
  ServeurHttp serveur;  // last: stopped before what its handlers use goes

  void SetUp() override {
    Annuaire::SetUp();
    // The request is counted first, so that blocked and failed ones count too. The switches are
    // then tried in order: block, fail, drip, and last the normal body.
    serveur.serveur.Get("/~antenne/ips.php", [this](const httplib::Request&, httplib::Response& res) {
      ++requetes;
      if (bloquer) serveur.Suspendre();
      if (echecsRestants > 0) {
        // Counts down, so a value of 2 gives two answers with status 500, then good ones.
        --echecsRestants;
        res.status = 500;
        return;
      }
      if (goutte) {
        res.set_chunked_content_provider("text/plain", [this](std::size_t envoye, httplib::DataSink& sink) {
          // The first byte leaves at once, with nothing sent before it; each later one waits 1.5
          // s. A true from Suspendre ends the stream.
          if (envoye > 0 && serveur.Suspendre(std::chrono::milliseconds(1500))) return false;
          return sink.write("x", 1);
        });
        return;
      }
      // A test may replace the body while the server is already running.
      std::lock_guard<std::mutex> verrou(mutex);
      res.set_content(corps, "text/plain");
    });
    serveur.Demarrer();
    annuaire.AdresseAnnuaire = QString::fromStdString(serveur.Adresse("/~antenne/ips.php"));
  }
  void TearDown() override {
    serveur.Arreter();
    Annuaire::TearDown();
  }
  // Waits for the end of the n-th attempt.
  bool Terminees(int n, int millisecondes = 30000) {
    // The spy counts from the start of the test, so n is a total and not a number of further
    // attempts. A failed attempt counts as well as a good one.
    return AttendreQue([&] { return terminees.size() >= n && !annuaire.DemandeEnCours(); }, millisecondes);
  }
};

// The state is checked right after the call, before any answer is handled: the request is under
// way and retrying is disabled. Retrying is enabled again at the end.
TEST_F(AnnuaireServeur, UneDemandeReussieRemplitLesListesEtSAnnonce) {
  annuaire.DemanderAnnuaire(false);
  EXPECT_TRUE(annuaire.DemandeLancee());
  EXPECT_TRUE(annuaire.DemandeEnCours());
  ASSERT_GE(retenter.size(), 1);
  EXPECT_FALSE(retenter.last().at(0).toBool());
  ASSERT_TRUE(Terminees(1));
  EXPECT_EQ(annuaire.ListeAdresses(), QStringList{QStringLiteral("http://radio.example:8000/flux")});
  EXPECT_EQ(journal.nombreConnectes, QStringLiteral("5 connectés"));
  EXPECT_TRUE(retenter.last().at(0).toBool());
  EXPECT_EQ(terminees.size(), 1);
  // Index 0 is the date line, so the first address is at 1.
  EXPECT_EQ(Section().at(1), QStringLiteral("0=http://radio.example:8000/flux"));

  // Not again unless forced.
  annuaire.DemanderAnnuaire(false);
  // Once a request has been launched, a call with false does nothing; only true asks again.
  EXPECT_FALSE(annuaire.DemandeEnCours());
  EXPECT_EQ(requetes.load(), 1);
  annuaire.DemanderAnnuaire(true);
  ASSERT_TRUE(Terminees(2));
  EXPECT_EQ(requetes.load(), 2);
}

TEST_F(AnnuaireServeur, LeRafraichissementRedemandeApresUnSucces) {
  annuaire.IntervalleRafraichissement = 300;  // 10 hours in the program
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(Terminees(1));
  EXPECT_EQ(annuaire.HorlogeListeIP().interval(), 300);
  // The test makes no second call: this attempt comes from the timer.
  ASSERT_TRUE(Terminees(2));
  EXPECT_EQ(requetes.load(), 2);
  EXPECT_TRUE(annuaire.AnnuaireRecu());
}

// Each failure arms the timer with the retry interval and still emits DemandeTerminee, so two
// failures and one success make three requests and three signals.
TEST_F(AnnuaireServeur, UneDemandeEchoueeEstRetenteeJusquAuSucces) {
  echecsRestants = 2;
  annuaire.IntervalleRelance = 300;  // the program's 30 s, shortened
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(Terminees(1));
  EXPECT_FALSE(annuaire.AnnuaireRecu());
  EXPECT_TRUE(annuaire.ListeAdresses().isEmpty());
  EXPECT_TRUE(annuaire.HorlogeListeIP().isActive());
  EXPECT_EQ(annuaire.HorlogeListeIP().interval(), 300);
  ASSERT_TRUE(AttendreQue([&] { return annuaire.AnnuaireRecu() && !annuaire.DemandeEnCours(); }, 60000));
  EXPECT_EQ(requetes.load(), 3);
  EXPECT_EQ(terminees.size(), 3);
  EXPECT_EQ(annuaire.ListeAdresses(), QStringList{QStringLiteral("http://radio.example:8000/flux")});
}

// A failure after a good answer does not undo it: the directory still counts as received, and the
// timer is armed with the refresh interval of 1500 ms, not the retry one of 200 ms.
TEST_F(AnnuaireServeur, UnActualiserEchoueApresUnSuccesGardeLeRafraichissement) {
  annuaire.IntervalleRelance = 200;
  annuaire.IntervalleRafraichissement = 1500;
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(Terminees(1));
  echecsRestants = 1;
  annuaire.DemanderAnnuaire(true);  // "Actualiser"
  ASSERT_TRUE(Terminees(2));
  EXPECT_TRUE(annuaire.AnnuaireRecu());
  EXPECT_TRUE(annuaire.HorlogeListeIP().isActive());
  EXPECT_EQ(annuaire.HorlogeListeIP().interval(), 1500);
  // The refresh comes and asks again; nothing fires for nothing before it.
  ASSERT_TRUE(Terminees(3, 20000));
  // The first request, the forced one that failed, and the refresh.
  EXPECT_EQ(requetes.load(), 3);
  EXPECT_TRUE(annuaire.AnnuaireRecu());
}

// Offline, the timer's tick asks nothing: the request waits for the network
// and goes at once when it comes back, for a failed request's retry as for
// a good answer's refresh.
TEST_F(AnnuaireServeur, HorsLigneLaDemandeDeLHorlogeAttendLeReseauPuisPartAussitot) {
  struct Cas {
    const char* nom;
    int echecs;
  };
  // With one failure the timer that ticks is the retry; with none it is the refresh. Both must be
  // held back in the same way.
  for (const Cas& c : {Cas{"relance", 1}, Cas{"rafraichissement", 0}}) {
    SCOPED_TRACE(c.nom);
    // A new directory for each case, since a launched request and an armed timer would carry over.
    // The fixture's spies do not watch it, hence its own.
    TAnnuaire a{preferences, true, horloge};
    a.AdresseAnnuaire = annuaire.AdresseAnnuaire;
    a.IntervalleRelance = 100;
    a.IntervalleRafraichissement = 100;
    QSignalSpy fins(&a, &TAnnuaire::DemandeTerminee);
    requetes = 0;
    echecsRestants = c.echecs;
    a.DemanderAnnuaire(false);
    a.DefinirEnLigne(false);  // the request under way ends as it would
    // The first request ends, its timer ticks after 100 ms, and the tick is only noted as a
    // deferred request. The count of requests stays at 1.
    ASSERT_TRUE(AttendreQue([&] { return a.DemandeDifferee(); }, 30000));
    EXPECT_EQ(fins.size(), 1);
    EXPECT_EQ(a.AnnuaireRecu(), c.echecs == 0);
    EXPECT_FALSE(a.HorlogeListeIP().isActive());
    EXPECT_FALSE(a.DemandeEnCours());
    EXPECT_EQ(requetes.load(), 1);

    a.IntervalleRelance = 3600000;  // nothing more after the return's request
    a.IntervalleRafraichissement = 3600000;
    a.DefinirEnLigne(true);
    // Checked with no wait in between, so the request has to start inside DefinirEnLigne.
    EXPECT_TRUE(a.DemandeEnCours());  // now, not at a later tick
    EXPECT_FALSE(a.DemandeDifferee());
    ASSERT_TRUE(AttendreQue([&] { return fins.size() == 2 && !a.DemandeEnCours(); }, 30000));
    EXPECT_EQ(requetes.load(), 2);
    EXPECT_TRUE(a.AnnuaireRecu());
  }
}

// A network lost and back before the timer's tick: a failed request is
// tried again at once, a good answer's refresh keeps its time.
TEST_F(AnnuaireServeur, LeRetourDuReseauRetenteAussitotUnEchecEtLaisseLeRafraichissementASonHeure) {
  struct Cas {
    const char* nom;
    int echecs;
    bool demande;
  };
  for (const Cas& c : {Cas{"relance", 1, true}, Cas{"rafraichissement", 0, false}}) {
    SCOPED_TRACE(c.nom);
    TAnnuaire a{preferences, true, horloge};
    a.AdresseAnnuaire = annuaire.AdresseAnnuaire;
    // An hour, so that no tick can come during the test: any second request is due to the
    // network's return.
    a.IntervalleRelance = 3600000;
    a.IntervalleRafraichissement = 3600000;
    QSignalSpy fins(&a, &TAnnuaire::DemandeTerminee);
    requetes = 0;
    echecsRestants = c.echecs;
    a.DemanderAnnuaire(false);
    ASSERT_TRUE(AttendreQue([&] { return fins.size() == 1 && !a.DemandeEnCours(); }, 30000));
    a.DefinirEnLigne(false);
    a.DefinirEnLigne(true);
    EXPECT_EQ(a.DemandeEnCours(), c.demande);
    // After a failure the pending timer is stopped in favour of the request; after a good answer
    // it keeps running.
    EXPECT_EQ(a.HorlogeListeIP().isActive(), !c.demande);
    // The bool adds 0 or 1: two ends are expected after a failure, one after a success, where
    // nothing new is asked.
    ASSERT_TRUE(AttendreQue([&] { return fins.size() == 1 + c.demande && !a.DemandeEnCours(); }, 30000));
    EXPECT_EQ(requetes.load(), 1 + c.demande);
    EXPECT_TRUE(a.AnnuaireRecu());
  }
}

TEST_F(AnnuaireServeur, UnServeurBloqueNEstAttenduQueLeDelaiDeLecture) {
  bloquer = true;
  annuaire.DelaiLecture = 800;
  QElapsedTimer montre;
  montre.start();
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(Terminees(1, 15000));
  // Slightly under the 800 ms delay, to leave room for timer precision.
  EXPECT_GE(montre.elapsed(), 750);
  EXPECT_FALSE(annuaire.AnnuaireRecu());
  EXPECT_TRUE(annuaire.HorlogeListeIP().isActive());
  // The default retry interval, since this test does not change it.
  EXPECT_EQ(annuaire.HorlogeListeIP().interval(), 30000);

  // A second request while the first waits: the first stops at once, then
  // the new one runs.
  annuaire.DemanderAnnuaire(true);
  montre.restart();
  annuaire.DemanderAnnuaire(true);
  EXPECT_NE(*annuaire.ReferenceThread().Reference, nullptr);
  EXPECT_LT(montre.elapsed(), 5000);
  // Three ends within 15 s: the attempt that timed out, the one stopped and the new one. The 30 s
  // retry would come too late to supply any of them, so a stopped request also announces its end.
  ASSERT_TRUE(Terminees(3, 15000));
}

// A server that keeps sending never leaves a single read waiting for long, so the request can go
// on indefinitely. Releasing it must cut it short without waiting for the next byte.
TEST_F(AnnuaireServeur, UnServeurQuiDegoutteEstLacheDesQueLaDemandeEstLiberee) {
  goutte = true;
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(AttendreQue([&] { return requetes.load() == 1; }, 10000));
  // Bytes leave at about 0, 1.5 and 3 s, so at 2 s the worker is between two of them.
  QThread::msleep(2000);  // a byte has come and another is on its way
  EXPECT_TRUE(annuaire.DemandeEnCours());
  QElapsedTimer montre;
  montre.start();
  LibererThread(*annuaire.ReferenceThread().Reference);
  EXPECT_LT(montre.elapsed(), 1000);
  // The release also clears the shared reference, which would otherwise point to a freed worker.
  EXPECT_EQ(*annuaire.ReferenceThread().Reference, nullptr);
  // A released worker applies nothing and arms no retry.
  EXPECT_FALSE(annuaire.AnnuaireRecu());
  EXPECT_FALSE(annuaire.HorlogeListeIP().isActive());
}

TEST_F(AnnuaireServeur, LeFilPrincipalRecoitDesPodcastsDejaLus) {
  const QString liste = station::test::ValeurPodcasts(station::test::ListePodcasts(2000));
  {
    // The server has been running since SetUp, so the body is changed under the lock that the
    // handler takes.
    std::lock_guard<std::mutex> verrou(mutex);
    corps = ("http://a.example/*con:1\npodcasts:" + liste + "\nseason:2").toStdString();
  }
  QThread* principal = QThread::currentThread();
  bool surPrincipal = false;
  QObject::connect(&annuaire.Document(), &TDocumentAnnuaire::PodcastsChange, &annuaire,
                   [&] { surPrincipal = QThread::currentThread() == principal; });
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(Terminees(1));
  EXPECT_TRUE(surPrincipal);
  // The journal keeps the order of the calls. The interval and the reset come first although the
  // body names neither; then come the body's lines in their own order.
  EXPECT_EQ(journal.lignes, (QStringList{QStringLiteral("intervalle 300000"), QStringLiteral("reinitialiser"),
                                         QString::fromUtf8("connectes 1 connecté"), QStringLiteral("podcasts 2000"),
                                         QStringLiteral("saison 2")}));
  EXPECT_EQ(journal.podcasts.size(), 2000);
  EXPECT_EQ(annuaire.Document().Podcasts().size(), 2000);
}

// Every list here is costly to unpack, and there are more than 50. The request must still end, and
// the address and the "con" line must be applied as usual.
TEST_F(AnnuaireServeur, UneReponseHostileSArreteAuxBornesSurLeFilDeLaDemande) {
  // 16 MiB of overlapping tags per line, gzip and Base64: about 22 KB each,
  // as many as a 4 MiB answer holds.
  QByteArray bombe = "<podcasts>";
  while (bombe.size() < 16 * 1024 * 1024 - 1) bombe += "<a <b x=\"1\" ";
  // Cut to one byte under 16 MiB so that the ">" brings it to exactly 16 MiB, the default cap of
  // Gunzip: the largest text that is still unpacked and handed to the XML reader.
  bombe.truncate(16 * 1024 * 1024 - 1);
  bombe += '>';
  const std::string ligne = "\npodcasts:" + station::test::Gzip(bombe).toBase64().toStdString();
  {
    std::lock_guard<std::mutex> verrou(mutex);
    corps = "http://a.example/*con:2";
    while (corps.size() + ligne.size() < 4 * 1024 * 1024 - 100) corps += ligne;
  }
  const int lignes = static_cast<int>((corps.size() - 23) / ligne.size());
  ASSERT_GT(lignes, 50);
  annuaire.DemanderAnnuaire(false);
  ASSERT_TRUE(Terminees(1, 60000));
  EXPECT_TRUE(annuaire.AnnuaireRecu());
  EXPECT_EQ(annuaire.ListeAdresses(), QStringList{QStringLiteral("http://a.example/")});
  EXPECT_EQ(journal.nombreConnectes, QStringLiteral("2 connectés"));
  // The lines reach the main thread reduced: one list applied, emptied.
  EXPECT_EQ(journal.remplissages, 1);
  EXPECT_TRUE(annuaire.Document().Podcasts().isEmpty());
}

}  // namespace
