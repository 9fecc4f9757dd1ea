// Real sound at a PulseAudio null sink, and a real Icecast 2 server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "Attente.h"
#include "MoteurAudio.h"
#include "ServeurEssai.h"
#include "ServeursReels.h"
#include "SonEssai.h"
#include "UniteSon.h"

namespace {

using amp::test::attendreEnServant;
using amp::test::attendreFinFondu;
using amp::test::ConnecterEtAttendre;
using amp::test::JouerPodcastEtAttendre;
using amp::test::JournalSon;

class SonReel : public ::testing::Test {
 protected:
  void SetUp() override {
    fichier_ = FichierMp3Sinus(1000, 0.5, 10, QDir::tempPath().toStdString());
    ASSERT_FALSE(fichier_.isEmpty());
    son_ = std::make_unique<TUniteSon>();
    son_->DefinirTampon(true, 1000);
    journal_ = std::make_unique<JournalSon>(*son_);
  }
  void TearDown() override {
    journal_.reset();
    son_.reset();
    BASS_Free();
  }

  // Plays a sine of `frequence` Hz, amplitude 0.5, from a live stream of the
  // test server, through the PulseAudio daemon the test started.
  void ecouterSinus(ServeurEssai& serveur, int frequence) {
    ServeurEssai::Route r;
    r.genre = ServeurEssai::Genre::Direct;
    r.corps = Mp3Sinus(frequence, 0.5, 10, QDir::tempPath().toStdString());
    r.nomIcy = "Radio Ampliphonie";
    r.rafale = 64000;
    serveur.ajouter("/live", r);
    son_->ArreterSon();
    son_->InitialiserSon();
    ASSERT_STREQ(MoteurNomSortie(), "pulse");
    son_->DefinirAdresses({QString::fromStdString(serveur.adresse("/live"))}, {});
    ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
    ASSERT_NE(son_->FluxAudio(), 0u);
    ASSERT_TRUE(attendreFinFondu(*son_));
  }

  QString fichier_;
  std::unique_ptr<TUniteSon> son_;
  std::unique_ptr<JournalSon> journal_;
};

TEST_F(SonReel, LeSonSortEtSonNiveauSuitFonduPauseEtVolume) {
  PulseEssai pulse;
  ASSERT_TRUE(pulse.pret()) << pulse.journal().toStdString();
  ServeurEssai serveur;
  ASSERT_NO_FATAL_FAILURE(ecouterSinus(serveur, 1000));

  // A sine of amplitude 0.5 has an RMS of 0.35 at full volume.
  const double plein = Rms(pulse.enregistrer(1200), 400);
  EXPECT_GT(plein, 0.2);
  EXPECT_LT(plein, 0.5);

  son_->FonduVolume(200, son_->VolumeCanal(), float(CourbeVolume(50)));  // 30 %
  ASSERT_TRUE(attendreFinFondu(*son_));
  const double moitie = Rms(pulse.enregistrer(1200), 400);
  EXPECT_GT(moitie, 0.15 * plein);
  EXPECT_LT(moitie, 0.5 * plein);

  son_->PauseSon();
  ASSERT_TRUE(attendreEnServant([&] { return son_->Muet(); }, 3000));
  const double pause = Rms(pulse.enregistrer(1200), 400);
  EXPECT_LT(pause, 0.02 * plein);
  EXPECT_TRUE(son_->SonActif());

  son_->Connecter(true);  // resumes: the volume fades back in
  ASSERT_TRUE(attendreFinFondu(*son_));
  const double reprise = Rms(pulse.enregistrer(1200), 400);
  EXPECT_GT(reprise, 0.5 * plein);

  son_->ArreterSon();
  ASSERT_TRUE(attendreEnServant([&] { return son_->FluxAudio() == 0; }, 3000));
  const double arret = Rms(pulse.enregistrer(1000), 400);
  EXPECT_LT(arret, 0.02 * plein);
}

TEST_F(SonReel, LeServeurDeSonDisparaitEtLaLectureContinueSansLui) {
  auto pulse = std::make_unique<PulseEssai>();
  ASSERT_TRUE(pulse->pret()) << pulse->journal().toStdString();
  ServeurEssai serveur;
  ASSERT_NO_FATAL_FAILURE(ecouterSinus(serveur, 440));
  ASSERT_GT(Rms(pulse->enregistrer(800), 300), 0.05);

  pulse.reset();  // the daemon is killed
  EXPECT_TRUE(attendreEnServant([] { return std::string(MoteurNomSortie()) == "nulle"; }, 10000));
  const std::uint32_t flux = son_->FluxAudio();
  const auto avant = BASS_ChannelGetPosition(flux, MoteurPosition::Octets);
  EXPECT_TRUE(attendreEnServant(
      [&] { return BASS_ChannelGetPosition(flux, MoteurPosition::Octets) > avant + 44100 * 8 / 2; }, 10000));
  EXPECT_TRUE(son_->SonActif());
  son_->ArreterSon();
  ASSERT_TRUE(attendreEnServant([&] { return son_->FluxAudio() == 0; }, 3000));
  ::unsetenv("PULSE_SERVER");
}

TEST_F(SonReel, IcecastAvecTitreChangeParLAdministration) {
  ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);
  IcecastEssai icecast;
  ASSERT_TRUE(icecast.pret()) << icecast.journal().toStdString();
  ASSERT_TRUE(icecast.alimenter("/live", fichier_, "Radio Ampliphonie")) << icecast.journal().toStdString();
  ASSERT_TRUE(icecast.alimenter("/autre", fichier_, "Une autre radio")) << icecast.journal().toStdString();
  ASSERT_TRUE(icecast.changerTitre("/live", QStringLiteral("Premier Artiste - Premier Titre")));

  son_->ArreterSon();
  son_->InitialiserSon();
  // Another station's mount is refused by its name; the station's own plays.
  son_->DefinirAdresses({icecast.adresse("/autre"), icecast.adresse("/live")}, {});
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  ASSERT_NE(son_->FluxAudio(), 0u) << icecast.journal().toStdString();
  EXPECT_EQ(journal_->filtre("Legende(Connexion").size(), 2);
  EXPECT_TRUE(NomStationValide(BASS_ChannelGetTags(son_->FluxAudio(), MoteurTag::Icy)));
  EXPECT_TRUE(attendreEnServant(
      [&] { return journal_->lignes.contains(QStringLiteral("Titre(Premier Artiste|Premier Titre)")); }, 10000));

  // Icecast turns the title into Latin-1 on an MP3 mount; it must not show as mojibake.
  ASSERT_TRUE(icecast.changerTitre("/live", QStringLiteral("Café & Crème - Olé")));
  EXPECT_TRUE(
      attendreEnServant([&] { return journal_->lignes.contains(QStringLiteral("Titre(Café && Crème|Olé)")); }, 15000));
  EXPECT_EQ(son_->MusiqueEnCours(), (TMusiqueEnCours{QStringLiteral("Olé"), QStringLiteral("Café && Crème")}));

  const std::uint32_t flux = son_->FluxAudio();
  const std::uint64_t p = BASS_ChannelGetPosition(flux, 0);
  EXPECT_TRUE(attendreEnServant([&] { return BASS_ChannelGetPosition(flux, 0) > p + 44100 * 8; }, 5000));
  EXPECT_TRUE(son_->SonActif());
}

// A jump in a podcast on the sound server: the stream, held while it jumps
// and while the server drops what it queued from the old place, plays on
// from the new place.
TEST_F(SonReel, UnSautDansUnPodcastSEntendDepuisLaNouvellePlace) {
  PulseEssai pulse;
  ASSERT_TRUE(pulse.pret()) << pulse.journal().toStdString();
  ServeurEssai serveur;
  ServeurEssai::Route r;
  const std::string dossier = QDir::tempPath().toStdString();
  r.corps = Mp3Sinus(440, 0.5, 5, dossier) + Mp3Sinus(1000, 0.5, 5, dossier);  // frames follow one another
  r.plages = true;
  serveur.ajouter("/podcast.mp3", r);
  son_->ArreterSon();
  son_->InitialiserSon();
  ASSERT_STREQ(MoteurNomSortie(), "pulse");
  ASSERT_TRUE(JouerPodcastEtAttendre(*son_, QString::fromStdString(serveur.adresse("/podcast.mp3"))));
  ASSERT_TRUE(attendreFinFondu(*son_));
  const std::vector<float> avant = pulse.enregistrer(600);
  EXPECT_GT(Rms(avant, 200), 0.2);
  EXPECT_NEAR(Frequence(avant, 200), 440, 40);

  QSignalSpy saut(son_.get(), &TUniteSon::PodcastSautTermine);
  ASSERT_TRUE(son_->PositionnerSecondes(7));  // returns at once: the jump runs off this thread
  ASSERT_TRUE(saut.wait(5000));
  EXPECT_TRUE(saut.at(0).at(0).toBool());
  EXPECT_GE(son_->PositionSecondes(), 7.0);
  EXPECT_LT(son_->PositionSecondes(), 7.5);
  const std::vector<float> apres = pulse.enregistrer(800);
  EXPECT_GT(Rms(apres, 100), 0.2);
  EXPECT_NEAR(Frequence(apres, 100), 1000, 60);
  EXPECT_TRUE(attendreEnServant([&] { return son_->PositionSecondes() > 7.5; }, 5000));
  son_->ArreterSon();
  ASSERT_TRUE(attendreEnServant([&] { return son_->FluxAudio() == 0; }, 3000));
}

// The engine alone with a real sound server: killed mid-play, the null
// output takes over; started again, the sound comes back to its sink without
// anyone doing anything.
TEST(MoteurEtServeurDeSon, LeSonRevientQuandLeServeurDeSonRedemarre) {
  BASS_Free();  // whatever an earlier test of this process left
  auto pulse = std::make_unique<PulseEssai>();
  ASSERT_TRUE(pulse->pret()) << pulse->journal().toStdString();
  ServeurEssai serveur;
  ServeurEssai::Route r;
  r.genre = ServeurEssai::Genre::Direct;
  r.corps = Mp3Sinus(440, 0.5, 10, QDir::tempPath().toStdString());
  r.rafale = 64000;
  serveur.ajouter("/live", r);
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
  ASSERT_STREQ(MoteurNomSortie(), "pulse");
  const std::uint32_t h = BASS_StreamCreateURL(serveur.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  EXPECT_GT(Rms(pulse->enregistrer(800), 300), 0.2);

  pulse.reset();  // the daemon is stopped
  EXPECT_TRUE(amp::test::attendreQue([] { return std::string(MoteurNomSortie()) == "nulle"; }, 10000));
  const auto avant = BASS_ChannelGetPosition(h, MoteurPosition::Octets);
  EXPECT_TRUE(amp::test::attendreQue(
      [&] { return BASS_ChannelGetPosition(h, MoteurPosition::Octets) > avant + 44100 * 8 / 2; }, 10000));

  pulse = std::make_unique<PulseEssai>();  // the same socket again
  ASSERT_TRUE(pulse->pret()) << pulse->journal().toStdString();
  EXPECT_TRUE(amp::test::attendreQue([] { return std::string(MoteurNomSortie()) == "pulse"; }, 10000));
  EXPECT_GT(Rms(pulse->enregistrer(1000), 400), 0.2);
  EXPECT_NE(BASS_ChannelIsActive(h), MoteurEtat::Arrete);
  BASS_Free();
  ::unsetenv("PULSE_SERVER");
}

// A file of a stereo sine at 44.1 kHz, amplitude 0.5, in ADTS frames of the
// ffmpeg command's own AAC encoder; empty when it could not be made.
QString FichierAdtsSinus(int frequence, int secondes) {
  const QString chemin = QDir::temp().filePath(QStringLiteral("amp-sinus-%1-%2.aac").arg(frequence).arg(secondes));
  QProcess ffmpeg;
  ffmpeg.start(
      QStringLiteral("ffmpeg"),
      {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
       QStringLiteral("aevalsrc=0.5*sin(2*PI*%1*t)|0.5*sin(2*PI*%1*t):s=44100:d=%2").arg(frequence).arg(secondes),
       "-c:a", "aac", "-b:a", "128k", "-f", "adts", chemin});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
    ArreterProcessus(ffmpeg);
    return {};
  }
  return chemin;
}

// The pitch of a recording from `debutMs` on, as the median of its 200 ms
// stretches: a dropout of the sound server on a loaded machine spoils a
// stretch, not the measure, while a wrong rate shifts them all.
double FrequenceMediane(const std::vector<float>& son, int debutMs) {
  constexpr std::size_t kTranche = 44100 / 5 * 2;
  std::vector<double> mesures;
  for (std::size_t i = std::size_t(debutMs) * 44100 / 1000 * 2; i + kTranche <= son.size(); i += kTranche)
    mesures.push_back(
        Frequence(std::vector<float>(son.begin() + std::ptrdiff_t(i), son.begin() + std::ptrdiff_t(i + kTranche)), 0));
  if (mesures.empty()) return -1;
  std::nth_element(mesures.begin(), mesures.begin() + std::ptrdiff_t(mesures.size() / 2), mesures.end());
  return mesures[mesures.size() / 2];
}

// AAC streams play on the engine's own decoder, with the FFmpeg module
// missing: from a real Icecast mount that says its type, and from a server
// that does not (the first bytes tell). The tone reaches the sound server at
// its pitch and level, Icecast's metadata blocks taken out of the frames.
TEST(MoteurEtServeurDeSon, UnFluxAacSEntendSansLeModuleFFmpeg) {
  BASS_Free();  // whatever an earlier test of this process left
  ::setenv("AMP_MODULE_FFMPEG", "/nonexistent/amp-essai/ampliphonie-ffmpeg.so", 1);
  PulseEssai pulse;
  ASSERT_TRUE(pulse.pret()) << pulse.journal().toStdString();
  IcecastEssai icecast;
  ASSERT_TRUE(icecast.pret()) << icecast.journal().toStdString();
  const QString aigu = FichierAdtsSinus(1000, 10);
  const QString grave = FichierAdtsSinus(440, 10);
  ASSERT_FALSE(aigu.isEmpty());
  ASSERT_FALSE(grave.isEmpty());
  ASSERT_TRUE(icecast.alimenter("/aac", aigu, "Radio AAC", "adts", "audio/aacp")) << icecast.journal().toStdString();
  ASSERT_TRUE(icecast.changerTitre("/aac", QStringLiteral("Artiste - Titre")));
  ServeurEssai serveur;
  ServeurEssai::Route r;
  r.genre = ServeurEssai::Genre::Direct;
  QFile fichier(grave);
  ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
  r.corps = fichier.readAll().toStdString();
  r.type = "application/octet-stream";
  r.rafale = 64000;
  serveur.ajouter("/sans-type", r);

  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
  ASSERT_STREQ(MoteurNomSortie(), "pulse");
  struct Cas {
    std::string adresse;
    double frequence;
  };
  for (const Cas& c : {Cas{icecast.adresse("/aac").toStdString(), 1000}, Cas{serveur.adresse("/sans-type"), 440}}) {
    SCOPED_TRACE(c.adresse);
    const std::uint32_t h = BASS_StreamCreateURL(c.adresse.c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode() << icecast.journal().toStdString();
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    const std::vector<float> son = pulse.enregistrer(1500);
    EXPECT_GT(Rms(son, 500), 0.2);
    EXPECT_LT(Rms(son, 500), 0.5);
    EXPECT_NEAR(FrequenceMediane(son, 500), c.frequence, c.frequence * 0.05);
    BASS_StreamFree(h);
  }
  BASS_Free();
  ::unsetenv("PULSE_SERVER");
  ::unsetenv("AMP_MODULE_FFMPEG");
}

}  // namespace
