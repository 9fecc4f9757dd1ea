// The FFmpeg module seen from the engine, built twice: with the module beside
// the program, and with it missing (AMP_SANS_MODULE names a path where there
// is none). The station's MP3 and an Ogg stream never load it; a FLAC
// stream needs it: it plays with it and fails as undecodable without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Attente.h"
#include "DecodageEssai.h"
#include "MoteurAudio.h"
#include "ServeurEssai.h"

#ifdef AMP_SANS_MODULE
#define AMP_SUITE_MODULE ModuleFFmpegAbsent
constexpr bool kModule = false;
#else
#define AMP_SUITE_MODULE ModuleFFmpegPresent
constexpr bool kModule = true;
#endif

namespace {

using amp::test::attendreQue;

// Whether a library whose file name contains `nom` is mapped in this process.
bool BibliothequeChargee(const std::string& nom) {
  std::ifstream cartes("/proc/self/maps");
  std::string ligne;
  while (std::getline(cartes, ligne))
    if (ligne.find(nom) != std::string::npos) return true;
  return false;
}

// A 5-second 1 kHz tone encoded by `codec` into `extension`'s format (a
// file of each suite's own: both suites may run at once).
std::string Son(const QString& codec, const QString& extension) {
  return Fabriquer(QStringLiteral("aevalsrc=0.5*sin(2*PI*1000*t)|0.5*sin(2*PI*1000*t):s=44100:d=5"),
                   {QStringLiteral("-c:a"), codec},
                   QStringLiteral("module-%1-son.%2").arg(kModule ? "avec" : "sans", extension));
}

TEST(AMP_SUITE_MODULE, LeMp3EtLOggNeLeChargentJamaisEtLeFlacEnDepend) {
#ifdef AMP_SANS_MODULE
  ::setenv("AMP_MODULE_FFMPEG", "/nonexistent/amp-essai/ampliphonie-ffmpeg.so", 1);
#endif
  ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);
  const std::string flac = Son(QStringLiteral("flac"), QStringLiteral("flac"));
  ASSERT_FALSE(flac.empty()) << "ffmpeg could not make the FLAC file";
  const std::string ogg = Son(QStringLiteral("libvorbis"), QStringLiteral("ogg"));
  ASSERT_FALSE(ogg.empty()) << "ffmpeg could not make the Ogg file";
  ServeurEssai serveur;
  ServeurEssai::Route mp3;
  mp3.genre = ServeurEssai::Genre::Direct;
  mp3.corps = Mp3Sinus(1000, 0.5, 2, QDir::tempPath().toStdString());
  mp3.metaint = 8000;
  mp3.rafale = 32000;
  serveur.ajouter("/direct.mp3", mp3);
  ServeurEssai::Route vorbis;
  vorbis.genre = ServeurEssai::Genre::Direct;
  vorbis.corps = ogg;
  vorbis.type = "application/ogg";
  vorbis.rafale = 32000;
  serveur.ajouter("/direct.ogg", vorbis);
  ServeurEssai::Route route;
  route.corps = flac;
  route.type = "audio/flac";
  serveur.ajouter("/son.flac", route);

  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr));
  BASS_SetConfig(MoteurOption::DelaiReseau, 2000);
  BASS_SetConfig(MoteurOption::TamponReseau, 1000);
  for (const char* chemin : {"/direct.mp3", "/direct.ogg"}) {
    SCOPED_TRACE(chemin);
    const std::uint32_t direct = BASS_StreamCreateURL(serveur.adresse(chemin).c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(direct, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(direct, false));
    EXPECT_TRUE(attendreQue([&] { return BASS_ChannelGetPosition(direct, 0) > 44100 * 8 / 4; }, 5000));
    EXPECT_FALSE(BibliothequeChargee("ampliphonie-ffmpeg"));
    EXPECT_FALSE(BibliothequeChargee("libavcodec"));
    EXPECT_FALSE(BibliothequeChargee("libavformat"));
    BASS_StreamFree(direct);
  }

  const std::uint32_t h = BASS_StreamCreateURL(serveur.adresse("/son.flac").c_str(), 0, 0, nullptr, nullptr);
  if (kModule) {
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    EXPECT_TRUE(BibliothequeChargee("ampliphonie-ffmpeg"));
    EXPECT_TRUE(BibliothequeChargee("libavcodec"));
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    std::vector<float> fft(1024);
    EXPECT_TRUE(attendreQue(
        [&] {
          BASS_ChannelGetData(h, fft.data(), MoteurDonnees::Fft2048);
          const auto pic = std::max_element(fft.begin(), fft.end()) - fft.begin();
          return std::abs(double(pic) - 46.4) < 1.0 && fft[std::size_t(pic)] > 0.15f;
        },
        3000));
    BASS_StreamFree(h);
  } else {
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), MoteurErreur::Format);
    EXPECT_FALSE(BibliothequeChargee("libavcodec"));
  }
  // The engine goes on playing its own formats either way.
  const std::uint32_t encore = BASS_StreamCreateURL(serveur.adresse("/direct.mp3").c_str(), 0, 0, nullptr, nullptr);
  EXPECT_NE(encore, 0u);
  BASS_Free();
}

}  // namespace
