// The audio engine against real HTTP streams on loopback, with no sound
// server: the null output must play and advance positions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "Attente.h"
#include "MoteurAudio.h"
#include "ServeurEssai.h"

namespace {

using amp::test::attendreQue;
using amp::test::Horloge;
using amp::test::kOctetsParSeconde;

std::string g_tonalite;  // 1 kHz, 10 s

// Little-endian words appended to a WAV file being written.
void Mot32(std::string& wav, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) wav.push_back(char((v >> (8 * i)) & 0xFF));
}
void Mot16(std::string& wav, std::uint16_t v) {
  wav.push_back(char(v & 0xFF));
  wav.push_back(char(v >> 8));
}

// The 44-byte header of a WAV file: `format` 1 is PCM, 3 IEEE float.
std::string EnTeteWav(std::uint16_t format, std::uint16_t canaux, std::uint32_t frequence, std::uint16_t bits,
                      std::size_t octetsDonnees) {
  std::string wav = "RIFF";
  Mot32(wav, std::uint32_t(36 + octetsDonnees));
  wav += "WAVEfmt ";
  Mot32(wav, 16);
  Mot16(wav, format);
  Mot16(wav, canaux);
  Mot32(wav, frequence);
  Mot32(wav, frequence * canaux * bits / 8);
  Mot16(wav, std::uint16_t(canaux * bits / 8));
  Mot16(wav, bits);
  wav += "data";
  Mot32(wav, std::uint32_t(octetsDonnees));
  return wav;
}

// A WAV file of 16-bit mono PCM whose header declares `frequence` Hz: a
// 1 kHz sine at the real rates, whatever the header says.
std::string Wav(std::uint32_t frequence, std::size_t octetsDonnees) {
  std::string wav = EnTeteWav(1, 1, frequence, 16, octetsDonnees);
  for (std::size_t i = 0; i < octetsDonnees / 2; ++i)
    Mot16(wav, std::uint16_t(std::int16_t(16000 * std::sin(2 * M_PI * 1000.0 * double(i) / double(frequence)))));
  return wav;
}

// A WAV file of 32-bit float stereo PCM at 44100 Hz: the same sine on both
// channels, of `amplitude` (full scale is 1), on the centre of spectrum bin
// `bin`, where the engine's spectrum reads amplitude / 2.
std::string WavFlottant(double amplitude, int bin, double secondes) {
  const auto trames = std::size_t(secondes * 44100);
  std::string wav = EnTeteWav(3, 2, 44100, 32, trames * 8);
  for (std::size_t i = 0; i < trames; ++i) {
    const auto echantillon = float(amplitude * std::sin(2 * M_PI * bin * double(i) / 2048.0));
    std::uint32_t bits;
    std::memcpy(&bits, &echantillon, sizeof(bits));
    Mot32(wav, bits);
    Mot32(wav, bits);
  }
  return wav;
}

// Waits up to 3 s for the spectrum of `h` (2048-point FFT) to satisfy `condition`.
bool AttendreSpectre(std::uint32_t h, const std::function<bool(const std::vector<float>&)>& condition) {
  std::vector<float> fft(1024);
  return attendreQue(
      [&] {
        BASS_ChannelGetData(h, fft.data(), MoteurDonnees::Fft2048);
        return condition(fft);
      },
      3000);
}

// The peak resident memory of the process so far, in megabytes.
long PicMemoireMo() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

class Moteur : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);  // no sound server at all
    if (g_tonalite.empty()) g_tonalite = Mp3Sinus(1000, 0.5, 10, QDir::tempPath().toStdString());
  }

  void SetUp() override {
    ASSERT_FALSE(g_tonalite.empty()) << "ffmpeg could not make the test tone";
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
    BASS_SetConfig(MoteurOption::DelaiReseau, 2000);
    BASS_SetConfig(MoteurOption::TamponReseau, 1000);
    BASS_SetConfig(MoteurOption::Prechargement, 75);
  }
  void TearDown() override { BASS_Free(); }

  ServeurEssai::Route Direct(std::size_t metaint = 8000) {
    ServeurEssai::Route r;
    r.genre = ServeurEssai::Genre::Direct;
    r.corps = g_tonalite;
    r.nomIcy = "Radio Ampliphonie";
    r.metaint = metaint;
    r.rafale = 32000;
    return r;
  }
  ServeurEssai::Route Fichier(bool plages) {
    ServeurEssai::Route r;
    r.corps = g_tonalite;
    r.plages = plages;
    return r;
  }

  ServeurEssai serveur_;
};

TEST_F(Moteur, FluxDirectSurLaSortieNulle) {
  serveur_.ajouter("/live", Direct());
  serveur_.definirTitre("/live", "Premier - Titre");
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0x800000, nullptr, nullptr);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  EXPECT_STREQ(MoteurNomSortie(), "nulle");

  // ICY headers: zero-terminated lines ended by an empty one.
  const char* icy = BASS_ChannelGetTags(h, MoteurTag::Icy);
  ASSERT_NE(icy, nullptr);
  std::vector<std::string> lignes;
  for (const char* l = icy; *l; l += std::strlen(l) + 1) lignes.emplace_back(l);
  EXPECT_NE(std::find(lignes.begin(), lignes.end(), "icy-name: Radio Ampliphonie"), lignes.end());

  EXPECT_EQ(BASS_ChannelIsActive(h), MoteurEtat::Arrete);                      // created, not yet played
  EXPECT_EQ(BASS_ChannelGetLength(h, MoteurPosition::Octets), MoteurEchec64);  // live: no length
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  EXPECT_NE(BASS_ChannelIsActive(h), MoteurEtat::Arrete);
  const std::uint64_t p0 = BASS_ChannelGetPosition(h, MoteurPosition::Octets);
  EXPECT_TRUE(attendreQue([&] { return BASS_ChannelGetPosition(h, 0) >= p0 + kOctetsParSeconde / 2; }, 5000));

  // The title arrives with the stream; a change fires the sync on the stream's thread.
  ASSERT_TRUE(attendreQue([&] { return BASS_ChannelGetTags(h, MoteurTag::Meta) != nullptr; }, 5000));
  EXPECT_STREQ(BASS_ChannelGetTags(h, MoteurTag::Meta), "StreamTitle='Premier - Titre';");
  static std::atomic<int> appels{0};
  static std::atomic<std::uint32_t> canal{0};
  static std::mutex verrouTexte;
  static std::string texte;
  appels = 0;
  const auto rappel = [](std::uint32_t, std::uint32_t c, const char* t, void* u) {
    canal = c;
    {
      std::lock_guard verrou(verrouTexte);
      texte = t ? t : "";
    }
    appels += *static_cast<int*>(u);
  };
  int un = 1;
  EXPECT_NE(BASS_ChannelSetSync(h, MoteurSync::Meta, 0, rappel, &un), 0u);
  serveur_.definirTitre("/live", "Second - Titre");
  ASSERT_TRUE(attendreQue([&] { return appels.load() > 0; }, 8000));
  EXPECT_EQ(canal.load(), h);
  {
    // The callback carries the packet it announces.
    std::lock_guard verrou(verrouTexte);
    EXPECT_EQ(texte, "StreamTitle='Second - Titre';");
  }
  EXPECT_STREQ(BASS_ChannelGetTags(h, MoteurTag::Meta), "StreamTitle='Second - Titre';");

  // Volume attribute.
  float v = -1;
  EXPECT_TRUE(BASS_ChannelGetAttribute(h, MoteurAttribut::Volume, &v));
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_TRUE(BASS_ChannelSetAttribute(h, MoteurAttribut::Volume, 0.25f));
  EXPECT_TRUE(BASS_ChannelGetAttribute(h, MoteurAttribut::Volume, &v));
  EXPECT_FLOAT_EQ(v, 0.25f);

  // The spectrum of the samples played, before the volume: the 1 kHz tone at
  // amplitude 0.5 peaks near bin 1000 / (44100 / 2048) = 46.4.
  std::vector<float> fft(2048, -1.0f);
  ASSERT_NE(BASS_ChannelGetData(h, fft.data(), MoteurDonnees::Fft2048), MoteurEchec32);
  EXPECT_EQ(BASS_ErrorGetCode(), 0);
  const auto pic = std::max_element(fft.begin(), fft.begin() + 1024) - fft.begin();
  EXPECT_NEAR(double(pic), 46.4, 1.0);
  EXPECT_GT(fft[std::size_t(pic)], 0.15f);
  EXPECT_LT(fft[std::size_t(pic)], 0.55f);
  // Its peak since the previous reading, before the volume: the tone's 0.5.
  MoteurCreteDepuisLecture(h);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NEAR(MoteurCreteDepuisLecture(h), 0.5f, 0.05f);

  // Pause holds the position; nothing played, the peak stays the last one read.
  ASSERT_TRUE(BASS_ChannelPause(h));
  EXPECT_EQ(BASS_ChannelIsActive(h), MoteurEtat::Pause);
  const std::uint64_t p1 = BASS_ChannelGetPosition(h, 0);
  const float crete = MoteurCreteDepuisLecture(h);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(h, 0), p1);
  EXPECT_EQ(MoteurCreteDepuisLecture(h), crete);
  EXPECT_TRUE(BASS_ChannelPlay(h, false));
  EXPECT_TRUE(BASS_StreamFree(h));
}

TEST_F(Moteur, HandlesPerimesOuNulsSansEffet) {
  serveur_.ajouter("/live", Direct());
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(BASS_StreamFree(h));
  std::vector<float> fft(2048);
  float v = 0;
  for (std::uint32_t perime : {h, 0u, 12345u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(BASS_StreamFree(perime));
    EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Handle);
    EXPECT_FALSE(BASS_ChannelPlay(perime, false));
    EXPECT_FALSE(BASS_ChannelPause(perime));
    EXPECT_EQ(BASS_ChannelIsActive(perime), MoteurEtat::Arrete);
    EXPECT_FALSE(BASS_ChannelSetAttribute(perime, MoteurAttribut::Volume, 0.5f));
    EXPECT_FALSE(BASS_ChannelGetAttribute(perime, MoteurAttribut::Volume, &v));
    EXPECT_EQ(BASS_ChannelGetTags(perime, MoteurTag::Icy), nullptr);
    EXPECT_EQ(BASS_ChannelGetTags(perime, MoteurTag::Meta), nullptr);
    EXPECT_EQ(BASS_ChannelSetSync(
                  perime, MoteurSync::Meta, 0, [](auto, auto, auto, auto) {}, nullptr),
              0u);
    BASS_ChannelGetData(perime, fft.data(), MoteurDonnees::Fft2048);
    EXPECT_NE(BASS_ErrorGetCode(), 0);
    EXPECT_LT(MoteurCreteDepuisLecture(perime), 0.0f);
    EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Handle);
    EXPECT_EQ(BASS_ChannelGetPosition(perime, 0), MoteurEchec64);
    EXPECT_EQ(BASS_ChannelGetLength(perime, 0), MoteurEchec64);
    EXPECT_FALSE(BASS_ChannelSetPosition(perime, 0, 0));
  }
  // A new stream never gets an old handle back.
  const std::uint32_t h2 = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
  EXPECT_NE(h2, 0u);
  EXPECT_NE(h2, h);
}

TEST_F(Moteur, LibererFermeToutEtExigeUneNouvelleInit) {
  serveur_.ajouter("/live", Direct());
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr));  // already
  ASSERT_TRUE(BASS_Free());
  EXPECT_EQ(BASS_ChannelIsActive(h), MoteurEtat::Arrete);
  EXPECT_FALSE(BASS_StreamFree(h));
  EXPECT_EQ(BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Init);
  EXPECT_TRUE(BASS_Init(0, 44100, 0, nullptr));  // device 0: the null output
  EXPECT_STREQ(MoteurNomSortie(), "nulle");
}

TEST_F(Moteur, ReglagesPourLesFluxSuivants) {
  EXPECT_TRUE(BASS_SetConfig(MoteurOption::TamponReseau, 0));
  EXPECT_EQ(BASS_GetConfig(MoteurOption::TamponReseau), 100u);  // a stream needs a buffer
  EXPECT_TRUE(BASS_SetConfig(MoteurOption::Prechargement, 0));
  EXPECT_EQ(BASS_GetConfig(MoteurOption::Prechargement), 0u);
  EXPECT_TRUE(BASS_SetConfig(MoteurOption::DelaiReseau, 2000));
  EXPECT_EQ(BASS_GetConfig(MoteurOption::DelaiReseau), 2000u);
  EXPECT_FALSE(BASS_SetConfig(999, 1));

  // "En direct": no pre-buffer, a stream that trickles at its bit rate opens at once.
  auto r = Direct();
  r.rafale = 0;
  serveur_.ajouter("/lent", r);
  auto debut = Horloge::now();
  std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/lent").c_str(), 0, 0, nullptr, nullptr);
  const auto direct = Horloge::now() - debut;
  ASSERT_NE(h, 0u);
  BASS_StreamFree(h);
  // With 75 % of a 2000 ms buffer, the same stream takes about 1.5 s.
  BASS_SetConfig(MoteurOption::Prechargement, 75);
  BASS_SetConfig(MoteurOption::TamponReseau, 2000);
  debut = Horloge::now();
  h = BASS_StreamCreateURL(serveur_.adresse("/lent").c_str(), 0, 0, nullptr, nullptr);
  const auto tamponne = Horloge::now() - debut;
  ASSERT_NE(h, 0u);
  EXPECT_GT(tamponne, std::chrono::milliseconds(1000));
  EXPECT_LT(direct, tamponne);
}

TEST_F(Moteur, AdressesQuiNeDonnentPasDeSon) {
  ServeurEssai::Route page;
  page.type = "text/html; charset=utf-8";
  page.corps = "<!DOCTYPE html><html><body>Maintenance</body></html>";
  serveur_.ajouter("/page", page);
  ServeurEssai::Route pageSansType = page;
  pageSansType.type = "application/octet-stream";
  serveur_.ajouter("/page-sans-type", pageSansType);
  ServeurEssai::Route muet;
  muet.genre = ServeurEssai::Genre::Muet;
  serveur_.ajouter("/muet", muet);
  ServeurEssai::Route vide;
  serveur_.ajouter("/vide", vide);

  BASS_SetConfig(MoteurOption::DelaiReseau, 1000);
  const std::vector<std::string> adresses = {
      serveur_.adresse("/page"),
      serveur_.adresse("/page-sans-type"),
      serveur_.adresse("/muet"),  // never answers: the time-out ends it
      serveur_.adresse("/vide"),
      serveur_.adresse("/absent"),  // 404
      "http://127.0.0.1:1/live",    // nothing listens
      "file:///etc/passwd",         // only network protocols
      "/etc/passwd",
      "pipe:0",
      "concat:http://127.0.0.1:1/a|file:///etc/passwd",
      "subfile,,start,0,end,0,,:/etc/passwd",
      "",
  };
  for (const auto& a : adresses) {
    const auto debut = Horloge::now();
    EXPECT_EQ(BASS_StreamCreateURL(a.c_str(), 0, 0, nullptr, nullptr), 0u) << a;
    EXPECT_NE(BASS_ErrorGetCode(), 0) << a;
    EXPECT_LT(Horloge::now() - debut, std::chrono::seconds(6)) << a;
  }
  EXPECT_EQ(BASS_StreamCreateURL(nullptr, 0, 0, nullptr, nullptr), 0u);
  EXPECT_EQ(serveur_.requetes("/muet"), 1);
}

// Octets of a file that the ffmpeg command-line tool makes from `entree`
// (a lavfi source) in `format`; empty when it failed.
std::string SonFabrique(const QString& entree, const QString& format, const QString& nom) {
  const QString chemin = QDir::tempPath() + QStringLiteral("/amp-moteur-") + nom;
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), entree, QStringLiteral("-f"),
                format, chemin});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return {};
  std::string octets = f.readAll().toStdString();
  f.remove();
  return octets;
}

// Whatever a server declares, only the audio formats the program plays are
// opened: a playlist that names another server is not followed, a container
// outside those formats is refused, content that is not what its type says
// is refused, and the station's MP3 still plays under a type the engine does
// not know.
TEST_F(Moteur, SeulsLesFormatsAudioDuProgrammeSOuvrent) {
  ServeurEssai autre;  // another host, as far as the engine can tell
  ServeurEssai::Route segment = Fichier(false);
  autre.ajouter("/segment.mp3", segment);
  const std::string mp4 =
      SonFabrique(QStringLiteral("sine=frequency=1000:duration=2"), QStringLiteral("mp4"), QStringLiteral("son.m4a"));
  ASSERT_FALSE(mp4.empty());
  const std::string adts =
      SonFabrique(QStringLiteral("sine=frequency=1000:duration=2"), QStringLiteral("adts"), QStringLiteral("son.aac"));
  ASSERT_FALSE(adts.empty());

  struct Cas {
    const char* chemin;
    std::string type;
    std::string corps;
    bool joue;
  };
  const std::string liste =
      "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
      "#EXTINF:10.0,\n" +
      autre.adresse("/segment.mp3") + "\n#EXT-X-ENDLIST\n";
  const std::vector<Cas> cas = {
      {"/liste.m3u8", "application/vnd.apple.mpegurl", liste, false},
      {"/liste-sans-type.m3u8", "application/octet-stream", liste, false},
      {"/son.m4a", "audio/mp4", mp4, false},  // a container the station does not use
      {"/son-sans-type", "application/octet-stream", mp4, false},
      {"/station-sans-type", "application/octet-stream", g_tonalite, true},
      {"/station", "audio/mpeg", g_tonalite, true},
      {"/son.aac", "audio/aac", adts, true},
      {"/mp3-sous-type-aac", "audio/aacp", g_tonalite, false},  // no ADTS frame in its first 128 KiB
  };
  for (const Cas& c : cas) {
    ServeurEssai::Route r;
    r.type = c.type;
    r.corps = c.corps;
    serveur_.ajouter(c.chemin, r);
  }
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.chemin);
    const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse(c.chemin).c_str(), 0, 0, nullptr, nullptr);
    EXPECT_EQ(h != 0, c.joue) << BASS_ErrorGetCode();
    if (!c.joue) {
      EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Format);
    }
    if (h != 0) {
      EXPECT_TRUE(BASS_StreamFree(h));
    }
  }
  EXPECT_EQ(autre.requetes("/segment.mp3"), 0);
}

TEST_F(Moteur, FluxCorrompuSansPlantage) {
  std::mt19937 hasard(42);
  std::string bruit(200000, '\0');
  for (char& c : bruit) c = char(hasard());
  std::string abime = g_tonalite;
  for (std::size_t i = 0; i < abime.size(); i += 97) abime[i] = char(hasard());
  for (const auto& [chemin, corps] : {std::pair{"/bruit", bruit}, std::pair{"/abime", abime}}) {
    auto r = Direct(0);
    r.corps = corps;
    r.octetsParSeconde = 64000;
    serveur_.ajouter(chemin, r);
    const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse(chemin).c_str(), 0, 0, nullptr, nullptr);
    if (h != 0) {  // whatever decodes may play; nothing may crash or hang
      BASS_ChannelPlay(h, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      std::vector<float> fft(2048);
      BASS_ChannelGetData(h, fft.data(), MoteurDonnees::Fft2048);
      for (float m : fft) ASSERT_TRUE(std::isfinite(m));
      EXPECT_TRUE(BASS_StreamFree(h));
    }
  }
  // The damaged copy still carries plenty of good frames.
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/abime").c_str(), 0, 0, nullptr, nullptr);
  EXPECT_NE(h, 0u);
}

// A live server that drops every listener after 3 s: the first drop heals
// inside the engine (the same address asked again, the stream plays on);
// the healed connection dropping again so soon ends the stream, once what
// arrived was played out, without asking a third time.
TEST_F(Moteur, FluxQuiSInterrompt) {
  auto r = Direct();
  r.coupure = 48000;  // 3 s of audio, of which 2 s arrive at once
  serveur_.ajouter("/coupe", r);
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/coupe").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  EXPECT_NE(BASS_ChannelIsActive(h), MoteurEtat::Arrete);
  EXPECT_TRUE(attendreQue([&] { return BASS_ChannelIsActive(h) == MoteurEtat::Arrete; }, 20000));
  EXPECT_GT(BASS_ChannelGetPosition(h, 0), 5 * kOctetsParSeconde);
  EXPECT_EQ(serveur_.requetes("/coupe"), 2);
  EXPECT_FALSE(BASS_ChannelPlay(h, false));
}

// A pause longer than the network time-out: the stream's thread waits for
// room in the full buffer meanwhile, which is no network stall, and the
// stream goes on once resumed.
TEST_F(Moteur, UnePauseLonguePlusQueLeDelaiReseauNeCoupePasLeFlux) {
  BASS_SetConfig(MoteurOption::DelaiReseau, 300);
  serveur_.ajouter("/live", Direct());
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  ASSERT_TRUE(BASS_ChannelPause(h));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // five time-outs
  const std::uint64_t avant = BASS_ChannelGetPosition(h, 0);
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  // Longer than the one-second buffer held at the pause: only a live connection gives this.
  EXPECT_TRUE(attendreQue([&] { return BASS_ChannelGetPosition(h, 0) >= avant + 2 * kOctetsParSeconde; }, 6000));
  EXPECT_NE(BASS_ChannelIsActive(h), MoteurEtat::Arrete);
  BASS_StreamFree(h);
}

// A pause while the server holds back, the buffer not full: a muted stream
// is not judged on its network, so it stays open through many time-outs and
// goes on, on the same connection, once the server sends again.
TEST_F(Moteur, UnePauseNeJugePasLeReseauDUnFluxQuiSeTait) {
  BASS_SetConfig(MoteurOption::DelaiReseau, 300);
  auto r = Direct();
  r.retenue = 14400;  // 0.9 s of audio at once, then nothing until reprendre
  serveur_.ajouter("/retenu", r);
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/retenu").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  ASSERT_TRUE(BASS_ChannelPause(h));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // five time-outs
  serveur_.reprendre("/retenu");
  const std::uint64_t avant = BASS_ChannelGetPosition(h, 0);
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  // More than the 0.9 s held: only the connection kept through the pause gives this.
  EXPECT_TRUE(attendreQue([&] { return BASS_ChannelGetPosition(h, 0) >= avant + 2 * kOctetsParSeconde; }, 6000));
  EXPECT_EQ(serveur_.requetes("/retenu"), 1);
  EXPECT_NE(BASS_ChannelIsActive(h), MoteurEtat::Arrete);
  BASS_StreamFree(h);
}

// Openings through a cancellation object, cancelled from another thread while
// the server holds back its answer, then while the pre-buffer fills too
// slowly to ever finish: the opening returns with its own error and the
// connection closes; once cancelled, the object lets no opening start.
TEST_F(Moteur, UneOuvertureAnnuleeDUnAutreFilSArreteAussitot) {
  ServeurEssai::Route muet;
  muet.genre = ServeurEssai::Genre::Muet;
  serveur_.ajouter("/muet", muet);
  auto goutte = Direct();
  goutte.rafale = 0;
  goutte.octetsParSeconde = 100;  // the pre-buffer would take minutes
  serveur_.ajouter("/goutte", goutte);
  serveur_.ajouter("/live", Direct());
  BASS_SetConfig(MoteurOption::DelaiReseau, 600000);  // only the cancellation ends them
  for (const std::string chemin : {"/muet", "/goutte"}) {
    SCOPED_TRACE(chemin);
    TAnnulationOuverture annulation;
    std::uint32_t flux = 1;
    int erreur = MoteurErreur::Aucune;
    std::thread ouverture([&] {
      flux = MoteurStreamCreateURLAnnulable(serveur_.adresse(chemin).c_str(), 0, 0, annulation);
      erreur = BASS_ErrorGetCode();
    });
    ASSERT_TRUE(attendreQue([&] { return serveur_.requetes(chemin) == 1; }, 10000));
    EXPECT_FALSE(annulation.Annulee());
    annulation.Annuler();
    EXPECT_TRUE(annulation.Annulee());
    ouverture.join();
    EXPECT_EQ(flux, 0u);
    EXPECT_EQ(erreur, MoteurErreur::Annulee);
    EXPECT_TRUE(attendreQue([&] { return serveur_.ouvertes(chemin) == 0; }, 10000));

    EXPECT_EQ(MoteurStreamCreateURLAnnulable(serveur_.adresse("/live").c_str(), 0, 0, annulation), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Annulee);
    EXPECT_EQ(serveur_.requetes("/live"), 0);
  }
  // Not cancelled: it opens like BASS_StreamCreateURL.
  TAnnulationOuverture annulation;
  const std::uint32_t h = MoteurStreamCreateURLAnnulable(serveur_.adresse("/live").c_str(), 0, 0, annulation);
  ASSERT_NE(h, 0u);
  annulation.Annuler();  // after the opening: the stream is the caller's
  EXPECT_TRUE(BASS_ChannelPlay(h, false));
  EXPECT_TRUE(BASS_StreamFree(h));
}

TEST_F(Moteur, PodcastAvecPlages) {
  serveur_.ajouter("/podcast.mp3", Fichier(true));
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/podcast.mp3").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u);
  const std::uint64_t longueur = BASS_ChannelGetLength(h, MoteurPosition::Octets);
  ASSERT_NE(longueur, MoteurEchec64);
  EXPECT_NEAR(BASS_ChannelBytes2Seconds(h, longueur), 10.0, 0.2);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 2.0), 2 * kOctetsParSeconde);
  EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, kOctetsParSeconde * 3), 3.0);
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 6 * kOctetsParSeconde, MoteurPosition::Octets));
  EXPECT_GE(BASS_ChannelGetPosition(h, 0), 6 * kOctetsParSeconde);
  // Backwards too, which takes a range request.
  const int avant = serveur_.requetes("/podcast.mp3");
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 1 * kOctetsParSeconde, MoteurPosition::Octets));
  EXPECT_GT(serveur_.requetes("/podcast.mp3"), avant);
  EXPECT_LT(BASS_ChannelGetPosition(h, 0), 2 * kOctetsParSeconde);
  EXPECT_TRUE(attendreQue([&] { return BASS_ChannelGetPosition(h, 0) > 1 * kOctetsParSeconde + 8000; }, 5000));
  EXPECT_FALSE(BASS_ChannelSetPosition(h, 60 * kOctetsParSeconde, MoteurPosition::Octets));  // past the end
  // After a jump near the end the file finishes and the channel stops.
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 9 * kOctetsParSeconde, MoteurPosition::Octets));
  EXPECT_TRUE(attendreQue([&] { return BASS_ChannelIsActive(h) == MoteurEtat::Arrete; }, 10000));
}

TEST_F(Moteur, PodcastSansPlages) {
  serveur_.ajouter("/podcast.mp3", Fichier(false));
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/podcast.mp3").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u);
  EXPECT_NEAR(BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h, 0)), 10.0, 0.2);
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  const int avant = serveur_.requetes("/podcast.mp3");
  EXPECT_FALSE(BASS_ChannelSetPosition(h, 5 * kOctetsParSeconde, MoteurPosition::Octets));
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 5 * kOctetsParSeconde, MoteurPosition::DecoderJusqua));
  EXPECT_EQ(serveur_.requetes("/podcast.mp3"), avant);  // no new request: decoded up to there
  const std::uint64_t p = BASS_ChannelGetPosition(h, 0);
  EXPECT_GE(p, 5 * kOctetsParSeconde);
  EXPECT_LT(p, 6 * kOctetsParSeconde);
  EXPECT_FALSE(BASS_ChannelSetPosition(h, 1 * kOctetsParSeconde, MoteurPosition::DecoderJusqua));  // not backwards
  EXPECT_TRUE(attendreQue([&] { return BASS_ChannelGetPosition(h, 0) > p + 8000; }, 5000));
  EXPECT_FALSE(BASS_ChannelSetPosition(h, 30 * kOctetsParSeconde, MoteurPosition::DecoderJusqua));  // past the end
}

// Decoding up to a position from a server that trickles (8 KB/s, less than
// the file plays) ends at its bound of ten network time-outs however steady
// the data, leaving the stream where decoding got to; another thread's
// cancellation ends it at once, and a cancelled object lets no later call wait.
TEST_F(Moteur, DecoderJusquaSArreteASaBorneOuASonAnnulation) {
  ServeurEssai::Route r = Fichier(false);
  r.rafale = 48000;  // 3 s at once, then 8 KB/s
  r.debit = 8000;
  serveur_.ajouter("/goutte.mp3", r);
  BASS_SetConfig(MoteurOption::DelaiReseau, 500);  // the bound: 5 s
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/goutte.mp3").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  const auto cible = 9 * kOctetsParSeconde;
  auto debut = Horloge::now();
  EXPECT_FALSE(BASS_ChannelSetPosition(h, cible, MoteurPosition::Octets | MoteurPosition::DecoderJusqua));
  EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Position);
  const auto duree = Horloge::now() - debut;
  EXPECT_GE(duree, std::chrono::milliseconds(4500));
  EXPECT_LT(duree, std::chrono::milliseconds(8000));
  const std::uint64_t atteinte = BASS_ChannelGetPosition(h, 0);
  EXPECT_GT(atteinte, 3 * kOctetsParSeconde);  // the burst and what trickled in, decoded
  EXPECT_LT(atteinte, cible);

  TAnnulationOuverture annulation;
  std::thread annuleur([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    annulation.Annuler();
  });
  debut = Horloge::now();
  EXPECT_FALSE(
      MoteurChannelSetPositionAnnulable(h, cible, MoteurPosition::Octets | MoteurPosition::DecoderJusqua, annulation));
  EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Annulee);
  EXPECT_LT(Horloge::now() - debut, std::chrono::milliseconds(2000));
  annuleur.join();
  EXPECT_LT(BASS_ChannelGetPosition(h, 0), cible);
  debut = Horloge::now();
  EXPECT_FALSE(
      MoteurChannelSetPositionAnnulable(h, cible, MoteurPosition::Octets | MoteurPosition::DecoderJusqua, annulation));
  EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Annulee);
  EXPECT_LT(Horloge::now() - debut, std::chrono::milliseconds(100));
  EXPECT_NE(BASS_ChannelIsActive(h), MoteurEtat::Arrete);  // it plays on from there
  EXPECT_TRUE(BASS_StreamFree(h));
}

// Decoding up to a position waits as long as the decoder makes progress,
// even when the decoder's thread is slow to get the processor back (a
// machine busy starting up). Threads inherit the processors of the thread
// that starts them: the stream's thread gets one, the output's the others,
// and a real-time spinner holds the stream's processor for a while, during
// which the output keeps pulling.
TEST_F(Moteur, DecoderJusquaAttendUnDecodeurQueLaChargeRetarde) {
  cpu_set_t permis;
  ASSERT_EQ(sched_getaffinity(0, sizeof permis, &permis), 0);
  if (CPU_COUNT(&permis) < 2) GTEST_SKIP() << "needs two processors";
  int processeur = 0;
  while (!CPU_ISSET(processeur, &permis)) ++processeur;
  cpu_set_t un;
  CPU_ZERO(&un);
  CPU_SET(processeur, &un);
  cpu_set_t autres = permis;
  CPU_CLR(processeur, &autres);
  // The output's thread, started by BASS_Init, keeps to the other processors.
  BASS_Free();
  ASSERT_EQ(sched_setaffinity(0, sizeof autres, &autres), 0);
  const bool initialise = BASS_Init(-1, 44100, 0, nullptr);
  sched_setaffinity(0, sizeof permis, &permis);
  ASSERT_TRUE(initialise);

  serveur_.ajouter("/podcast.mp3", Fichier(false));
  std::uint32_t h = 0;
  std::thread([&] {
    pthread_setaffinity_np(pthread_self(), sizeof un, &un);
    h = BASS_StreamCreateURL(serveur_.adresse("/podcast.mp3").c_str(), 0, 0, nullptr, nullptr);
  }).join();
  ASSERT_NE(h, 0u);

  // Three rounds: paused, the buffer fills up and the decoder waits for room;
  // the spinner takes its processor; playing and decoding up to a position
  // must wait for the decoder's progress, not give up at the output's first pull.
  for (const std::uint64_t secondes : {3, 6, 9}) {
    SCOPED_TRACE(secondes);
    BASS_ChannelPause(h);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    enum { Attente, Tourne, Refuse } depart = Attente;
    std::mutex mutex;
    std::condition_variable cv;
    std::thread charge([&] {
      pthread_setaffinity_np(pthread_self(), sizeof un, &un);
      sched_param priorite{};
      priorite.sched_priority = 1;
      const bool tempsReel = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priorite) == 0;
      {
        std::lock_guard verrou(mutex);
        depart = tempsReel ? Tourne : Refuse;
      }
      cv.notify_all();
      const auto fin = Horloge::now() + std::chrono::milliseconds(500);
      while (tempsReel && Horloge::now() < fin) {
      }
    });
    {
      std::unique_lock verrou(mutex);
      cv.wait(verrou, [&] { return depart != Attente; });
    }
    if (depart == Refuse) {
      charge.join();
      GTEST_SKIP() << "a real-time thread needs CAP_SYS_NICE";
    }
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    const bool atteint = BASS_ChannelSetPosition(h, secondes * kOctetsParSeconde, MoteurPosition::DecoderJusqua);
    charge.join();
    EXPECT_TRUE(atteint);
    EXPECT_GE(BASS_ChannelGetPosition(h, 0), secondes * kOctetsParSeconde);
  }
}

// Sample rates outside real audio are refused at the opening, quickly and
// without memory to match (1 Hz made 2.9 GB); real ones, low or high, play,
// their frames converted slice by slice.
TEST_F(Moteur, FrequencesHorsDeLAudioReelRefuseesALOuverture) {
  struct Cas {
    std::uint32_t Frequence;
    bool Direct;  // served as a live stream: the rate is known from the first frame only
    bool Joue;
  };
  const Cas cas[] = {
      {1, false, false},   {1, true, false},   {3, false, false},     {2'000'000, false, false},
      {8000, false, true}, {8000, true, true}, {192000, false, true},
  };
  BASS_SetConfig(MoteurOption::DelaiReseau, 1000);
  const long picAvant = PicMemoireMo();
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.Frequence) + (c.Direct ? " Hz en direct" : " Hz"));
    const std::string chemin = "/" + std::to_string(c.Frequence) + (c.Direct ? "-direct.wav" : ".wav");
    ServeurEssai::Route r = c.Direct ? Direct(0) : Fichier(false);
    r.corps = Wav(c.Frequence, 400'000);
    r.type = "audio/wav";
    r.octetsParSeconde = 400'000;
    serveur_.ajouter(chemin, r);
    const auto debut = Horloge::now();
    const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse(chemin).c_str(), 0, 0, nullptr, nullptr);
    EXPECT_LT(Horloge::now() - debut, std::chrono::seconds(3));
    if (!c.Joue) {
      EXPECT_EQ(h, 0u);
      EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Format);
      continue;
    }
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    // The 1 kHz tone comes out at 1 kHz: bin 46.4 of the spectrum.
    EXPECT_TRUE(AttendreSpectre(h, [](const std::vector<float>& fft) {
      const auto pic = std::max_element(fft.begin(), fft.end()) - fft.begin();
      return std::abs(double(pic) - 46.4) < 1.0 && fft[std::size_t(pic)] > 0.1f;
    }));
    BASS_StreamFree(h);
  }
  EXPECT_LT(PicMemoireMo() - picAvant, 100);
}

// A decoder may give samples above full scale (a loud master's peaks): the
// network buffer keeps them for the volume to bring down, it does not clip
// them.
TEST_F(Moteur, UnPicAuDessusDeLaPleineEchelleTraverseLeTamponSansEcretage) {
  ServeurEssai::Route r = Fichier(false);
  r.corps = WavFlottant(1.8, 48, 3.0);
  r.type = "audio/wav";
  serveur_.ajouter("/fort.wav", r);
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/fort.wav").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  // Clipped at full scale, the tone would read about 0.6 at its bin.
  EXPECT_TRUE(AttendreSpectre(h, [](const std::vector<float>& fft) { return std::abs(fft[48] - 0.9f) < 0.01f; }));
  BASS_StreamFree(h);
}

// A metadata block that ends what the server has sent so far, in the middle
// of an audio frame: the title is announced at once, not when the server
// sends the rest of the frame (Icecast sends a few times a second).
TEST_F(Moteur, UnTitreEstAnnonceSansAttendreLaSuiteDuFlux) {
  // A network time-out longer than the wait below: the read that waits for
  // the rest never ends within the test (its end would give the title too).
  BASS_SetConfig(MoteurOption::DelaiReseau, 20000);
  ServeurEssai::Route route = Direct(16000);
  route.retenue = 16000;  // one second of sound, its metadata block, then nothing
  serveur_.ajouter("/live", route);
  serveur_.definirTitre("/live", "Premier - Titre");
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(attendreQue([&] { return BASS_ChannelGetTags(h, MoteurTag::Meta) != nullptr; }, 8000))
      << "the title waited for the rest of the stream";
  EXPECT_STREQ(BASS_ChannelGetTags(h, MoteurTag::Meta), "StreamTitle='Premier - Titre';");
  EXPECT_TRUE(BASS_StreamFree(h));
}

// Whatever a metadata callback throws ends its stream, not the program.
TEST_F(Moteur, UneExceptionSurLeFilDuFluxTermineLeFluxSeulement) {
  using Rappel = MoteurRappelSync;
  const Rappel lanceurs[] = {
      [](std::uint32_t, std::uint32_t, const char*, void*) { throw std::runtime_error("rappel"); },
      [](std::uint32_t, std::uint32_t, const char*, void*) { throw 7; },
  };
  serveur_.ajouter("/live", Direct());
  for (Rappel lanceur : lanceurs) {
    serveur_.definirTitre("/live", "Premier - Titre");
    const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    ASSERT_NE(BASS_ChannelSetSync(h, MoteurSync::Meta, 0, lanceur, nullptr), 0u);
    serveur_.definirTitre("/live", "Second - Titre");
    EXPECT_TRUE(attendreQue([&] { return BASS_ChannelIsActive(h) == MoteurEtat::Arrete; }, 8000));
    EXPECT_TRUE(BASS_StreamFree(h));
  }
  // The engine goes on.
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(BASS_ChannelPlay(h, false));
}

// A sound server that accepts the connection and never answers: start-up
// waits a couple of seconds for it, then plays on the null output, and
// releasing the engine does not wait for the attempts to reach it again.
TEST_F(Moteur, UnServeurDeSonMuetNeRetientPasLeDemarrage) {
  BASS_Free();
  const std::string dossier = QDir::tempPath().toStdString() + "/serveur-son-muet";
  QDir().mkpath(QString::fromStdString(dossier));
  const std::string chemin = dossier + "/native";
  ::unlink(chemin.c_str());
  const int ecoute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::strncpy(adresse.sun_path, chemin.c_str(), sizeof adresse.sun_path - 1);
  ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(::listen(ecoute, 8), 0);
  std::atomic<bool> fini{false};
  std::thread accepteur([&] {  // accepts, keeps the connections open, reads nothing
    std::vector<int> clients;
    while (!fini) {
      const int client = ::accept4(ecoute, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client >= 0) clients.push_back(client);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int c : clients) ::close(c);
  });
  ::fcntl(ecoute, F_SETFL, O_NONBLOCK);
  ::setenv("PULSE_SERVER", ("unix:" + chemin).c_str(), 1);

  const auto debut = Horloge::now();
  auto init = std::async(std::launch::async, [] { return BASS_Init(-1, 44100, 0, nullptr); });
  const bool termine = init.wait_for(std::chrono::seconds(6)) == std::future_status::ready;
  fini = true;  // closing the connections frees a start-up that hangs
  EXPECT_TRUE(termine);
  EXPECT_TRUE(init.get());
  if (termine) {
    EXPECT_LT(Horloge::now() - debut, std::chrono::milliseconds(3500));
  }
  EXPECT_STREQ(MoteurNomSortie(), "nulle");
  accepteur.join();
  ::close(ecoute);

  // The server is tried again in the background; streams play meanwhile, and
  // releasing the engine does not wait for an attempt to time out.
  fini = false;
  const int ecoute2 = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::unlink(chemin.c_str());
  ASSERT_EQ(::bind(ecoute2, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(::listen(ecoute2, 8), 0);
  serveur_.ajouter("/live", Direct());
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/live").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  const auto p0 = BASS_ChannelGetPosition(h, 0);
  EXPECT_TRUE(attendreQue([&] { return BASS_ChannelGetPosition(h, 0) > p0 + kOctetsParSeconde; }, 5000));
  EXPECT_STREQ(MoteurNomSortie(), "nulle");
  const auto avantLiberer = Horloge::now();
  EXPECT_TRUE(BASS_Free());
  EXPECT_LT(Horloge::now() - avantLiberer, std::chrono::milliseconds(1000));
  ::close(ecoute2);
  ::unlink(chemin.c_str());
  ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));  // as the fixture left it
}

// HTTPS is verified: a certificate no store vouches for is refused, and so
// is one that names another host; a store that holds it lets the stream play.
TEST_F(Moteur, HttpsVerifieLeCertificatEtLeNomDuServeur) {
  const QString dossier = QDir::temp().filePath(QStringLiteral("https-essai"));
  QDir(dossier).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(dossier));
  // A throw-away self-signed certificate for "localhost".
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost", "-addext",
                 "subjectAltName=DNS:localhost", "-keyout", dossier + "/cle.pem", "-out", dossier + "/certificat.pem"});
  ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0)
      << openssl.readAllStandardError().toStdString();
  QFile mp3(dossier + "/sinus.mp3");
  ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
  mp3.write(g_tonalite.data(), qint64(g_tonalite.size()));
  mp3.close();
  // python3's HTTPS server on a free loopback port, which it prints.
  QProcess serveur;
  serveur.setWorkingDirectory(dossier);
  serveur.start(QStringLiteral("python3"), {"-c", R"(
import http.server, ssl, sys
class Silencieux(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
serveur = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Silencieux)
contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexte.load_cert_chain("certificat.pem", "cle.pem")
serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
print(serveur.server_address[1], flush=True)
serveur.serve_forever()
)"});
  ASSERT_TRUE(serveur.waitForReadyRead(20000)) << serveur.readAllStandardError().toStdString();
  const std::string port = serveur.readLine().trimmed().toStdString();
  ASSERT_FALSE(port.empty());

  struct Cas {
    const char* Hote;
    bool MagasinDuTest;  // SSL_CERT_FILE names the test's certificate
    bool Joue;
  };
  const Cas cas[] = {
      {"localhost", false, false},  // self-signed: not in the system's store
      {"127.0.0.1", true, false},   // trusted, but issued to another name
      {"localhost", true, true},
  };
  const QByteArray magasin = (dossier + "/certificat.pem").toLocal8Bit();
  for (const Cas& c : cas) {
    const std::string adresse = std::string("https://") + c.Hote + ":" + port + "/sinus.mp3";
    SCOPED_TRACE(adresse + (c.MagasinDuTest ? " (magasin du test)" : ""));
    if (c.MagasinDuTest)
      ::setenv("SSL_CERT_FILE", magasin.constData(), 1);
    else
      ::unsetenv("SSL_CERT_FILE");
    const std::uint32_t h = BASS_StreamCreateURL(adresse.c_str(), 0, 0, nullptr, nullptr);
    if (c.Joue) {
      EXPECT_NE(h, 0u) << BASS_ErrorGetCode();
      EXPECT_NEAR(BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h, 0)), 10.0, 0.2);
    } else {
      EXPECT_EQ(h, 0u);
      EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Ouverture);
    }
    if (h != 0) BASS_StreamFree(h);
  }
  ::unsetenv("SSL_CERT_FILE");
  serveur.kill();
  serveur.waitForFinished(5000);
}

}  // namespace
