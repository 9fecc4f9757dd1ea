// The engine's default path piece by piece: the ICY splitter, the format
// recognition, the MP3 and AAC decoders with the resampler (real files made
// by the ffmpeg command), and the HTTP source against a real server on loopback.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DecodageEssai.h"
#include "DecodeurAac.h"
#include "DecodeurMp3.h"
#include "DecodeurWav.h"
#include "FormatFlux.h"
#include "Icy.h"
#include "Reechantillonneur.h"
#include "ServeurEssai.h"
#include "SourceHttp.h"
#include "Spectre.h"

namespace {

// An ICY body: `audio` with a metadata block of `titres[i]` after every
// `intervalle` bytes (an empty title: the "no change" block of one zero byte).
std::string CorpsIcy(const std::string& audio, std::size_t intervalle, const std::vector<std::string>& titres) {
  std::string corps;
  std::size_t t = 0;
  for (std::size_t i = 0; i < audio.size(); i += intervalle) {
    corps += audio.substr(i, intervalle);
    if (i + intervalle > audio.size()) break;  // a block comes after a whole interval only
    const std::string titre = t < titres.size() ? titres[t++] : std::string();
    const std::size_t blocs = (titre.size() + 15) / 16;
    corps.push_back(char(blocs));
    corps += titre;
    corps.append(blocs * 16 - titre.size(), '\0');
  }
  return corps;
}

TEST(DecoupeurIcy, SepareLAudioDesTitresQuelQueSoitLeDecoupageDuReseau) {
  std::string audio(1000, '\0');
  for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = char('a' + i % 26);
  struct Cas {
    std::size_t intervalle;
    std::vector<std::string> titres;
  };
  const std::vector<Cas> cas = {
      {100, {"StreamTitle='Un';", "", "StreamTitle='Deux - Trois';", ""}},
      {1, {"StreamTitle='x';", "", "", "StreamTitle='y';"}},
      {999, {std::string(255 * 16, 'z')}},  // the largest block
      {0, {}},                              // no metadata at all
  };
  for (const Cas& c : cas) {
    const std::string corps = c.intervalle ? CorpsIcy(audio, c.intervalle, c.titres) : audio;
    std::vector<std::string> attendus;
    for (const std::string& t : c.titres)
      if (!t.empty()) attendus.push_back(t + std::string((16 - t.size() % 16) % 16, '\0'));
    for (std::size_t morceau : {std::size_t(1), std::size_t(7), std::size_t(4096), corps.size()}) {
      SCOPED_TRACE(testing::Message() << c.intervalle << " par " << morceau);
      TDecoupeurIcy decoupeur(c.intervalle);
      std::string lu;
      std::vector<std::string> metas;
      for (std::size_t i = 0; i < corps.size(); i += morceau)
        ASSERT_TRUE(decoupeur.Decouper(std::string_view(corps).substr(i, morceau), lu, [&](std::string_view m) {
          metas.emplace_back(m);
          return true;
        }));
      EXPECT_EQ(lu, audio);
      EXPECT_EQ(metas, attendus);
    }
  }
  // A listener's refusal stops the split at that block.
  TDecoupeurIcy decoupeur(100);
  std::string lu;
  EXPECT_FALSE(
      decoupeur.Decouper(CorpsIcy(audio, 100, {"StreamTitle='Un';"}), lu, [](std::string_view) { return false; }));
  EXPECT_EQ(lu, audio.substr(0, 100));
}

// The length of the first ADTS frame of `adts`, 0 when it starts with none.
std::size_t LongueurPremiereTrame(const std::string& adts) {
  TEnTeteAdts entete;
  return adts.size() >= kOctetsEnTeteAdts && LireEnTeteAdts(reinterpret_cast<const std::uint8_t*>(adts.data()), entete)
             ? entete.Longueur
             : 0;
}

TEST(FormatFlux, LeTypeEtLesPremiersOctetsDisentCeQuiEstDuMp3EtDeLAac) {
  const std::vector<std::pair<std::string, TFormatFlux>> types = {
      {"audio/mpeg", TFormatFlux::Mp3},
      {"Audio/MPEG; charset=x", TFormatFlux::Mp3},
      {"audio/mp3", TFormatFlux::Mp3},
      {"text/html; charset=utf-8", TFormatFlux::Page},
      {"application/xhtml+xml", TFormatFlux::Page},
      {"audio/aac", TFormatFlux::Aac},
      {"audio/aacp", TFormatFlux::Aac},
      {"Audio/X-AAC", TFormatFlux::Aac},
      {"application/ogg", TFormatFlux::Ogg},
      {"audio/ogg", TFormatFlux::Ogg},
      {"audio/vorbis", TFormatFlux::Ogg},
      {"Audio/Opus", TFormatFlux::Ogg},
      {"audio/x-wav", TFormatFlux::Wav},
      {"application/octet-stream", TFormatFlux::Autre},
      {"", TFormatFlux::Autre},
  };
  for (const auto& [type, format] : types) EXPECT_EQ(FormatDuType(type), format) << type;

  const std::string mp3 = Mp3Sinus(1000, 0.5, 1, QDir::tempPath().toStdString());
  ASSERT_FALSE(mp3.empty());
  const std::string mp4 = Fabriquer(QStringLiteral("sine=frequency=1000:duration=1"),
                                    {QStringLiteral("-f"), QStringLiteral("mp4")}, QStringLiteral("son.m4a"));
  const std::string adts = Fabriquer(QStringLiteral("sine=frequency=1000:duration=1"),
                                     {QStringLiteral("-f"), QStringLiteral("adts")}, QStringLiteral("son.aac"));
  ASSERT_FALSE(mp4.empty());
  ASSERT_FALSE(adts.empty());
  std::mt19937 hasard(7);
  std::string bruit(kOctetsReconnaissance, '\0');
  for (char& c : bruit) c = char(hasard());
  const std::vector<std::pair<std::string, TFormatFlux>> debuts = {
      {mp3.substr(0, kOctetsReconnaissance), TFormatFlux::Mp3},
      {"xx" + mp3.substr(1000, kOctetsReconnaissance), TFormatFlux::Mp3},  // joined mid-frame, as a live stream is
      {std::string("ID3\x04\x00\x00\x00\x00\x01\x00", 10), TFormatFlux::Mp3},
      {mp3.substr(0, 300), TFormatFlux::Autre},  // not yet three frames
      {mp4.substr(0, kOctetsReconnaissance), TFormatFlux::Autre},
      {adts.substr(0, kOctetsReconnaissance), TFormatFlux::Aac},
      {"xx" + adts.substr(1000, kOctetsReconnaissance), TFormatFlux::Aac},
      {adts.substr(0, LongueurPremiereTrame(adts) + 3), TFormatFlux::Autre},  // not yet a second header
      {"#EXTM3U\n#EXTINF:10,\nhttp://127.0.0.1/a.mp3\n", TFormatFlux::Autre},
      {"<!DOCTYPE html><html><body>Maintenance</body></html>", TFormatFlux::Autre},
      {bruit, TFormatFlux::Autre},
      {"", TFormatFlux::Autre},
  };
  for (std::size_t i = 0; i < debuts.size(); ++i) {
    EXPECT_EQ(RessembleMp3(debuts[i].first), debuts[i].second == TFormatFlux::Mp3) << i;
    EXPECT_EQ(RessembleAdts(debuts[i].first), debuts[i].second == TFormatFlux::Aac) << i;
    EXPECT_EQ(FormatDesOctets(debuts[i].first), debuts[i].second) << i;
  }
  EXPECT_EQ(FormatDesOctets(std::string("RIFF\x24\0\0\0WAVEfmt ", 16)), TFormatFlux::Wav);
  EXPECT_EQ(FormatDesOctets(std::string("RIFF\x24\0\0\0AVI LIST", 16)), TFormatFlux::Autre);
  EXPECT_EQ(FormatDesOctets(std::string("OggS\0\x02\0\0", 8)), TFormatFlux::Ogg);
  EXPECT_EQ(FormatDesOctets(std::string("OggS\x01\x02\0\0", 8)), TFormatFlux::Autre);  // no such version
}

// Mono at 48 kHz and stereo at 22.05 kHz come out at 44.1 kHz stereo, as
// long as they last, at their pitch and level.
TEST(DecodeurMp3, DecodeEtReechantillonneA44100Stereo) {
  struct Cas {
    int frequence;
    int canaux;
  };
  for (const Cas c : {Cas{48000, 1}, Cas{22050, 2}, Cas{44100, 2}}) {
    SCOPED_TRACE(c.frequence);
    const std::string mp3 =
        Fabriquer(QStringLiteral("aevalsrc=%1:s=%2:d=3")
                      .arg(c.canaux == 1 ? QStringLiteral("0.5*sin(2*PI*1000*t)")
                                         : QStringLiteral("0.5*sin(2*PI*1000*t)|0.5*sin(2*PI*1000*t)"))
                      .arg(c.frequence),
                  {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-f"), QStringLiteral("mp3")},
                  QStringLiteral("ton.mp3"));
    ASSERT_FALSE(mp3.empty());
    TDecodeurMp3 decodeur(std::int64_t(mp3.size()));
    TReechantillonneur conversion;
    decodeur.Nourrir(reinterpret_cast<const std::uint8_t*>(mp3.data()), mp3.size());
    TFormatDecode format;
    std::vector<float> sortie = ToutDecoder(decodeur, conversion, format);
    conversion.Vider(sortie);
    EXPECT_EQ(format.Frequence, c.frequence);
    EXPECT_EQ(format.Canaux, c.canaux);
    EXPECT_NEAR(double(sortie.size() / 2), 3.0 * 44100, 0.02 * 44100);
    EXPECT_NEAR(double(decodeur.Longueur()) / c.frequence, 3.0, 0.05);
    ASSERT_GT(sortie.size(), 2 * 44100u + 4096);
    const float* milieu = sortie.data() + 2 * 44100;
    EXPECT_NEAR(FrequenceDominante(milieu), 1000.0, 44100.0 / 2048);
    float crete = 0;
    for (std::size_t i = 0; i < 4096; ++i) crete = std::max(crete, std::fabs(milieu[i]));
    EXPECT_NEAR(crete, 0.5f, 0.05f);
    for (std::size_t i = 0; i < 4096; i += 2) EXPECT_EQ(milieu[i], milieu[i + 1]);
  }
}

// A jump asks for the input's byte to read from; fed from there, the decoder
// gives the second asked for (the time-coded tone's pitch), on a constant and
// on a variable bit rate file.
TEST(DecodeurMp3, UnSautDonneLOctetDOuLireEtTombeSurLaBonneSeconde) {
  const std::vector<std::pair<const char*, QStringList>> encodages = {
      {"constant", {QStringLiteral("-b:a"), QStringLiteral("128k")}},
      {"variable", {QStringLiteral("-q:a"), QStringLiteral("4")}},
  };
  for (const auto& [nom, options] : encodages) {
    SCOPED_TRACE(nom);
    const bool constant = nom == std::string("constant");
    QStringList tout = {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")};
    tout += options;
    tout << QStringLiteral("-f") << QStringLiteral("mp3");
    const std::string mp3 = Fabriquer(TonaliteHoraire(44100, 20), tout, QStringLiteral("horaire.mp3"));
    ASSERT_FALSE(mp3.empty());
    TDecodeurMp3 decodeur(std::int64_t(mp3.size()));
    TReechantillonneur conversion;
    TFormatDecode format;
    decodeur.Nourrir(reinterpret_cast<const std::uint8_t*>(mp3.data()), 32 * 1024);
    ASSERT_FALSE(ToutDecoder(decodeur, conversion, format).empty());
    for (int seconde : {13, 4, 17}) {
      const std::int64_t cible = std::int64_t(seconde) * 44100 + 22050;  // the middle of that second
      std::int64_t atteinte = -1;
      const std::int64_t octet = decodeur.PreparerSaut(cible, atteinte);
      ASSERT_GE(octet, 0) << seconde;
      EXPECT_LT(octet, std::int64_t(mp3.size()));
      // Placed within one frame on a constant bit rate, within the table of
      // contents' step on a variable one.
      EXPECT_NEAR(double(atteinte), double(cible), constant ? 1152.0 : 0.5 * 44100);
      conversion.Reinitialiser();
      decodeur.Nourrir(reinterpret_cast<const std::uint8_t*>(mp3.data()) + octet,
                       std::min<std::size_t>(64 * 1024, mp3.size() - std::size_t(octet)));
      const std::vector<float> sortie = ToutDecoder(decodeur, conversion, format);
      ASSERT_GT(sortie.size(), 2 * (std::size_t(std::max<std::int64_t>(0, cible - atteinte)) + 2048)) << seconde;
      // On a variable bit rate the first frames from an estimated place can
      // be silent (their bit reservoir was not read): the pitch is read a
      // tenth of a second on, which still tells a landing within half a
      // second of the middle of the second aimed at.
      const std::size_t ici = (std::size_t(std::max<std::int64_t>(0, cible - atteinte)) + (constant ? 0 : 4608)) * 2;
      EXPECT_NEAR(FrequenceDominante(sortie.data() + ici), 300.0 + 100.0 * seconde, 2 * 44100.0 / 2048) << seconde;
    }
  }
}

// An ADTS file of a sine of `hertz` Hz, amplitude 0.5, made by the ffmpeg
// command's own AAC encoder.
std::string AdtsSinus(int hertz, int frequence, int canaux, int secondes) {
  const QString voie = QStringLiteral("0.5*sin(2*PI*%1*t)").arg(hertz);
  return Fabriquer(QStringLiteral("aevalsrc=%1:s=%2:d=%3")
                       .arg(canaux == 1 ? voie : voie + QStringLiteral("|") + voie)
                       .arg(frequence)
                       .arg(secondes),
                   {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("96k"),
                    QStringLiteral("-f"), QStringLiteral("adts")},
                   QStringLiteral("ton.aac"));
}

// What an AAC decoder makes of `octets` fed in pieces of the sizes given in
// turn, at 44.1 kHz stereo, and how it went.
struct TDecodageAac {
  std::vector<float> Sortie;
  std::vector<TFormatDecode> Formats;  // each change, in order
  int Erreurs = 0;
  bool Refus = false;
};

TDecodageAac DecoderAac(const std::string& octets, const std::vector<std::size_t>& morceaux) {
  TDecodeurAac decodeur;
  TReechantillonneur conversion;
  TDecodageAac r;
  std::vector<float> trames;
  std::size_t i = 0, morceau = 0;
  while (i < octets.size() && !r.Refus) {
    const std::size_t n = std::min(morceaux[morceau++ % morceaux.size()], octets.size() - i);
    decodeur.Nourrir(reinterpret_cast<const std::uint8_t*>(octets.data()) + i, n);
    i += n;
    for (;;) {
      trames.clear();
      TFormatDecode format;
      const TResultatDecodage resultat = decodeur.Decoder(trames, format);
      if (resultat == TResultatDecodage::Besoin) break;
      if (resultat == TResultatDecodage::Refus) {
        r.Refus = true;
        break;
      }
      if (resultat == TResultatDecodage::Erreur) {
        ++r.Erreurs;
        continue;
      }
      if (r.Formats.empty() || r.Formats.back().Frequence != format.Frequence ||
          r.Formats.back().Canaux != format.Canaux)
        r.Formats.push_back(format);
      conversion.Convertir(trames.data(), trames.size() / std::size_t(format.Canaux), format.Frequence, format.Canaux,
                           r.Sortie);
    }
  }
  conversion.Vider(r.Sortie);
  return r;
}

// Mono at 48 kHz and stereo at 22.05 and 44.1 kHz, fed a byte, a few bytes
// or a block at a time (frames cut anywhere), come out as long as they last,
// at their pitch and level. At 22.05 kHz libfaad2 doubles the rate, as it
// does for a core that may carry SBR.
TEST(DecodeurAac, DecodeParMorceauxAuBonTonEtAuBonNiveau) {
  struct Cas {
    int frequence;
    int canaux;
    int frequenceDecodee;
  };
  for (const Cas c : {Cas{48000, 1, 48000}, Cas{22050, 2, 44100}, Cas{44100, 2, 44100}}) {
    const std::string adts = AdtsSinus(1000, c.frequence, c.canaux, 3);
    ASSERT_FALSE(adts.empty());
    for (const std::vector<std::size_t>& morceaux :
         {std::vector<std::size_t>{1}, std::vector<std::size_t>{7, 333, 2}, std::vector<std::size_t>{4096}}) {
      SCOPED_TRACE(testing::Message() << c.frequence << " Hz, " << c.canaux << " voies, morceaux de " << morceaux[0]);
      const TDecodageAac r = DecoderAac(adts, morceaux);
      EXPECT_FALSE(r.Refus);
      EXPECT_EQ(r.Erreurs, 0);
      ASSERT_EQ(r.Formats.size(), 1u);
      EXPECT_EQ(r.Formats[0].Frequence, c.frequenceDecodee);
      EXPECT_GE(r.Formats[0].Canaux, c.canaux);
      // Three seconds, and the encoder's priming frame.
      EXPECT_NEAR(double(r.Sortie.size() / 2), 3.0 * 44100, 0.05 * 44100);
      ASSERT_GT(r.Sortie.size(), 2 * 44100u + 4096);
      const float* milieu = r.Sortie.data() + 2 * 44100;
      EXPECT_NEAR(FrequenceDominante(milieu), 1000.0, 44100.0 / 2048);
      float crete = 0;
      for (std::size_t i = 0; i < 4096; ++i) crete = std::max(crete, std::fabs(milieu[i]));
      EXPECT_NEAR(crete, 0.5f, 0.05f);
    }
  }
}

// A stream whose rate and channels change (a server switching sources)
// goes on at the new format, at the new pitch, without an error.
TEST(DecodeurAac, SuitUnChangementDeFormatEnCoursDeFlux) {
  const std::string premier = AdtsSinus(1000, 48000, 1, 2);
  const std::string second = AdtsSinus(500, 32000, 2, 2);
  ASSERT_FALSE(premier.empty());
  ASSERT_FALSE(second.empty());
  const TDecodageAac r = DecoderAac(premier + second, {1500});
  EXPECT_FALSE(r.Refus);
  EXPECT_EQ(r.Erreurs, 0);
  ASSERT_EQ(r.Formats.size(), 2u);
  EXPECT_EQ(r.Formats[0].Frequence, 48000);
  EXPECT_EQ(r.Formats[1].Frequence, 32000);
  EXPECT_EQ(r.Formats[1].Canaux, 2);
  EXPECT_NEAR(double(r.Sortie.size() / 2), 4.0 * 44100, 0.1 * 44100);
  ASSERT_GT(r.Sortie.size(), 2 * (3 * 44100u + 4096));
  EXPECT_NEAR(FrequenceDominante(r.Sortie.data() + 2 * 44100), 1000.0, 44100.0 / 2048);
  EXPECT_NEAR(FrequenceDominante(r.Sortie.data() + 2 * 3 * 44100), 500.0, 44100.0 / 2048);
}

// Each ADTS frame of `adts` (whole frames from the start), through `changer`.
template <typename F>
std::string ChaqueTrame(const std::string& adts, F changer) {
  std::string r;
  std::size_t i = 0;
  TEnTeteAdts entete;
  while (i + kOctetsEnTeteAdts <= adts.size() &&
         LireEnTeteAdts(reinterpret_cast<const std::uint8_t*>(adts.data()) + i, entete)) {
    std::string trame = adts.substr(i, entete.Longueur);
    changer(trame);
    r += trame;
    i += entete.Longueur;
  }
  return r;
}

// Hostile and damaged input gives a quiet outcome: never a crash or a hang,
// no frames from nothing, a refusal when no frame comes within the bound,
// and the sound back after damage.
TEST(DecodeurAac, LesEntreesHostilesFinissentCalmement) {
  const std::string adts = AdtsSinus(1000, 44100, 2, 3);
  ASSERT_FALSE(adts.empty());
  const std::string mp3 = Mp3Sinus(1000, 0.5, 3, QDir::tempPath().toStdString());
  ASSERT_FALSE(mp3.empty());
  std::mt19937 hasard(11);
  auto bruit = [&](std::size_t n) {
    std::string b(n, '\0');
    for (char& o : b) o = char(hasard());
    return b;
  };
  // Beyond the bound of bytes searched for a frame.
  auto au_dela = [](const std::string& motif) {
    std::string r;
    while (r.size() <= 2 * TDecodeurAac::kOctetsSansTrame) r += motif;
    return r;
  };
  const std::string tronquees = au_dela(ChaqueTrame(adts, [](std::string& t) { t.resize(t.size() / 2); }));
  constexpr int kOui = 1, kNon = 0, kPeuImporte = -1;
  struct Cas {
    const char* nom;
    std::string octets;
    int refus;           // refused in the end
    int erreurs;         // kOui: at least one Erreur
    double secondesMin;  // of sound at least
    double secondesMax;  // and at most
  };
  const std::vector<Cas> cas = {
      {"bruit", bruit(3 * TDecodeurAac::kOctetsSansTrame), kOui, kPeuImporte, 0, 0},
      {"zeros", au_dela(std::string(4096, '\0')), kOui, kNon, 0, 0},
      {"octets 0xFF", au_dela(std::string(4096, '\xFF')), kOui, kNon, 0, 0},
      // A header that claims the largest frame, before a little noise.
      {"trames geantes", au_dela(std::string("\xFF\xF1\x50\x83\xFF\xFF\xFC", 7) + bruit(300)), kOui, kNon, 0, 0},
      {"du MP3", au_dela(mp3), kOui, kNon, 0, 0},
      // The rate index changes at every frame: no two headers agree.
      {"frequence changeante",
       au_dela(ChaqueTrame(adts, [n = 0](std::string& t) mutable { t[2] = char((t[2] & 0xC3) | ((n++ % 12) << 2)); })),
       kOui, kNon, 0, 0},
      // Channels given by a program config element: not taken.
      {"configuration par PCE",
       au_dela(ChaqueTrame(adts,
                           [](std::string& t) {
                             t[2] = char(t[2] & 0xFE);
                             t[3] = char(t[3] & 0x3F);
                           })),
       kOui, kNon, 0, 0},
      // Each frame loses its second half: a header's length mostly points
      // into another frame's middle, and sometimes, frames being alike,
      // onto a header.
      {"trames tronquees", tronquees, kPeuImporte, kPeuImporte, 0,
       double(tronquees.size()) / double(adts.size()) * 2 * 3.1},
      // Headers kept, every payload noise: frames are skipped or give noise,
      // never more than the file.
      {"charges de bruit",
       ChaqueTrame(adts,
                   [&](std::string& t) {
                     const std::string b = bruit(t.size() - kOctetsEnTeteAdts);
                     t.replace(kOctetsEnTeteAdts, std::string::npos, b);
                   }),
       kNon, kPeuImporte, 0, 3.1},
      // Noise in the middle of the stream: the sound comes back after it.
      {"coupure de bruit", adts.substr(0, adts.size() / 2) + bruit(20000) + adts.substr(adts.size() / 2), kNon, kOui,
       2.5, 3.1},
      // Cut short in the middle of a frame.
      {"fin tronquee", adts.substr(0, adts.size() - 100), kNon, kNon, 2.5, 3.1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const TDecodageAac r = DecoderAac(c.octets, {4096, 17});
    if (c.refus != kPeuImporte) {
      EXPECT_EQ(r.Refus, c.refus == kOui);
    }
    if (c.erreurs != kPeuImporte) {
      EXPECT_EQ(r.Erreurs > 0, c.erreurs == kOui) << r.Erreurs;
    }
    const double secondes = double(r.Sortie.size() / 2) / 44100;
    EXPECT_GE(secondes, c.secondesMin);
    EXPECT_LE(secondes, c.secondesMax);
    if (c.secondesMin > 0) {
      EXPECT_NEAR(FrequenceDominante(r.Sortie.data() + r.Sortie.size() - 2 * 8192), 1000.0, 44100.0 / 2048);
    }
  }
}

// A WAV header: `code` 1 integers, 3 floats, 0xFFFE extensible (with that
// sub-format), `bloc` the declared bytes per frame.
std::string EnTeteWav(std::uint16_t code, std::uint16_t canaux, std::uint32_t frequence, std::uint16_t bits,
                      std::uint16_t bloc, std::uint32_t octetsDonnees, std::uint16_t sousFormat = 0) {
  std::string w = "RIFF";
  auto mot32 = [&w](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(char(v >> (8 * i)));
  };
  auto mot16 = [&w](std::uint16_t v) {
    w.push_back(char(v));
    w.push_back(char(v >> 8));
  };
  mot32(0);
  w += "WAVELIST";
  mot32(3);
  w += "abc";
  w.push_back('\0');  // an odd chunk, padded
  w += "fmt ";
  mot32(code == 0xFFFE ? 40 : 16);
  mot16(code);
  mot16(canaux);
  mot32(frequence);
  mot32(frequence * bloc);
  mot16(bloc);
  mot16(bits);
  if (code == 0xFFFE) {
    mot16(22);
    mot16(bits);
    mot32(3);
    mot16(sousFormat);
    w.append(14, '\0');
  }
  w += "data";
  mot32(octetsDonnees);
  return w;
}

TEST(DecodeurWav, LitChaqueCodageEtRefuseLesEnTetesIncoherents) {
  struct Cas {
    const char* nom;
    std::uint16_t code, canaux, bits, bloc, sousFormat;
    std::string echantillons;  // -0.5 then 0.25, once per channel
    bool lisible;
  };
  const std::vector<Cas> cas = {
      {"u8", 1, 1, 8, 1, 0, std::string("\x40\xA0", 2), true},
      {"s16", 1, 2, 16, 4, 0, std::string("\x00\xC0\x00\xC0\x00\x20\x00\x20", 8), true},
      {"s24", 1, 1, 24, 3, 0, std::string("\x00\x00\xC0\x00\x00\x20", 6), true},
      {"s32", 1, 1, 32, 4, 0, std::string("\x00\x00\x00\xC0\x00\x00\x00\x20", 8), true},
      {"f32", 3, 1, 32, 4, 0, std::string("\x00\x00\x00\xBF\x00\x00\x80\x3E", 8), true},
      {"f64", 3, 1, 64, 8, 0, std::string("\0\0\0\0\0\0\xE0\xBF\0\0\0\0\0\0\xD0\x3F", 16), true},
      {"extensible s16", 0xFFFE, 1, 16, 2, 1, std::string("\x00\xC0\x00\x20", 4), true},
      {"bloc faux", 1, 2, 16, 2, 0, std::string(8, '\0'), false},
      {"aucun canal", 1, 0, 16, 0, 0, std::string(8, '\0'), false},
      {"12 bits", 1, 1, 12, 2, 0, std::string(8, '\0'), false},
      {"ADPCM", 2, 1, 4, 1, 0, std::string(8, '\0'), false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string wav =
        EnTeteWav(c.code, c.canaux, 22050, c.bits, c.bloc, std::uint32_t(c.echantillons.size()), c.sousFormat) +
        c.echantillons;
    TDecodeurWav decodeur(false);
    std::vector<float> trames;
    TFormatDecode format;
    TResultatDecodage r = TResultatDecodage::Besoin;
    for (std::size_t i = 0; i < wav.size() && r != TResultatDecodage::Refus; ++i) {  // a byte at a time
      decodeur.Nourrir(reinterpret_cast<const std::uint8_t*>(&wav[i]), 1);
      do r = decodeur.Decoder(trames, format);
      while (r == TResultatDecodage::Trames);
    }
    if (!c.lisible) {
      EXPECT_EQ(r, TResultatDecodage::Refus);
      continue;
    }
    EXPECT_EQ(r, TResultatDecodage::Besoin);
    EXPECT_EQ(format.Frequence, 22050);
    EXPECT_EQ(format.Canaux, c.canaux);
    EXPECT_EQ(decodeur.Longueur(), 2);
    ASSERT_EQ(trames.size(), 2u * c.canaux);
    for (std::size_t i = 0; i < trames.size(); ++i)
      EXPECT_NEAR(trames[i], i < c.canaux ? -0.5f : 0.25f, 1.0f / 128) << i;
  }
  // Data before any format, and a header that never ends, are refused.
  for (const std::string& entete :
       {std::string("RIFF\0\0\0\0WAVEdata\x04\0\0\0", 20), std::string("RIFF\0\0\0\0WAVEjunk\0\0\x20\0", 20)}) {
    TDecodeurWav decodeur(false);
    decodeur.Nourrir(reinterpret_cast<const std::uint8_t*>(entete.data()), entete.size());
    std::vector<float> trames;
    TFormatDecode format;
    EXPECT_EQ(decodeur.Decoder(trames, format), TResultatDecodage::Refus);
  }
}

TEST(SourceHttp, DonneLesEnTetesLesPlagesEtLesErreursDuServeur) {
  ServeurEssai serveur;
  const std::string fichier = Mp3Sinus(1000, 0.5, 2, QDir::tempPath().toStdString());
  ASSERT_FALSE(fichier.empty());
  ServeurEssai::Route plages;
  plages.corps = fichier;
  plages.plages = true;
  serveur.ajouter("/plages.mp3", plages);
  ServeurEssai::Route direct;
  direct.genre = ServeurEssai::Genre::Direct;
  direct.corps = fichier;
  direct.nomIcy = "Radio Essai";
  direct.metaint = 4000;
  direct.rafale = 20000;
  serveur.ajouter("/direct", direct);
  serveur.definirTitre("/direct", "Artiste - Titre");
  ServeurEssai::Route muet;
  muet.genre = ServeurEssai::Genre::Muet;
  serveur.ajouter("/muet", muet);

  TSourceHttp source;
  std::string corps;
  TReponseHttp reponse;
  std::chrono::steady_clock::time_point limite = std::chrono::steady_clock::time_point::max();
  std::size_t assez = SIZE_MAX;
  TSourceHttp::TRappels rappels;
  rappels.Reponse = [&](const TReponseHttp& r) {
    reponse = r;
    return true;
  };
  rappels.Corps = [&](std::string_view bloc) {
    corps.append(bloc);
    return corps.size() < assez;
  };
  rappels.Arreter = [&] { return std::chrono::steady_clock::now() > limite; };

  // A range from the middle of a file.
  EXPECT_EQ(source.Lire(serveur.adresse("/plages.mp3"), 1000, 2000, rappels), TFinHttp::Complete);
  EXPECT_EQ(reponse.Statut, 206);
  EXPECT_TRUE(reponse.Plages);
  EXPECT_EQ(reponse.Debut, 1000);
  EXPECT_EQ(reponse.Taille, std::int64_t(fichier.size()));
  EXPECT_EQ(corps, fichier.substr(1000));

  // A live stream: its icy headers as "name: value" lines, its metadata interval.
  corps.clear();
  assez = 30000;
  EXPECT_EQ(source.Lire(serveur.adresse("/direct"), 0, 2000, rappels), TFinHttp::Arretee);
  EXPECT_EQ(reponse.Statut, 200);
  EXPECT_EQ(reponse.IntervalleMeta, 4000u);
  EXPECT_NE(reponse.EnTetesIcy.find("icy-name: Radio Essai\r\n"), std::string::npos) << reponse.EnTetesIcy;
  EXPECT_EQ(reponse.Taille, -1);
  TDecoupeurIcy decoupeur(reponse.IntervalleMeta);
  std::string audio, titre;
  decoupeur.Decouper(corps, audio, [&](std::string_view m) {
    titre = PaquetMetaIcy(m);
    return true;
  });
  EXPECT_EQ(titre, "StreamTitle='Artiste - Titre';");

  // A missing page, nothing listening, a server that never answers (stopped by the caller).
  assez = SIZE_MAX;
  EXPECT_EQ(source.Lire(serveur.adresse("/absent"), 0, 2000, rappels), TFinHttp::Statut);
  EXPECT_EQ(source.Reponse().Statut, 404);
  EXPECT_EQ(source.Lire("http://127.0.0.1:1/", 0, 2000, rappels), TFinHttp::Connexion);
  EXPECT_EQ(source.Lire("file:///etc/passwd", 0, 2000, rappels), TFinHttp::Connexion);
  limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_EQ(source.Lire(serveur.adresse("/muet"), 0, 2000, rappels), TFinHttp::Arretee);
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(3));
}

}  // namespace
