// The sound unit against streams on loopback, on the null output, through
// its slots and signals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "MoteurAudio.h"
#include "ServeurEssai.h"
#include "SonEssai.h"
#include "TentativesConnexion.h"
#include "UniteSon.h"

namespace {

using amp::test::attendreEnServant;
using amp::test::attendreFinFondu;
using amp::test::ConnecterEtAttendre;
using amp::test::JouerPodcastEtAttendre;
using amp::test::JournalSon;
using amp::test::LatenceBoucle;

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

std::string g_heure;  // 1 kHz, 60 s: about 960 KB

std::string g_tonalite;  // 1 kHz, 10 s

class UniteSon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);
    if (g_tonalite.empty()) g_tonalite = Mp3Sinus(1000, 0.5, 10, QDir::tempPath().toStdString());
  }

  void SetUp() override {
    ASSERT_FALSE(g_tonalite.empty());
    serveur_.ajouter("/live", direct("Radio Ampliphonie"));
    serveur_.ajouter("/live2", direct("Ampliphonie secours"));
    serveur_.ajouter("/etranger", direct("Other Radio"));
    serveur_.ajouter("/ip-etranger", direct("Other Radio"));
    ServeurEssai::Route page;
    page.type = "text/html";
    page.corps = "<html><body>Bienvenue</body></html>";
    serveur_.ajouter("/page", page);
    ServeurEssai::Route podcast;
    podcast.corps = g_tonalite;
    podcast.plages = true;
    serveur_.ajouter("/podcast.mp3", podcast);
    ServeurEssai::Route muet;
    muet.genre = ServeurEssai::Genre::Muet;
    serveur_.ajouter("/muet", muet);
    auto lent = direct("Radio Ampliphonie");  // fills the pre-buffer in real time, no burst
    lent.rafale = 0;
    serveur_.ajouter("/lent", lent);
    serveur_.definirTitre("/live", "Artiste Un - Titre Un");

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

  ServeurEssai::Route direct(const std::string& nom) {
    ServeurEssai::Route r;
    r.genre = ServeurEssai::Genre::Direct;
    r.corps = g_tonalite;
    r.nomIcy = nom;
    r.metaint = 8000;
    r.rafale = 32000;
    return r;
  }

  QString adresse(const std::string& chemin) { return QString::fromStdString(serveur_.adresse(chemin)); }
  QString adresseMorte() { return QStringLiteral("http://127.0.0.1:1/live"); }

  // Connects to the station's live route and waits for the fade-in.
  void ecouter() {
    son_->DefinirAdresses({adresse("/live")}, {});
    ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
    ASSERT_NE(son_->FluxAudio(), 0u);
    ASSERT_TRUE(attendreFinFondu(*son_));
    journal_->lignes.clear();
  }

  ServeurEssai serveur_;
  std::unique_ptr<TUniteSon> son_;
  std::unique_ptr<JournalSon> journal_;
};

TEST_F(UniteSon, LOrdreFixeEssaieLesAdressesUneAUneEtLesAnnonceDansLOrdre) {
  son_->DefinirAdresses({adresseMorte(), adresse("/etranger"), adresse("/page")},
                        {adresse("/live"), adresse("/live2")});
  son_->DefinirVolume(50);
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  ASSERT_NE(son_->FluxAudio(), 0u);
  // A refused name (another station, a web page) is tried and the next address follows.
  const QStringList attendu = {"Occupe(1)",
                               "EnCours(1)",
                               "Visible(1)",
                               "Legende(Connexion...\r(tentative 1/5))",
                               "Legende(Connexion...\r(tentative 2/5))",
                               "Legende(Connexion...\r(tentative 3/5))",
                               "Legende(Connexion...\r(tentative 4/5))",
                               "Titre(Artiste Un|Titre Un)",
                               "Visible(0)",
                               "EnCours(0)",
                               "Terminee(1,0)",
                               "Occupe(0)"};
  EXPECT_EQ(journal_->lignes, attendu);
  EXPECT_EQ(serveur_.requetes("/etranger"), 1);  // answered, but with another station's name
  EXPECT_EQ(serveur_.requetes("/page"), 1);
  EXPECT_EQ(serveur_.requetes("/live"), 1);
  EXPECT_EQ(serveur_.requetes("/live2"), 0);
  EXPECT_FALSE(son_->ErreurConnexion());
  EXPECT_TRUE(son_->SonActif());
  EXPECT_FALSE(son_->Muet());
  EXPECT_EQ(son_->MusiqueEnCours(), (TMusiqueEnCours{"Titre Un", "Artiste Un"}));
  ASSERT_TRUE(attendreFinFondu(*son_));
  EXPECT_NEAR(son_->VolumeCanal(), 30.0f, 0.01f);  // CourbeVolume(50)
}

TEST_F(UniteSon, LeReglageIpPasseEnPremierSansVerificationDuNom) {
  son_->DefinirReglageIP(QStringLiteral("127.0.0.1:%1/IP-ETRANGER").arg(serveur_.port()));  // no scheme, upper case
  son_->DefinirAdresses({adresse("/live")}, {});
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  ASSERT_NE(son_->FluxAudio(), 0u);
  EXPECT_EQ(serveur_.requetes("/ip-etranger"), 1);
  EXPECT_EQ(serveur_.requetes("/live"), 0);
  EXPECT_EQ(journal_->filtre("Legende"), QStringList{"Legende(Connexion...\r(tentative 1/2))"});
}

TEST_F(UniteSon, UneConnexionRateeSAnnonceEtLaSuivanteRepartDUnMoteurNeuf) {
  son_->DefinirAdresses({adresseMorte(), adresse("/page"), adresse("/etranger")}, {});
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  EXPECT_EQ(son_->FluxAudio(), 0u);
  const QStringList attendu = {"Occupe(1)",
                               "EnCours(1)",
                               "Visible(1)",
                               "Legende(Connexion...\r(tentative 1/3))",
                               "Legende(Connexion...\r(tentative 2/3))",
                               "Legende(Connexion...\r(tentative 3/3))",
                               "Erreur(1)",
                               "Visible(0)",
                               "Legende()",
                               "EnCours(0)",
                               "Terminee(0,0)",
                               "Occupe(0)"};
  EXPECT_EQ(journal_->lignes, attendu);
  EXPECT_TRUE(son_->ErreurConnexion());
  EXPECT_FALSE(son_->SonActif());

  journal_->lignes.clear();
  son_->DefinirAdresses({adresse("/live")}, {});
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  EXPECT_NE(son_->FluxAudio(), 0u);
  EXPECT_FALSE(son_->ErreurConnexion());
  // The engine is reset first (a stop), then the error state is cleared.
  EXPECT_EQ(journal_->lignes.mid(0, 4), (QStringList{"Occupe(1)", "Ferme", "Arret", "Erreur(0)"}));
  EXPECT_EQ(journal_->lignes.last(), "Occupe(0)");
}

TEST_F(UniteSon, UneListeVideEchoueAussitotEtUneRelanceSilencieuseNeMontreRien) {
  son_->DefinirRelance(true, false);
  son_->Connecter(true);
  // Even with nothing to try, the end comes from the event loop, after Connecter.
  EXPECT_TRUE(son_->ConnexionEnCours());
  EXPECT_EQ(journal_->lignes, (QStringList{"Occupe(1)", "EnCours(1)"}));
  QSignalSpy fin(son_.get(), &TUniteSon::ConnexionTerminee);
  ASSERT_TRUE(fin.wait(3000));
  EXPECT_FALSE(son_->ConnexionEnCours());
  EXPECT_EQ(son_->FluxAudio(), 0u);
  const QStringList attendu = {"Occupe(1)", "EnCours(1)", "Erreur(1)",     "Visible(0)",
                               "Legende()", "EnCours(0)", "Terminee(0,1)", "Occupe(0)"};
  EXPECT_EQ(journal_->lignes, attendu);
}

TEST_F(UniteSon, LaPauseEtLaRepriseFondentSansBloquerLaBoucleDEvenements) {
  son_->DefinirVolume(1);
  ASSERT_NO_FATAL_FAILURE(ecouter());
  EXPECT_NEAR(son_->VolumeCanal(), 1.0f, 0.01f);  // volume 1 is 1 %, not 0
  son_->DefinirVolume(100);
  const std::uint32_t flux = son_->FluxAudio();

  // A 0-ms timer set when the fade starts runs before the fade ends.
  son_->PauseSon();
  EXPECT_FALSE(son_->Muet());  // the sound fades out first
  EXPECT_TRUE(son_->FonduEnCours());
  QTimer::singleShot(0, son_.get(), [this] { journal_->lignes << "Minuteur0"; });
  ASSERT_TRUE(attendreEnServant([&] { return son_->Muet(); }, 3000));
  EXPECT_EQ(journal_->lignes, (QStringList{"Minuteur0", "Pause"}));
  EXPECT_EQ(son_->VolumeCanal(), 0.0f);
  EXPECT_TRUE(son_->SonActif());                             // the live stream keeps running silently
  EXPECT_NE(BASS_ChannelIsActive(flux), MoteurEtat::Pause);  // not paused, only silent
  son_->AppliquerVolume(80);                                 // muted: no effect
  EXPECT_EQ(son_->VolumeCanal(), 0.0f);

  journal_->lignes.clear();
  son_->Connecter(true);
  EXPECT_EQ(son_->FluxAudio(), flux);
  EXPECT_FALSE(son_->Muet());
  EXPECT_TRUE(journal_->lignes.isEmpty());  // no connection: nothing announced
  // Up from silence, the ramp's first 10 ms step (1/20) is heard at once.
  EXPECT_NEAR(son_->VolumeCanal(), 5.0f, 0.01f);
  bool pendantLeFondu = false;
  QTimer::singleShot(0, son_.get(), [&] { pendantLeFondu = son_->FonduEnCours(); });
  ASSERT_TRUE(attendreFinFondu(*son_));
  EXPECT_TRUE(pendantLeFondu);
  EXPECT_EQ(serveur_.requetes("/live"), 1);
  EXPECT_NEAR(son_->VolumeCanal(), 100.0f, 0.01f);
}

TEST_F(UniteSon, ConnecterPendantLeFonduDUnePauseReprend) {
  ASSERT_NO_FATAL_FAILURE(ecouter());
  son_->PauseSon();
  ASSERT_TRUE(son_->FonduEnCours());
  son_->Connecter(true);  // before the pause's ramp has run a step
  // The ramp goes back up from where the sound is, not from 0.
  EXPECT_NEAR(son_->VolumeCanal(), 100.0f, 0.01f);
  ASSERT_TRUE(attendreFinFondu(*son_));
  EXPECT_FALSE(son_->Muet());
  EXPECT_TRUE(journal_->lignes.isEmpty());  // the pause never ended
  EXPECT_NEAR(son_->VolumeCanal(), 100.0f, 0.01f);
  EXPECT_EQ(serveur_.requetes("/live"), 1);
}

TEST_F(UniteSon, LArretFinitSonTravailApresLeFonduEtInitialiserAttendLArret) {
  ASSERT_NO_FATAL_FAILURE(ecouter());
  const std::uint32_t flux = son_->FluxAudio();
  son_->ArreterSon();
  son_->InitialiserSon();  // the Stop command's next step: runs when the stop ends
  EXPECT_EQ(son_->FluxAudio(), flux);
  EXPECT_TRUE(son_->FonduEnCours());
  EXPECT_TRUE(son_->SonActif());
  QSignalSpy arret(son_.get(), &TUniteSon::ArretTermine);
  ASSERT_TRUE(arret.wait(3000));
  EXPECT_EQ(journal_->lignes, (QStringList{"Ferme", "Arret"}));
  EXPECT_EQ(son_->FluxAudio(), 0u);
  EXPECT_EQ(BASS_ChannelIsActive(flux), MoteurEtat::Arrete);
  // The engine was initialised again after the stop: a new stream opens.
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  EXPECT_NE(son_->FluxAudio(), 0u);
  EXPECT_EQ(serveur_.requetes("/live"), 2);
}

TEST_F(UniteSon, ConnecterPendantLeFonduDUnArretLeLaisseFinirPuisRepartDeZero) {
  ASSERT_NO_FATAL_FAILURE(ecouter());
  const std::uint32_t flux = son_->FluxAudio();
  son_->ArreterSon();
  son_->InitialiserSon();
  // The volume the old stream has at each turn of the loop until it is freed.
  QList<float> volumes;
  QTimer releve;
  releve.setInterval(0);
  QObject::connect(&releve, &QTimer::timeout, son_.get(), [&] {
    if (son_->FluxAudio() == flux) volumes << son_->VolumeCanal();
  });
  releve.start();
  son_->Connecter(true);  // waits for the stop
  volumes << son_->VolumeCanal();
  EXPECT_EQ(son_->FluxAudio(), flux);
  EXPECT_TRUE(son_->FonduEnCours());
  EXPECT_TRUE(son_->ConnexionEnCours());
  EXPECT_EQ(journal_->lignes, QStringList{"EnCours(1)"});
  QSignalSpy fin(son_.get(), &TUniteSon::ConnexionTerminee);
  ASSERT_TRUE(fin.wait(30000));
  releve.stop();
  const QStringList attendu = {"EnCours(1)",
                               "Ferme",
                               "Arret",
                               "Occupe(1)",
                               "Visible(1)",
                               "Legende(Connexion...\r(tentative 1/1))",
                               "Titre(Artiste Un|Titre Un)",
                               "Visible(0)",
                               "EnCours(0)",
                               "Terminee(1,0)",
                               "Occupe(0)"};
  EXPECT_EQ(journal_->lignes, attendu);
  // The old stream went on down the ramp under way until it was freed.
  EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend()));
  EXPECT_EQ(BASS_ChannelIsActive(flux), MoteurEtat::Arrete);
  ASSERT_NE(son_->FluxAudio(), 0u);
  EXPECT_NE(son_->FluxAudio(), flux);
  EXPECT_EQ(serveur_.requetes("/live"), 2);
  ASSERT_TRUE(attendreFinFondu(*son_));
  EXPECT_NEAR(son_->VolumeCanal(), 100.0f, 0.01f);
}

TEST_F(UniteSon, JouerUnPodcastPendantLeFonduDUnArretAttendLaFinDeLArret) {
  ASSERT_NO_FATAL_FAILURE(ecouter());
  const std::uint32_t flux = son_->FluxAudio();
  son_->ArreterSon();
  son_->InitialiserSon();
  EXPECT_FALSE(son_->JouerPodcast(adresse("/podcast.mp3")));  // not started yet
  EXPECT_TRUE(son_->PodcastEnAttente());
  EXPECT_EQ(son_->FluxAudio(), flux);
  EXPECT_TRUE(son_->FonduEnCours());
  EXPECT_TRUE(journal_->lignes.isEmpty());
  QSignalSpy lance(son_.get(), &TUniteSon::PodcastLance);
  ASSERT_TRUE(lance.wait(30000));
  EXPECT_TRUE(lance.at(0).at(0).toBool());
  EXPECT_FALSE(son_->PodcastEnAttente());
  EXPECT_TRUE(son_->PodcastEnCours());
  EXPECT_EQ(journal_->lignes.mid(0, 4), (QStringList{"Ferme", "Arret", "Occupe(1)", "Ferme"}));
  EXPECT_EQ(journal_->lignes.last(), "Occupe(0)");
  EXPECT_EQ(BASS_ChannelIsActive(flux), MoteurEtat::Arrete);

  // A stop during the next stop's fade drops a podcast waiting for it.
  ASSERT_TRUE(attendreFinFondu(*son_));
  journal_->lignes.clear();
  son_->ArreterSon();
  EXPECT_FALSE(son_->JouerPodcast(adresse("/podcast.mp3")));
  son_->ArreterSon();
  EXPECT_FALSE(son_->PodcastEnAttente());
  QSignalSpy arret(son_.get(), &TUniteSon::ArretTermine);
  ASSERT_TRUE(arret.wait(3000));
  QTest::qWait(0);
  EXPECT_EQ(journal_->lignes, (QStringList{"Ferme", "Arret"}));
  EXPECT_EQ(son_->FluxAudio(), 0u);
}

TEST_F(UniteSon, UnVolumeDemandePendantLeFonduDEntreeDevientSaFinEtEstIgnoreALaSortie) {
  son_->DefinirAdresses({adresse("/live")}, {});
  bool fonduEnCours = false;
  bool fonduEnCoursApres = false;
  // Where the connection ends, the fade-in towards 100 has just started.
  QObject::connect(son_.get(), &TUniteSon::ConnexionTerminee, son_.get(), [&] {
    fonduEnCours = son_->FonduEnCours();
    son_->AppliquerVolume(30);
    fonduEnCoursApres = son_->FonduEnCours();
  });
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  EXPECT_TRUE(fonduEnCours);
  EXPECT_TRUE(fonduEnCoursApres);
  ASSERT_TRUE(attendreFinFondu(*son_));
  EXPECT_NEAR(son_->VolumeCanal(), 30.0f, 0.01f);

  journal_->lignes.clear();
  son_->ArreterSon();
  son_->AppliquerVolume(80);  // the sound is on its way out
  son_->FonduVolume(200, 0, 80);
  son_->PauseSon();
  EXPECT_NEAR(son_->VolumeCanal(), 30.0f, 0.01f);
  QSignalSpy arret(son_.get(), &TUniteSon::ArretTermine);
  ASSERT_TRUE(arret.wait(3000));
  EXPECT_EQ(journal_->lignes, (QStringList{"Ferme", "Arret"}));  // no pause on the way
}

TEST_F(UniteSon, RelanceEnMuetLaisseLeFluxMuet) {
  son_->DefinirRelance(false, true);
  son_->DefinirAdresses({adresse("/live")}, {});
  QSignalSpy fin(son_.get(), &TUniteSon::ConnexionTerminee);
  son_->Connecter(true);
  son_->DefinirRelance(false, false);  // the flags of the call hold for its whole connection
  ASSERT_TRUE(fin.wait(30000));
  ASSERT_NE(son_->FluxAudio(), 0u);
  EXPECT_TRUE(son_->Muet());  // nothing to fade: muted at once
  EXPECT_EQ(journal_->filtre("Pause"), QStringList{"Pause"});
  EXPECT_EQ(son_->VolumeCanal(), 0.0f);
  EXPECT_TRUE(son_->SonActif());
}

TEST_F(UniteSon, LesTitresDuFluxArriventSurLeFilPrincipal) {
  ASSERT_NO_FATAL_FAILURE(ecouter());
  bool horsDuFilPrincipal = false;
  QObject::connect(son_.get(), &TUniteSon::TitreChange, son_.get(), [&](const TMusiqueEnCours&) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) horsDuFilPrincipal = true;
  });
  // Icecast sends Latin-1 titles on MP3 mounts.
  serveur_.definirTitre("/live", "Caf\xe9 & Cie - Ol\xe9");
  ASSERT_TRUE(
      attendreEnServant([&] { return journal_->lignes.contains(QStringLiteral("Titre(Café && Cie|Olé)")); }, 8000));
  EXPECT_EQ(son_->MusiqueEnCours(), (TMusiqueEnCours{QStringLiteral("Olé"), QStringLiteral("Café && Cie")}));
  serveur_.definirTitre("/live", "Caf\xc3\xa9 - Cr\xc3\xa8me");  // UTF-8 from another server
  ASSERT_TRUE(attendreEnServant([&] { return journal_->lignes.contains(QStringLiteral("Titre(Café|Crème)")); }, 8000));
  EXPECT_FALSE(horsDuFilPrincipal);
}

TEST_F(UniteSon, UnFluxQuiTombeGardeSonHandle) {
  auto r = direct("Radio Ampliphonie");
  r.coupure = 40000;
  serveur_.ajouter("/coupe", r);
  son_->DefinirAdresses({adresse("/coupe")}, {});
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  ASSERT_NE(son_->FluxAudio(), 0u);
  EXPECT_TRUE(son_->SonActif());
  EXPECT_TRUE(attendreEnServant([&] { return !son_->SonActif(); }, 15000));
  EXPECT_NE(son_->FluxAudio(), 0u);  // the handle stays; playback notices through SonActif
}

TEST_F(UniteSon, LesNiveauxDuSpectreSuiventLeVolumeAudible) {
  ASSERT_NO_FATAL_FAILURE(ecouter());
  TSpectre s{};
  ASSERT_TRUE(attendreEnServant([&] { return son_->LireSpectre(s); }, 5000));
  float somme = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    EXPECT_GE(s[i], 0.0f);
    EXPECT_LE(s[i], 1.0f);
    somme += s[i];
  }
  EXPECT_FLOAT_EQ(s[0], somme);
  // 1 kHz is bin 46.4: band 4 (bins 42 to 51).
  EXPECT_EQ(std::max_element(s.begin() + 1, s.end()) - s.begin(), 5);
  EXPECT_TRUE(son_->SonDepuisLecture());

  QSignalSpy pause(son_.get(), &TUniteSon::PauseTerminee);
  son_->PauseSon();
  ASSERT_TRUE(pause.wait(3000));
  EXPECT_FALSE(son_->LireSpectre(s));
  EXPECT_EQ(s[0], 0.0f);
  QTest::qWait(300);
  EXPECT_TRUE(son_->SonDepuisLecture());  // muted, the live stream still plays: sound before the volume

  QSignalSpy arret(son_.get(), &TUniteSon::ArretTermine);
  son_->ArreterSon();  // muted: stops at once
  EXPECT_EQ(arret.count(), 1);
  s.fill(0.5f);
  EXPECT_FALSE(son_->LireSpectre(s));  // nothing open: an error, the bands stay as they were
  EXPECT_EQ(s[0], 0.0f);
  EXPECT_EQ(s[1], 0.5f);
  EXPECT_FALSE(son_->SonDepuisLecture());
}

TEST_F(UniteSon, UnPodcastSeMetEnPauseEtRepartOuIlSEstArrete) {
  ASSERT_NO_FATAL_FAILURE(ecouter());                         // a live stream first: the podcast replaces it
  EXPECT_FALSE(son_->JouerPodcast(adresse("/podcast.mp3")));  // returns at once: it opens off this thread
  EXPECT_TRUE(son_->PodcastEnAttente());
  QSignalSpy lance(son_.get(), &TUniteSon::PodcastLance);
  ASSERT_TRUE(lance.wait(30000));
  EXPECT_TRUE(lance.at(0).at(0).toBool());
  EXPECT_FALSE(son_->PodcastEnAttente());
  EXPECT_TRUE(son_->PodcastEnCours());
  EXPECT_FALSE(son_->Muet());
  const QStringList ouvert = journal_->filtre("Ouvert");
  ASSERT_EQ(ouvert.size(), 1);
  EXPECT_TRUE(ouvert[0] == "Ouvert(10)" || ouvert[0] == "Ouvert(11)") << ouvert[0].toStdString();
  EXPECT_EQ(journal_->lignes.first(), "Occupe(1)");
  EXPECT_EQ(journal_->lignes.mid(journal_->lignes.size() - 2), (QStringList{"Lance(1)", "Occupe(0)"}));
  EXPECT_TRUE(
      journal_->lignes.contains("Titre(Vous écoutez un podcast.|Pour relancer l'écoute en direct, "
                                "cliquez sur l'icône \"Play\" ci-dessus.)"));
  // The bar is put back before the new podcast prepares it, then placed.
  const auto ferme = journal_->lignes.lastIndexOf("Ferme");
  const auto position = journal_->lignes.indexOf(QRegularExpression("Position\\(\\d+\\)"));
  ASSERT_GE(ferme, 0);
  EXPECT_LT(ferme, journal_->lignes.indexOf(ouvert[0]));
  EXPECT_GT(position, journal_->lignes.indexOf(ouvert[0]));

  QTest::qWait(600);  // plays a little, events served
  QSignalSpy pause(son_.get(), &TUniteSon::PauseTerminee);
  son_->PauseSon();
  ASSERT_TRUE(pause.wait(3000));
  EXPECT_TRUE(son_->Muet());
  EXPECT_EQ(BASS_ChannelIsActive(son_->FluxAudio()), MoteurEtat::Pause);
  const std::uint64_t arretee = BASS_ChannelGetPosition(son_->FluxAudio(), 0);
  const int requetes = serveur_.requetes("/podcast.mp3");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(son_->FluxAudio(), 0), arretee);

  journal_->lignes.clear();
  ASSERT_TRUE(son_->JouerPodcast(adresse("/podcast.mp3")));  // resumes where it stopped
  EXPECT_EQ(serveur_.requetes("/podcast.mp3"), requetes);
  EXPECT_TRUE(journal_->filtre("Ferme").isEmpty());
  EXPECT_TRUE(journal_->filtre("Ouvert").isEmpty());
  EXPECT_TRUE(journal_->filtre("Occupe").isEmpty());
  EXPECT_GE(BASS_ChannelGetPosition(son_->FluxAudio(), 0), arretee);
  EXPECT_LT(BASS_ChannelGetPosition(son_->FluxAudio(), 0), arretee + 44100 * 8 * 2);

  ASSERT_TRUE(attendreFinFondu(*son_));
  QSignalSpy arret(son_.get(), &TUniteSon::ArretTermine);
  son_->ArreterSon();
  EXPECT_TRUE(son_->PodcastEnCours());  // until the sound has faded out
  ASSERT_TRUE(arret.wait(3000));
  EXPECT_EQ(son_->FluxAudio(), 0u);
  EXPECT_FALSE(son_->PodcastEnCours());
  EXPECT_EQ(journal_->filtre("Ferme").size(), 1);
}

TEST_F(UniteSon, JouerLePodcastPendantLeFonduDeSaPauseLeReprend) {
  ASSERT_TRUE(JouerPodcastEtAttendre(*son_, adresse("/podcast.mp3")));
  ASSERT_TRUE(attendreFinFondu(*son_));
  const int requetes = serveur_.requetes("/podcast.mp3");
  journal_->lignes.clear();
  son_->PauseSon();
  ASSERT_TRUE(son_->FonduEnCours());
  ASSERT_TRUE(son_->JouerPodcast(adresse("/podcast.mp3")));
  EXPECT_NEAR(son_->VolumeCanal(), 100.0f, 0.01f);  // back up from where it was
  ASSERT_TRUE(attendreFinFondu(*son_));
  EXPECT_FALSE(son_->Muet());
  EXPECT_TRUE(son_->PodcastEnCours());
  EXPECT_NE(BASS_ChannelIsActive(son_->FluxAudio()), MoteurEtat::Pause);
  EXPECT_EQ(serveur_.requetes("/podcast.mp3"), requetes);
  EXPECT_TRUE(journal_->filtre("Pause").isEmpty());
  EXPECT_TRUE(journal_->filtre("Occupe").isEmpty());
}

TEST_F(UniteSon, UnPodcastQuiNeSOuvrePasAfficheQuandMemeSesTextes) {
  EXPECT_FALSE(JouerPodcastEtAttendre(*son_, adresse("/page")));
  EXPECT_FALSE(son_->PodcastEnCours());
  EXPECT_EQ(son_->FluxAudio(), 0u);
  EXPECT_EQ(son_->MusiqueEnCours().Artiste, QStringLiteral("Vous écoutez un podcast."));
  EXPECT_EQ(son_->MusiqueEnCours().Titre,
            QStringLiteral("Pour relancer l'écoute en direct, cliquez sur l'icône \"Play\" ci-dessus."));
  EXPECT_EQ(journal_->filtre("Occupe"), (QStringList{"Occupe(1)", "Occupe(0)"}));
  EXPECT_EQ(journal_->filtre("Lance"), QStringList{"Lance(0)"});
  EXPECT_TRUE(journal_->filtre("Ouvert").isEmpty());
}

TEST_F(UniteSon, LaDestructionLibereLeFluxAussitotMemePendantUnFondu) {
  ASSERT_NO_FATAL_FAILURE(ecouter());
  const std::uint32_t flux = son_->FluxAudio();
  // Titles keep coming while the unit goes: no callback may reach it after.
  serveur_.definirTitre("/live", "Encore - Un titre");
  son_->ArreterSon();
  ASSERT_TRUE(son_->FonduEnCours());
  journal_.reset();
  son_.reset();
  EXPECT_EQ(BASS_ChannelIsActive(flux), MoteurEtat::Arrete);
  EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Handle);  // freed, not only stopped
  QCoreApplication::processEvents();                     // a title posted before the end is dropped with the unit
}

// --- the attempts run off the event loop's thread

TEST_F(UniteSon, LaBoucleDEvenementsTournePendantLesTentatives) {
  // An address that holds its attempt until the test lets it go (no time-out
  // meanwhile), one that fills its pre-buffer in real time, one not needed.
  BASS_SetConfig(MoteurOption::DelaiReseau, 600000);
  son_->DefinirAdresses({adresse("/muet"), adresse("/lent"), adresse("/live")}, {});
  // A 10-ms timer notes its first tick after each other line.
  QTimer tic;
  tic.setInterval(10);
  QObject::connect(&tic, &QTimer::timeout, son_.get(), [this] {
    if (journal_->lignes.isEmpty() || journal_->lignes.last() != "Tic") journal_->lignes << "Tic";
  });
  tic.start();
  son_->Connecter(true);
  EXPECT_TRUE(son_->ConnexionEnCours());  // returned at once
  EXPECT_EQ(son_->FluxAudio(), 0u);
  EXPECT_EQ(journal_->lignes, (QStringList{"Occupe(1)", "EnCours(1)", "Visible(1)"}));
  const QString premiere = QStringLiteral("Legende(Connexion...\r(tentative 1/3))");
  // The timer runs while the first address holds its attempt.
  ASSERT_TRUE(attendreEnServant(
      [&] {
        const auto i = journal_->lignes.indexOf(premiere);
        return i >= 0 && journal_->lignes.mid(i + 1).contains("Tic");
      },
      10000));
  EXPECT_EQ(journal_->lignes.last(), "Tic");  // still on the first address
  EXPECT_EQ(serveur_.requetes("/lent"), 0);
  serveur_.liberer("/muet");  // it closes without an answer: the next address is tried
  QSignalSpy fin(son_.get(), &TUniteSon::ConnexionTerminee);
  ASSERT_TRUE(fin.wait(30000));
  tic.stop();
  ASSERT_NE(son_->FluxAudio(), 0u);
  EXPECT_EQ(serveur_.requetes("/muet"), 1);
  EXPECT_EQ(serveur_.requetes("/lent"), 1);
  EXPECT_EQ(serveur_.requetes("/live"), 0);
  QStringList sansTic = journal_->lignes;
  sansTic.removeAll("Tic");
  const QStringList attendu = {
      "Occupe(1)",  "EnCours(1)", "Visible(1)",    premiere,   "Legende(Connexion...\r(tentative 2/3))",
      "Titre(|)",  // the slow route announces no title
      "Visible(0)", "EnCours(0)", "Terminee(1,0)", "Occupe(0)"};
  EXPECT_EQ(sansTic, attendu);
}

// The commands that abandon a connection under way, each against an address
// that would hold its attempt for ten minutes.
TEST_F(UniteSon, ArretPauseConnexionOuPodcastAbandonnentLesTentativesAussitot) {
  struct Cas {
    const char* nom;
    std::function<void(TUniteSon&)> commande;
    QStringList lignes;  // what the command announces
  };
  const QString podcast = adresse("/podcast.mp3");
  const QString direct = adresse("/live");
  const std::vector<Cas> cas = {
      {"ArreterSon", [](TUniteSon& s) { s.ArreterSon(); }, {"Visible(0)", "EnCours(0)", "Occupe(0)", "Ferme", "Arret"}},
      {"PauseSon", [](TUniteSon& s) { s.PauseSon(); }, {"Visible(0)", "EnCours(0)", "Occupe(0)", "Pause"}},
      {"JouerPodcast",
       [podcast](TUniteSon& s) { EXPECT_FALSE(s.JouerPodcast(podcast)); },  // opens off this thread
       {"Visible(0)", "EnCours(0)", "Occupe(0)", "Occupe(1)", "Ferme"}},
      {"Connecter",
       [direct](TUniteSon& s) {
         s.DefinirAdresses({direct}, {});
         s.Connecter(true);
       },
       {"Visible(0)", "EnCours(0)", "Occupe(0)", "Occupe(1)", "EnCours(1)", "Visible(1)"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    son_->ArreterSon();
    son_->InitialiserSon();
    ASSERT_TRUE(attendreEnServant([&] { return son_->FluxAudio() == 0; }, 3000));  // after the stop's fade
    BASS_SetConfig(MoteurOption::DelaiReseau, 600000);
    const int requetes = serveur_.requetes("/muet");
    son_->DefinirAdresses({adresse("/muet"), adresse("/live2")}, {});
    son_->Connecter(true);
    ASSERT_TRUE(attendreEnServant(
        [&] {
          return serveur_.requetes("/muet") == requetes + 1 &&
                 journal_->lignes.contains("Legende(Connexion...\r(tentative 1/2))");
        },
        10000));
    journal_->lignes.clear();

    c.commande(*son_);
    EXPECT_EQ(son_->ConnexionEnCours(), QString(c.nom) == "Connecter");
    EXPECT_EQ(journal_->lignes.mid(0, c.lignes.size()), c.lignes);
    // The abandoned attempt's thread ends well before the time-out; what it
    // posted before is then all in the queue, and none of it is heard.
    ASSERT_TRUE(attendreEnServant(
        [&] {
          return filsNommes(kFilConnexion) == 0 && !son_->ConnexionEnCours() && !son_->PodcastEnAttente() &&
                 !son_->FonduEnCours();
        },
        10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(journal_->lignes.contains("Legende(Connexion...\r(tentative 2/2))"));
    EXPECT_EQ(journal_->filtre("Legende(Connexion").size(), QString(c.nom) == "Connecter" ? 1 : 0);
    EXPECT_EQ(serveur_.requetes("/live2"), 0);
    const QStringList terminees = journal_->filtre("Terminee");
    if (QString(c.nom) == "Connecter") {
      EXPECT_EQ(terminees, QStringList{"Terminee(1,0)"});  // the new connection's only
      EXPECT_NE(son_->FluxAudio(), 0u);
    } else {
      EXPECT_TRUE(terminees.isEmpty());
      EXPECT_EQ(son_->FluxAudio() != 0, QString(c.nom) == "JouerPodcast");
    }
    journal_->lignes.clear();
  }
}

TEST_F(UniteSon, LaDestructionPendantLesTentativesLesAbandonne) {
  BASS_SetConfig(MoteurOption::DelaiReseau, 600000);
  son_->DefinirAdresses({adresse("/muet"), adresse("/live")}, {});
  son_->Connecter(true);
  ASSERT_TRUE(attendreEnServant([&] { return serveur_.requetes("/muet") == 1; }, 10000));
  EXPECT_EQ(filsNommes(kFilConnexion), 1);
  journal_.reset();
  son_.reset();                       // cancels the attempts, without waiting for their thread
  QCoreApplication::processEvents();  // what the attempts posted goes with the unit
  EXPECT_TRUE(attendreEnServant([] { return filsNommes(kFilConnexion) == 0; }, 5000));
  EXPECT_TRUE(attendreEnServant([&] { return serveur_.ouvertes("/muet") == 0; }, 5000));  // abandoned
  EXPECT_EQ(serveur_.requetes("/live"), 0);
}

TEST_F(UniteSon, DesTentativesAnnuleesApresLaReponseLiberentLeFluxSansLeDonner) {
  // A stream that answered just before the cancellation is freed (its
  // connection closes), never handed over.
  TTentativesConnexion tentatives({TIP{adresse("/live"), true}}, {[](int) {}, [] {}});
  ASSERT_TRUE(attendreEnServant([&] { return tentatives.Finie(); }, 30000));
  EXPECT_EQ(serveur_.ouvertes("/live"), 1);
  tentatives.Annuler();
  EXPECT_EQ(tentatives.PrendreFlux(), 0u);
  EXPECT_TRUE(attendreEnServant([&] { return serveur_.ouvertes("/live") == 0; }, 10000));
}

// --- podcasts open and jump off the event loop's thread

// Podcasts from a server that trickles (8 KB/s, less than the file plays)
// and from servers that stop sending mid-file: the opening and a jump far
// ahead never keep the event loop from its events for 100 ms; the jump ends
// within the engine's bound, at its position or where the stream really is.
TEST_F(UniteSon, UnServeurLentOuQuiSArreteNeFigeNiLOuvertureNiLeSaut) {
  if (g_heure.empty()) g_heure = Mp3Sinus(1000, 0.5, 60, QDir::tempPath().toStdString());
  ASSERT_FALSE(g_heure.empty());
  struct Cas {
    const char* chemin;
    bool plages;
    double debit;       // after a burst of 3 s; 0: 3 s at once, then nothing more
    bool atteint;       // the jump reaches its position
    qint64 dureeMinMs;  // the jump lasts at least this (the engine's bound for the trickle)
  };
  const Cas cas[] = {
      {"/goutte-sans-plages", false, 8000, false, 9500},
      {"/arret-sans-plages", false, 0, false, 0},
      {"/arret-avec-plages", true, 0, true, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.chemin);
    ServeurEssai::Route r;
    r.corps = g_heure;
    r.plages = c.plages;
    r.rafale = 48000;
    r.debit = c.debit;
    if (c.debit == 0) r.retenue = 48000;
    serveur_.ajouter(c.chemin, r);
    son_->ArreterSon();
    son_->InitialiserSon();
    ASSERT_TRUE(attendreEnServant([&] { return son_->FluxAudio() == 0; }, 3000));
    // A stall of a second ends a wait for data; ten seconds bound a jump.
    BASS_SetConfig(MoteurOption::DelaiReseau, 1000);
    QSignalSpy lance(son_.get(), &TUniteSon::PodcastLance);
    QSignalSpy decodage(son_.get(), &TUniteSon::PodcastDecodage);
    QSignalSpy fin(son_.get(), &TUniteSon::PodcastSautTermine);
    LatenceBoucle latence;

    EXPECT_FALSE(son_->JouerPodcast(adresse(c.chemin)));
    ASSERT_TRUE(lance.wait(15000));
    ASSERT_TRUE(lance.at(0).at(0).toBool());
    QTest::qWait(300);
    QElapsedTimer duree;
    duree.start();
    ASSERT_TRUE(son_->PositionnerSecondes(50));
    EXPECT_TRUE(son_->SautEnCours());
    ASSERT_TRUE(fin.wait(30000));
    const qint64 dureeMs = duree.elapsed();
    EXPECT_LT(latence.PireMs(), amp::test::kLatenceBoucleMaxMs);
    EXPECT_EQ(fin.at(0).at(0).toBool(), c.atteint);
    EXPECT_FALSE(son_->SautEnCours());
    EXPECT_EQ(decodage.size(), c.plages ? 0 : 1);
    EXPECT_GE(dureeMs, c.dureeMinMs);
    EXPECT_LT(dureeMs, 10000 + 3000);  // ten time-outs, and the first jump's attempt
    if (c.atteint) {
      EXPECT_GE(son_->PositionSecondes(), 50.0);
    } else {
      EXPECT_LT(son_->PositionSecondes(), 49.0);  // where decoding got to, not the thumb's place
    }
    QTest::qWait(100);
    EXPECT_EQ(fin.size(), 1);
    EXPECT_LT(latence.PireMs(), amp::test::kLatenceBoucleMaxMs);
  }
}

TEST_F(UniteSon, UnSautEnCoursCedeAUnAutreSautEtAUnArret) {
  if (g_heure.empty()) g_heure = Mp3Sinus(1000, 0.5, 60, QDir::tempPath().toStdString());
  ASSERT_FALSE(g_heure.empty());
  ServeurEssai::Route r;
  r.corps = g_heure;
  r.retenue = 48000;  // 3 s, then nothing more, without ranges
  serveur_.ajouter("/arret.mp3", r);
  BASS_SetConfig(MoteurOption::DelaiReseau, 600000);  // only a cancellation ends a wait for data
  ASSERT_TRUE(JouerPodcastEtAttendre(*son_, adresse("/arret.mp3")));
  QSignalSpy decodage(son_.get(), &TUniteSon::PodcastDecodage);
  QSignalSpy fin(son_.get(), &TUniteSon::PodcastSautTermine);
  ASSERT_TRUE(son_->PositionnerSecondes(50));
  ASSERT_TRUE(decodage.wait(5000));
  QTest::qWait(500);
  EXPECT_TRUE(fin.isEmpty());
  EXPECT_TRUE(son_->SautEnCours());

  // A later jump, backwards: the first gives way at once and announces
  // nothing; this one is refused (no ranges, and decoding only goes forward),
  // and the stream stays where decoding got to.
  ASSERT_TRUE(son_->PositionnerSecondes(1));
  ASSERT_TRUE(fin.wait(5000));
  QTest::qWait(200);
  ASSERT_EQ(fin.size(), 1);
  EXPECT_FALSE(fin.at(0).at(0).toBool());
  EXPECT_EQ(decodage.size(), 2);
  EXPECT_FALSE(son_->SautEnCours());
  EXPECT_GT(son_->PositionSecondes(), 1.5);
  EXPECT_LT(son_->PositionSecondes(), 4.0);
  EXPECT_TRUE(son_->PodcastEnCours());

  // A stop abandons the jump under way: nothing more of it is announced.
  ASSERT_TRUE(son_->PositionnerSecondes(50));
  ASSERT_TRUE(decodage.wait(5000));
  QSignalSpy arret(son_.get(), &TUniteSon::ArretTermine);
  son_->ArreterSon();
  EXPECT_FALSE(son_->SautEnCours());
  ASSERT_TRUE(arret.count() > 0 || arret.wait(3000));
  QTest::qWait(200);
  EXPECT_EQ(fin.size(), 1);
  EXPECT_EQ(son_->FluxAudio(), 0u);
}

TEST_F(UniteSon, UneOuvertureDePodcastCedeAUnAutrePodcastEtAUnArret) {
  BASS_SetConfig(MoteurOption::DelaiReseau, 600000);  // only a cancellation ends a silent server's wait
  QSignalSpy lance(son_.get(), &TUniteSon::PodcastLance);
  LatenceBoucle latence;
  EXPECT_FALSE(son_->JouerPodcast(adresse("/muet")));
  EXPECT_TRUE(son_->PodcastEnAttente());
  ASSERT_TRUE(attendreEnServant([&] { return serveur_.requetes("/muet") == 1; }, 10000));
  QTest::qWait(300);
  EXPECT_LT(latence.PireMs(), amp::test::kLatenceBoucleMaxMs);

  // Another podcast: the first opening is abandoned (its connection closes)
  // and only the second's outcome comes.
  journal_->lignes.clear();
  EXPECT_FALSE(son_->JouerPodcast(adresse("/podcast.mp3")));
  EXPECT_EQ(journal_->lignes.mid(0, 3), (QStringList{"Occupe(0)", "Occupe(1)", "Ferme"}));
  ASSERT_TRUE(lance.wait(30000));
  EXPECT_TRUE(attendreEnServant([&] { return serveur_.ouvertes("/muet") == 0; }, 10000));
  QTest::qWait(200);
  ASSERT_EQ(lance.size(), 1);
  EXPECT_TRUE(lance.at(0).at(0).toBool());
  EXPECT_TRUE(son_->PodcastEnCours());
  EXPECT_LT(latence.PireMs(), amp::test::kLatenceBoucleMaxMs);

  // A stop abandons an opening: nothing of it arrives.
  son_->ArreterSon();
  son_->InitialiserSon();
  ASSERT_TRUE(attendreEnServant([&] { return son_->FluxAudio() == 0; }, 3000));
  BASS_SetConfig(MoteurOption::DelaiReseau, 600000);
  lance.clear();
  EXPECT_FALSE(son_->JouerPodcast(adresse("/muet")));
  ASSERT_TRUE(attendreEnServant([&] { return serveur_.requetes("/muet") == 2; }, 10000));
  journal_->lignes.clear();
  son_->ArreterSon();
  EXPECT_FALSE(son_->PodcastEnAttente());
  EXPECT_EQ(journal_->lignes.first(), "Occupe(0)");
  EXPECT_TRUE(attendreEnServant([&] { return serveur_.ouvertes("/muet") == 0; }, 10000));
  QTest::qWait(200);
  EXPECT_TRUE(lance.isEmpty());
  EXPECT_EQ(son_->FluxAudio(), 0u);
}

}  // namespace
