// Ogg streams on the engine's own path with the FFmpeg module absent: Vorbis
// and Opus from a real Icecast mount heard at their pitch on a PulseAudio
// null sink, and a chained stream across a title change heard without a
// silent block, each title shown as the program shows an ICY title.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Attente.h"
#include "DecodageEssai.h"
#include "MoteurAudio.h"
#include "ServeurEssai.h"
#include "ServeursReels.h"
#include "SonEssai.h"
#include "UniteSon.h"

namespace {

using amp::test::attendreEnServant;
using amp::test::attendreFinFondu;
using amp::test::ConnecterEtAttendre;
using amp::test::JournalSon;

constexpr const char* kSansModule = "/nonexistent/amp-essai/ampliphonie-ffmpeg.so";

// The pitch of a recording from `debutMs` on: the median of the loudest
// spectrum bins of its windows. A moment of silence, when a loaded machine
// makes the sound server wait for the player, moves none of them.
double HauteurMediane(const std::vector<float>& enregistrement, int debutMs) {
  std::vector<double> hauteurs;
  for (std::size_t t = std::size_t(debutMs) * 44100 / 1000; (t + 2048) * 2 <= enregistrement.size(); t += 2048)
    hauteurs.push_back(FrequenceDominante(enregistrement.data() + t * 2));
  if (hauteurs.empty()) return -1;
  std::nth_element(hauteurs.begin(), hauteurs.begin() + std::ptrdiff_t(hauteurs.size() / 2), hauteurs.end());
  return hauteurs[hauteurs.size() / 2];
}

// The joins of a recording of two tones, one under 700 Hz and one above:
// for each change of tone between 20-ms windows (silent windows passed
// over), whether the low tone came first, and whether the frames from the
// end of the last window of the old tone to the start of the first window
// of the new one hold a silent block (more than 8 frames under 2 % of the
// peak).
struct TJointure {
  bool Montante;
  bool Silencieuse;
};

std::vector<TJointure> Jointures(const std::vector<float>& enregistrement, std::size_t debut, float crete) {
  constexpr std::size_t kFenetre = 882;
  std::vector<TJointure> jointures;
  int ton = 0;  // -1 low, 1 high, 0 none yet
  std::size_t finTon = 0;
  for (std::size_t t = debut; (t + kFenetre) * 2 <= enregistrement.size(); t += kFenetre) {
    int passages = 0;
    for (std::size_t i = t + 1; i < t + kFenetre; ++i)
      passages += (enregistrement[i * 2 - 2] < 0) != (enregistrement[i * 2] < 0);
    if (passages < 8) continue;                // silent, or nearly
    const int celui = passages < 28 ? -1 : 1;  // 440 Hz crosses 17.6 times in 20 ms, 1000 Hz 40 times
    if (ton != 0 && celui != ton)
      jointures.push_back({ton<0, PlusLongSilence(enregistrement, finTon > kFenetre ? finTon - kFenetre : 0,
                                                  t + kFenetre, 0.02f * crete)> 8});
    ton = celui;
    finTon = t + kFenetre;
  }
  return jointures;
}

TEST(OggReel, VorbisEtOpusDUnPointIcecastSEntendentSansLeModule) {
  ::setenv("AMP_MODULE_FFMPEG", kSansModule, 1);
  BASS_Free();  // whatever an earlier test of this process left
  PulseEssai pulse;
  ASSERT_TRUE(pulse.pret()) << pulse.journal().toStdString();
  IcecastEssai icecast;
  ASSERT_TRUE(icecast.pret()) << icecast.journal().toStdString();
  struct Cas {
    const char* codec;
    const char* point;
    double hauteur;
  };
  const std::vector<Cas> cas = {{"libvorbis", "/vorbis.ogg", 440}, {"libopus", "/opus.ogg", 1000}};
  for (const Cas& c : cas) {
    const std::string ogg = OggSinus(c.codec, c.hauteur, 44100, 2, 5,
                                     {QStringLiteral("artist=Artiste Ogg"), QStringLiteral("title=%1").arg(c.codec)});
    ASSERT_FALSE(ogg.empty());
    const QString chemin = QDir::tempPath() + c.point;
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(ogg.data(), qint64(ogg.size())) == qint64(ogg.size()));
    f.close();
    ASSERT_TRUE(icecast.alimenter(c.point, chemin, QStringLiteral("Radio Ampliphonie"), QStringLiteral("ogg")))
        << icecast.journal().toStdString();
  }
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
  ASSERT_STREQ(MoteurNomSortie(), "pulse");
  BASS_SetConfig(MoteurOption::TamponReseau, 1000);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.codec);
    const std::uint32_t h = BASS_StreamCreateURL(icecast.adresse(c.point).toUtf8().constData(), 0, 0, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode() << icecast.journal().toStdString();
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    const std::vector<float> enregistrement = pulse.enregistrer(1000);
    EXPECT_GT(Rms(enregistrement, 300), 0.2);
    EXPECT_NEAR(HauteurMediane(enregistrement, 300), c.hauteur, 44100.0 / 2048);
    const char* titre = BASS_ChannelGetTags(h, MoteurTag::Meta);
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(std::string(titre), std::string("StreamTitle='Artiste Ogg - ") + c.codec + "';");
    BASS_StreamFree(h);
  }
  BASS_Free();
  ::unsetenv("PULSE_SERVER");
  ::unsetenv("AMP_MODULE_FFMPEG");
}

// An Ogg file cannot be jumped in: the jump is refused at once and the
// stream plays on, and decoding up to the position brings the time-coded
// tone of that second.
TEST(OggReel, UnFichierOggSeDecodeJusquALaPositionDemandee) {
  ::setenv("AMP_MODULE_FFMPEG", kSansModule, 1);
  const std::string ogg =
      Fabriquer(TonaliteHoraire(44100, 10),
                {QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-f"), QStringLiteral("ogg")},
                QStringLiteral("horaire.ogg"));
  ASSERT_FALSE(ogg.empty());
  ServeurEssai serveur;
  ServeurEssai::Route r;
  r.corps = ogg;
  r.type = "audio/ogg";
  r.plages = true;
  serveur.ajouter("/podcast.ogg", r);
  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr));
  const std::uint32_t h = BASS_StreamCreateURL(serveur.adresse("/podcast.ogg").c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  const auto seconde = amp::test::kOctetsParSeconde;
  EXPECT_FALSE(BASS_ChannelSetPosition(h, 5 * seconde, MoteurPosition::Octets));
  EXPECT_EQ(BASS_ChannelIsActive(h), MoteurEtat::Joue);
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 5 * seconde, MoteurPosition::Octets | MoteurPosition::DecoderJusqua));
  EXPECT_GE(BASS_ChannelGetPosition(h, 0), 5 * seconde);
  EXPECT_LT(BASS_ChannelGetPosition(h, 0), 6 * seconde);
  // Second 5 is a tone of 800 Hz: bin 37 of the 2048-point spectrum.
  std::vector<float> fft(1024);
  EXPECT_TRUE(amp::test::attendreQue(
      [&] {
        BASS_ChannelGetData(h, fft.data(), MoteurDonnees::Fft2048);
        const auto pic = std::max_element(fft.begin(), fft.end()) - fft.begin();
        return std::abs(double(pic) - 800.0 * 2048 / 44100) < 1.5 && fft[std::size_t(pic)] > 0.1f;
      },
      800));
  BASS_Free();
  ::unsetenv("AMP_MODULE_FFMPEG");
}

// A live stream of two Ogg links, looped: each join is heard without a
// silent block (the codec starts again, the resampler goes on, or is
// rebuilt when the rate changes), and each link's title is shown.
TEST(OggReel, UneChaineSEntendSansTrouEtChaqueTitreSAffiche) {
  ::setenv("AMP_MODULE_FFMPEG", kSansModule, 1);
  struct Cas {
    const char* nom;
    const char* secondCodec;
  };
  for (const Cas c : {Cas{"meme frequence", "libvorbis"}, Cas{"autre frequence", "libopus"}}) {
    SCOPED_TRACE(c.nom);
    PulseEssai pulse;
    ASSERT_TRUE(pulse.pret()) << pulse.journal().toStdString();
    const std::string premier =
        OggSinus(QStringLiteral("libvorbis"), 440, 44100, 2, 1.5,
                 {QStringLiteral("artist=Premier Artiste"), QStringLiteral("title=Premier Titre")}, 1);
    const std::string second =
        OggSinus(c.secondCodec, 1000, 44100, 2, 1.5,
                 {QStringLiteral("artist=Second Artiste"), QStringLiteral("title=Second Titre")}, 2);
    ASSERT_FALSE(premier.empty());
    ASSERT_FALSE(second.empty());
    ServeurEssai serveur;
    ServeurEssai::Route r;
    r.genre = ServeurEssai::Genre::Direct;
    r.corps = premier + second;
    r.type = "application/ogg";
    r.nomIcy = "Radio Ampliphonie";
    r.octetsParSeconde = 40000;
    r.rafale = 64000;
    serveur.ajouter("/chaine.ogg", r);

    auto son = std::make_unique<TUniteSon>();
    son->DefinirTampon(true, 1000);
    JournalSon journal(*son);
    son->InitialiserSon();
    ASSERT_STREQ(MoteurNomSortie(), "pulse");
    son->DefinirAdresses({QString::fromStdString(serveur.adresse("/chaine.ogg"))}, {});
    ASSERT_TRUE(ConnecterEtAttendre(*son, true));
    ASSERT_NE(son->FluxAudio(), 0u) << journal.lignes.join('\n').toStdString();
    ASSERT_TRUE(attendreFinFondu(*son));

    // Two joins of each kind at least in 6.5 s of links of 1.5 s.
    const std::vector<float> enregistrement = pulse.enregistrer(6500);
    const std::size_t debut = 300 * 44100 / 1000;
    ASSERT_GT(enregistrement.size() / 2, debut + 6 * 44100);
    float crete = 0;
    for (std::size_t i = debut * 2; i < enregistrement.size(); ++i)
      crete = std::max(crete, std::fabs(enregistrement[i]));
    EXPECT_GT(crete, 0.2f);
    // A join that drops or zero-fills a block does so at every join of its
    // kind; a moment when the loaded machine made the sound server wait
    // for the player falls anywhere, seldom on two joins: each kind of join
    // is heard clean at least once.
    const std::vector<TJointure> jointures = Jointures(enregistrement, debut, crete);
    for (const bool montante : {true, false}) {
      SCOPED_TRACE(montante ? "440 Hz puis 1000 Hz" : "1000 Hz puis 440 Hz");
      int toutes = 0, nettes = 0;
      for (const TJointure& j : jointures) {
        toutes += j.Montante == montante;
        nettes += j.Montante == montante && !j.Silencieuse;
      }
      EXPECT_GE(toutes, 2);
      EXPECT_GE(nettes, 1);
    }
    EXPECT_TRUE(attendreEnServant(
        [&] {
          return journal.lignes.contains(QStringLiteral("Titre(Premier Artiste|Premier Titre)")) &&
                 journal.lignes.contains(QStringLiteral("Titre(Second Artiste|Second Titre)"));
        },
        10000))
        << journal.lignes.join('\n').toStdString();
    son.reset();
    BASS_Free();
    ::unsetenv("PULSE_SERVER");
  }
  ::unsetenv("AMP_MODULE_FFMPEG");
}

}  // namespace
