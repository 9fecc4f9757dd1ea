// A jump lands where it says, in a constant and in a variable bit rate file.
//
// The podcast is a staircase of tones, one every half second (400 Hz, then
// 200 Hz higher at each step), loud noise under the first half so that a
// variable bit rate file spends many more bytes per second there than after.
// After a jump the engine plays on the null output; its FFT of what is being
// played tells which step is heard, and the position at which the step
// changes is compared with where that change is in the file. A place
// computed from bytes as if the rate were constant, or a table of contents
// read wrong, misses by far more than the bound (the noisy half of the
// variable rate file takes about twice the bytes per second of the quiet one).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Attente.h"
#include "MoteurAudio.h"
#include "ServeurEssai.h"

using amp::test::attendreQue;
using amp::test::kOctetsParSeconde;

namespace {

constexpr double kMarche = 0.5;        // seconds per step
constexpr double kFrequence0 = 400;    // Hz of the first step
constexpr double kPasFrequence = 200;  // Hz between steps
constexpr double kDuree = 20;          // seconds
// The FFT window (2048 frames) lags what is played by about half its length.
constexpr double kRetardFft = 1024.0 / 44100;
// What a jump may miss by: within a few MP3 frames. Measured: 2 ms in most
// places, up to 95 ms late in a quiet, tonal passage at a constant rate
// (where the frames draw most on the bit reservoir of the frames before).
constexpr double kPrecision = 0.15;

// The file, made by the ffmpeg command: "cbr" at 128 kbit/s, "vbr" at
// LAME's quality 2 with its table of contents (the Xing header).
std::string Escalier(const std::string& genre) {
  const QString chemin = QDir::tempPath() + QStringLiteral("/amp-escalier-%1.mp3").arg(QString::fromStdString(genre));
  if (!QFile::exists(chemin)) {
    const QString ton =
        QStringLiteral("0.3*sin(2*PI*(%1+%2*floor(t/%3))*t)").arg(kFrequence0).arg(kPasFrequence).arg(kMarche);
    QStringList arguments = {
        QStringLiteral("-nostdin"),
        QStringLiteral("-loglevel"),
        QStringLiteral("error"),
        QStringLiteral("-y"),
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("aevalsrc=%1|%1:s=44100:d=%2").arg(ton).arg(kDuree),
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("anoisesrc=color=white:amplitude=0.25:d=%1:r=44100").arg(kDuree / 2),
        QStringLiteral("-filter_complex"),
        QStringLiteral("[1]aformat=channel_layouts=stereo,apad[b];[0][b]amix=inputs=2:normalize=0:duration=first"),
        QStringLiteral("-c:a"),
        QStringLiteral("libmp3lame")};
    if (genre == "vbr")
      arguments << QStringLiteral("-q:a") << QStringLiteral("2");
    else
      arguments << QStringLiteral("-b:a") << QStringLiteral("128k");
    arguments << QStringLiteral("-id3v2_version") << QStringLiteral("0") << chemin;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
      QFile::remove(chemin);
      return {};
    }
  }
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

// The step being played, from the strongest bin of the engine's FFT; -1 in silence.
int MarcheEntendue(std::uint32_t h) {
  std::array<float, 1024> fft{};
  if (BASS_ChannelGetData(h, fft.data(), MoteurDonnees::Fft2048) == MoteurEchec32) return -1;
  const auto plus = std::max_element(fft.begin() + 1, fft.end());
  if (*plus < 0.02f) return -1;
  const double frequence = double(plus - fft.begin()) * 44100 / 2048;
  return int(std::lround((frequence - kFrequence0) / kPasFrequence));
}

double PositionSecondes(std::uint32_t h) { return double(BASS_ChannelGetPosition(h, 0)) / kOctetsParSeconde; }

class SautPrecis : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1); }
  void SetUp() override { ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr)); }
  void TearDown() override { BASS_Free(); }
  ServeurEssai serveur_;
};

TEST_P(SautPrecis, LeSonEntenduApresUnSautEstCeluiDeLaPosition) {
  const std::string corps = Escalier(GetParam());
  ASSERT_FALSE(corps.empty()) << "ffmpeg could not make the test file";
  ServeurEssai::Route r;
  r.corps = corps;
  r.plages = true;
  serveur_.ajouter("/escalier.mp3", r);
  const std::uint32_t h = BASS_StreamCreateURL(serveur_.adresse("/escalier.mp3").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  // Forward and backward, in the noisy half and in the quiet one.
  for (const double cible : {13.2, 4.2, 17.7, 1.2}) {
    SCOPED_TRACE(cible);
    ASSERT_TRUE(BASS_ChannelSetPosition(h, std::uint64_t(cible * 44100) * 8, MoteurPosition::Octets));
    const int marche = int(std::floor(cible / kMarche));
    const double changement = (marche + 1) * kMarche;  // where the next step starts in the file
    // The step heard shortly after the jump is the target's...
    ASSERT_TRUE(attendreQue([&] { return PositionSecondes(h) > cible + 0.1; }, 3000, 5));
    EXPECT_EQ(MarcheEntendue(h), marche);
    // ...and the next one is heard when the position reaches it.
    double vu = -1;
    ASSERT_TRUE(attendreQue(
        [&] {
          if (MarcheEntendue(h) != marche + 1) return false;
          vu = PositionSecondes(h) - kRetardFft;
          return true;
        },
        3000, 5));
    EXPECT_NEAR(vu, changement, kPrecision) << GetParam();
  }
  BASS_StreamFree(h);
}

INSTANTIATE_TEST_SUITE_P(DebitConstantEtVariable, SautPrecis, ::testing::Values("cbr", "vbr"));

}  // namespace
