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
    EXPECT_NEAR(Frequence(enregistrement, 300), c.hauteur, 40);
    const char* titre = BASS_ChannelGetTags(h, MoteurTag::Meta);
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(std::string(titre), std::string("StreamTitle='Artiste Ogg - ") + c.codec + "';");
    BASS_StreamFree(h);
  }
  BASS_Free();
  ::unsetenv("PULSE_SERVER");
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

    // Two joins at least in 3.5 s of links of 1.5 s.
    const std::vector<float> enregistrement = pulse.enregistrer(3500);
    const std::size_t debut = 300 * 44100 / 1000;
    ASSERT_GT(enregistrement.size() / 2, debut + 3 * 44100);
    float crete = 0;
    for (std::size_t i = debut * 2; i < enregistrement.size(); ++i)
      crete = std::max(crete, std::fabs(enregistrement[i]));
    EXPECT_GT(crete, 0.2f);
    // The tones' own zero crossings stay under 2 % of the peak for a frame
    // or two; a block dropped or filled with zeros lasts milliseconds.
    EXPECT_LE(PlusLongSilence(enregistrement, debut, enregistrement.size() / 2, 0.02f * crete), 8u);
    // Both tones are heard.
    int graves = 0, aigus = 0;
    for (std::size_t t = debut; t + 4410 <= enregistrement.size() / 2; t += 4410) {
      const std::vector<float> fenetre(enregistrement.begin() + std::ptrdiff_t(t * 2),
                                       enregistrement.begin() + std::ptrdiff_t((t + 4410) * 2));
      const double f = Frequence(fenetre, 0);
      graves += std::abs(f - 440) < 40;
      aigus += std::abs(f - 1000) < 60;
    }
    EXPECT_GE(graves, 4);
    EXPECT_GE(aigus, 4);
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
