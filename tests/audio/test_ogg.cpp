// The Ogg decoder on its own: Vorbis and Opus files made by the ffmpeg
// command, chained and grouped streams, the titles of their comments, and
// hostile pages built from real packets with libogg.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>
#include <ogg/ogg.h>

#include "DecodageEssai.h"
#include "DecodeurOgg.h"
#include "FormatFlux.h"
#include "Reechantillonneur.h"
#include "TitreOgg.h"
#include "UniteSon.h"

namespace {

// What a decoder gave for a stream fed in pieces, as the engine feeds it.
struct TLecture {
  std::vector<float> Stereo;                                 // at 44.1 kHz
  std::int64_t Trames = 0;                                   // at the decoder's own rates
  std::vector<std::pair<std::int64_t, std::string>> Titres;  // at which of its frames each came
  std::vector<TFormatDecode> Formats;                        // each change
  int Erreurs = 0;
  bool Refus = false;
  std::int64_t CroissanceMemoire = 0;  // bytes the decoder held at the end
};

TLecture Lire(const std::string& ogg, std::size_t morceau = 16 * 1024) {
  TLecture l;
  TReechantillonneur conversion;
  std::vector<float> trames;
  const auto avant = std::int64_t(mallinfo2().uordblks);
  {
    TDecodeurOgg decodeur;
    for (std::size_t i = 0; i < ogg.size() && !l.Refus; i += morceau) {
      decodeur.Nourrir(reinterpret_cast<const std::uint8_t*>(ogg.data()) + i, std::min(morceau, ogg.size() - i));
      for (;;) {
        trames.clear();
        TFormatDecode format;
        const TResultatDecodage r = decodeur.Decoder(trames, format);
        if (std::string titre; decodeur.PrendreTitre(titre)) l.Titres.emplace_back(l.Trames, titre);
        if (r == TResultatDecodage::Besoin) break;
        if (r == TResultatDecodage::Refus) {
          l.Refus = true;
          break;
        }
        if (r == TResultatDecodage::Erreur) {
          ++l.Erreurs;
          continue;
        }
        if (l.Formats.empty() || l.Formats.back().Frequence != format.Frequence ||
            l.Formats.back().Canaux != format.Canaux)
          l.Formats.push_back(format);
        const std::size_t n = trames.size() / std::size_t(format.Canaux);
        l.Trames += std::int64_t(n);
        conversion.Convertir(trames.data(), n, format.Frequence, format.Canaux, l.Stereo);
      }
    }
    l.CroissanceMemoire = std::int64_t(mallinfo2().uordblks) - avant -
                          std::int64_t((l.Stereo.capacity() + trames.capacity()) * sizeof(float));
  }
  conversion.Vider(l.Stereo);
  return l;
}

// The pitch at `seconde` of a 44.1 kHz stereo output.
double HauteurA(const TLecture& l, double seconde) {
  const auto debut = std::size_t(seconde * 44100) * 2;
  if (l.Stereo.size() < debut + 2 * 2048) return -1;
  return FrequenceDominante(l.Stereo.data() + debut);
}

// --- the title of the comments

// A comment header's body: the vendor, then these comments.
std::string Commentaires(const std::vector<std::string>& liste, std::string vendeur = "essai") {
  std::string corps;
  auto mot32 = [&corps](std::size_t v) {
    for (int i = 0; i < 4; ++i) corps.push_back(char(v >> (8 * i)));
  };
  mot32(vendeur.size());
  corps += vendeur;
  mot32(liste.size());
  for (const std::string& c : liste) {
    mot32(c.size());
    corps += c;
  }
  return corps;
}

TEST(TitreOgg, LesCommentairesDonnentLePaquetQueLeProgrammeLitCommeUnTitreIcy) {
  struct Cas {
    const char* nom;
    std::string corps;
    std::string paquet;
    QString artiste, titre;  // as the program reads the packet
  };
  const std::string accentCoupe = std::string(kTailleChampTitreMax - 1, 'a') + "\xC3\xA9";  // across the cap
  std::string nombreAbsurde = Commentaires({"TITLE=Un"});
  nombreAbsurde.replace(9, 4, "\xFF\xFF\xFF\xFF");
  const std::vector<Cas> cas = {
      {"les deux", Commentaires({"ENCODER=x", "TITLE=Titre", "ARTIST=Artiste"}), "StreamTitle='Artiste - Titre';",
       "Artiste", "Titre"},
      {"en minuscules", Commentaires({"artist=Groupe", "title=Chanson"}), "StreamTitle='Groupe - Chanson';", "Groupe",
       "Chanson"},
      {"le titre seul", Commentaires({"TITLE=Seul"}), "StreamTitle='Seul';", "", "Seul"},
      {"l'artiste seul", Commentaires({"ARTIST=Qui"}), "StreamTitle='Qui - ';", "Qui", ""},
      {"les premiers", Commentaires({"TITLE=Un", "TITLE=Deux", "ARTIST=A", "ARTIST=B"}), "StreamTitle='A - Un';", "A",
       "Un"},
      {"apostrophes", Commentaires({"ARTIST=Guns N' Roses", "TITLE=Don't Cry'"}),
       "StreamTitle='Guns N' Roses - Don't Cry'';", "Guns N' Roses", "Don't Cry'"},
      {"fin de paquet dans une valeur", Commentaires({"TITLE=a';b", "ARTIST=c';"}),
       "StreamTitle='c\xE2\x80\x99; - a\xE2\x80\x99;b';", "c\u2019;", "a\u2019;b"},
      {"caracteres de controle", Commentaires({std::string("TITLE=L\ni\0gne\x7F", 14)}), "StreamTitle='Ligne';", "",
       "Ligne"},
      {"trop long", Commentaires({"TITLE=" + accentCoupe}),
       "StreamTitle='" + std::string(kTailleChampTitreMax - 1, 'a') + "';", "",
       QString(int(kTailleChampTitreMax) - 1, 'a')},
      {"aucun", Commentaires({"ALBUM=Disque"}), "StreamTitle='';", "", ""},
      {"tronque", Commentaires({"TITLE=Avant", "ARTIST=Perdu"}).substr(0, 30), "StreamTitle='Avant';", "", "Avant"},
      {"nombre absurde", nombreAbsurde, "StreamTitle='Un';", "", "Un"},
      {"vendeur trop long", "\xFF\xFF\xFF\x7F" + Commentaires({"TITLE=Un"}), "StreamTitle='';", "", ""},
      {"vide", "", "StreamTitle='';", "", ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const TTitreOgg titre = TitreDesCommentaires(c.corps);
    const std::string paquet = PaquetTitreOgg(titre);
    EXPECT_EQ(paquet, c.paquet);
    QString t = QStringLiteral("ancien"), a = QStringLiteral("ancien");
    LireTitre(paquet.c_str(), t, a);
    EXPECT_EQ(a.toStdString(), c.artiste.toStdString());
    EXPECT_EQ(t.toStdString(), c.titre.toStdString());
  }
  // Values are capped on a character's edge, however long.
  std::string accents;
  for (int i = 0; i < 3000; ++i) accents += "\xC3\xA9";
  const TTitreOgg enorme =
      TitreDesCommentaires(Commentaires({"TITLE=" + std::string(5000, 'x'), "ARTIST=x" + accents}));
  EXPECT_EQ(enorme.Titre.size(), kTailleChampTitreMax);
  EXPECT_EQ(enorme.Artiste.size(), kTailleChampTitreMax - 1);
  EXPECT_FALSE(QString::fromUtf8(enorme.Artiste).contains(QChar::ReplacementCharacter));
}

// --- real files

TEST(DecodeurOgg, VorbisEtOpusDonnentLeSonEntierALaBonneHauteur) {
  struct Cas {
    const char* codec;
    int echantillonnage, canaux;
    int frequenceDecodee;
    double hauteur;
  };
  const std::vector<Cas> cas = {
      {"libvorbis", 44100, 2, 44100, 1000},
      {"libvorbis", 22050, 1, 22050, 440},
      {"libopus", 48000, 2, 48000, 1000},
      {"libopus", 16000, 1, 48000, 440},
      {"libopus", 48000, 6, 48000, 440},  // 5.1 in several streams (mapping
                                          // family 1)
      {"libvorbis", 48000, 6, 48000, 1000},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.codec << " " << c.echantillonnage << " " << c.canaux);
    const std::string ogg = OggSinus(c.codec, c.hauteur, c.echantillonnage, c.canaux, 1.5);
    ASSERT_FALSE(ogg.empty());
    EXPECT_EQ(FormatDesOctets(ogg.substr(0, 64)), TFormatFlux::Ogg);
    for (std::size_t morceau : {std::size_t(1), std::size_t(333), ogg.size()}) {
      const TLecture l = Lire(ogg, morceau);
      EXPECT_FALSE(l.Refus);
      EXPECT_EQ(l.Erreurs, 0);
      ASSERT_EQ(l.Formats.size(), 1u);
      EXPECT_EQ(l.Formats[0].Frequence, c.frequenceDecodee);
      EXPECT_EQ(l.Formats[0].Canaux, c.canaux);
      // Exactly the encoded length: the codec's start (Opus's pre-skip) and
      // the last block's padding are left out.
      EXPECT_EQ(l.Trames, std::int64_t(1.5 * c.frequenceDecodee));
      EXPECT_NEAR(HauteurA(l, 0.7), c.hauteur, 44100.0 / 2048);
      // The front pair carries the tone on both sides (with 6 channels, the
      // silent centre comes second in the stream).
      float cretes[2] = {0, 0};
      for (std::size_t i = 44100; i < 2 * 44100; ++i) cretes[i % 2] = std::max(cretes[i % 2], std::fabs(l.Stereo[i]));
      EXPECT_NEAR(cretes[0], 0.5f, 0.06f);
      EXPECT_NEAR(cretes[1], 0.5f, 0.06f);
      EXPECT_TRUE(l.Titres.empty());
    }
  }
}

// Each link of a chain plays whole, one after the other without a silent
// frame between them, and announces its title as it starts; the serial
// numbers may repeat and the codec and rate may change.
TEST(DecodeurOgg, UneChaineSeJoueSansTrouEtChaqueMaillonAnnonceSonTitre) {
  struct Maillon {
    const char* codec;
    int echantillonnage;
    double hauteur;
    QStringList commentaires;
    int serie;
  };
  struct Cas {
    const char* nom;
    std::vector<Maillon> maillons;
    std::vector<std::string> titres;
  };
  const QStringList premier = {QStringLiteral("artist=Premier Artiste"), QStringLiteral("title=Premier Titre")};
  const QStringList second = {QStringLiteral("artist=Second Artiste"), QStringLiteral("title=Second Titre")};
  const std::vector<Cas> cas = {
      {"vorbis",
       {{"libvorbis", 44100, 440, premier, 1}, {"libvorbis", 44100, 1000, second, 2}},
       {"StreamTitle='Premier Artiste - Premier Titre';", "StreamTitle='Second Artiste - Second Titre';"}},
      {"opus puis vorbis, meme serie",
       {{"libopus", 48000, 440, premier, 5}, {"libvorbis", 44100, 1000, second, 5}},
       {"StreamTitle='Premier Artiste - Premier Titre';", "StreamTitle='Second Artiste - Second Titre';"}},
      {"un maillon sans titre efface le precedent",
       {{"libvorbis", 44100, 440, premier, 1}, {"libopus", 48000, 1000, {}, 2}, {"libvorbis", 44100, 440, {}, 3}},
       {"StreamTitle='Premier Artiste - Premier Titre';", "StreamTitle='';", "StreamTitle='';"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::string chaine;
    std::vector<std::int64_t> longueurs;
    for (const Maillon& m : c.maillons) {
      const std::string ogg = OggSinus(m.codec, m.hauteur, m.echantillonnage, 2, 1.0, m.commentaires, m.serie);
      ASSERT_FALSE(ogg.empty());
      chaine += ogg;
      longueurs.push_back(QString(m.codec) == QStringLiteral("libopus") ? 48000 : m.echantillonnage);
    }
    const TLecture l = Lire(chaine, 4000);
    EXPECT_FALSE(l.Refus);
    EXPECT_EQ(l.Erreurs, 0);
    std::int64_t total = 0;
    for (std::int64_t n : longueurs) total += n;
    EXPECT_EQ(l.Trames, total);
    // Titles come as their link starts: after the frames of the links before.
    ASSERT_EQ(l.Titres.size(), c.titres.size());
    std::int64_t avant = 0;
    for (std::size_t i = 0; i < c.titres.size(); ++i) {
      EXPECT_EQ(l.Titres[i].second, c.titres[i]);
      EXPECT_EQ(l.Titres[i].first, avant);
      avant += longueurs[i];
    }
    for (std::size_t i = 0; i < c.maillons.size(); ++i)
      EXPECT_NEAR(HauteurA(l, double(i) + 0.5), c.maillons[i].hauteur, 44100.0 / 2048) << i;
    // Not one frame of silence from the first frame to the last but a few
    // (the sine's own zeros last a fraction of a frame under 0.01).
    EXPECT_LE(PlusLongSilence(l.Stereo, 10, l.Stereo.size() / 2 - 10, 0.01f), 2u);
    EXPECT_NEAR(double(l.Stereo.size() / 2), 44100.0 * double(c.maillons.size()), 64);
  }
}

// Of grouped streams the first audio stream plays, alone; a stream of a
// codec the engine does not take is passed over.
TEST(DecodeurOgg, DeFluxGroupesLePremierFluxAudioSeulJoue) {
  struct Cas {
    const char* nom;
    QStringList codecs;
    double hauteur;
  };
  const std::vector<Cas> cas = {
      {"deux vorbis", {QStringLiteral("libvorbis"), QStringLiteral("libvorbis")}, 440},
      {"flac puis opus", {QStringLiteral("flac"), QStringLiteral("libopus")}, 1000},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const QStringList options = {QStringLiteral("-filter_complex"),
                                 QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):s=48000:d=1:n=64[a];"
                                                "aevalsrc=0.5*sin(2*PI*1000*t):s=48000:d=1:n=64[b]"),
                                 QStringLiteral("-map"),
                                 QStringLiteral("[a]"),
                                 QStringLiteral("-map"),
                                 QStringLiteral("[b]"),
                                 QStringLiteral("-c:a:0"),
                                 c.codecs[0],
                                 QStringLiteral("-c:a:1"),
                                 c.codecs[1],
                                 QStringLiteral("-f"),
                                 QStringLiteral("ogg")};
    const std::string ogg = Fabriquer(QStringLiteral("anullsrc=d=0.1"), options, QStringLiteral("groupe.ogg"));
    ASSERT_FALSE(ogg.empty());
    const TLecture l = Lire(ogg);
    EXPECT_FALSE(l.Refus);
    EXPECT_EQ(l.Trames, 48000);
    EXPECT_NEAR(HauteurA(l, 0.5), c.hauteur, 44100.0 / 2048);
  }
}

// --- hostile streams, built from real packets

struct TPaquet {
  std::string Octets;
  std::int64_t Granule = -1;
};

// The packets of an Ogg file's first logical stream, each with the granule
// position libogg gives it.
std::vector<TPaquet> Paquets(const std::string& ogg) {
  std::vector<TPaquet> paquets;
  ogg_sync_state sync;
  ogg_stream_state flux;
  ogg_sync_init(&sync);
  char* tampon = ogg_sync_buffer(&sync, long(ogg.size()));
  std::memcpy(tampon, ogg.data(), ogg.size());
  ogg_sync_wrote(&sync, long(ogg.size()));
  ogg_page page;
  bool ouvert = false;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!ouvert) {
      ogg_stream_init(&flux, ogg_page_serialno(&page));
      ouvert = true;
    }
    if (ogg_page_serialno(&page) != flux.serialno) continue;
    ogg_stream_pagein(&flux, &page);
    ogg_packet p;
    while (ogg_stream_packetout(&flux, &p) == 1)
      paquets.push_back({std::string(reinterpret_cast<char*>(p.packet), std::size_t(p.bytes)), p.granulepos});
  }
  if (ouvert) ogg_stream_clear(&flux);
  ogg_sync_clear(&sync);
  return paquets;
}

// Pages of one logical stream of these packets: the identification header
// alone on the first page, the other headers flushed after them, the audio
// as libogg cuts it, the last packet ending the stream. With `bosPartout`,
// every packet is on a beginning page of a stream of its own.
std::string Pages(const std::vector<TPaquet>& paquets, int serie, std::size_t entetes = 3, bool bosPartout = false) {
  std::string sortie;
  ogg_stream_state flux;
  ogg_stream_init(&flux, serie);
  ogg_page page;
  auto ecrire = [&sortie](const ogg_page& p) {
    sortie.append(reinterpret_cast<const char*>(p.header), std::size_t(p.header_len));
    sortie.append(reinterpret_cast<const char*>(p.body), std::size_t(p.body_len));
  };
  for (std::size_t i = 0; i < paquets.size(); ++i) {
    if (bosPartout) {
      ogg_stream_reset_serialno(&flux, serie + int(i));
    }
    ogg_packet p{};
    p.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(paquets[i].Octets.data()));
    p.bytes = long(paquets[i].Octets.size());
    p.b_o_s = i == 0 || bosPartout;
    p.e_o_s = i + 1 == paquets.size();
    p.granulepos = i < entetes ? 0 : paquets[i].Granule;
    p.packetno = ogg_int64_t(i);
    ogg_stream_packetin(&flux, &p);
    const bool seul = i == 0 || i + 1 == entetes || bosPartout;
    if (seul)
      while (ogg_stream_flush(&flux, &page)) ecrire(page);
    else
      while (ogg_stream_pageout(&flux, &page)) ecrire(page);
  }
  while (ogg_stream_flush(&flux, &page)) ecrire(page);
  ogg_stream_clear(&flux);
  return sortie;
}

// Each hostile stream is followed by a good link of a chain: whatever the
// first did, the decoder stays quiet and within its memory, and plays the
// second whole when it got that far (a stream that stays silent for
// megabytes is refused instead).
TEST(DecodeurOgg, LesFluxHostilesFinissentCalmementEtLaSuiteDeLaChaineJoue) {
  const std::string vorbis = OggSinus(QStringLiteral("libvorbis"), 440, 44100, 2, 1.0, {}, 11);
  const std::string opus = OggSinus(QStringLiteral("libopus"), 440, 48000, 2, 1.0, {}, 12);
  const std::string suite = OggSinus(QStringLiteral("libvorbis"), 1000, 44100, 2, 1.0, {}, 13);
  ASSERT_FALSE(vorbis.empty());
  ASSERT_FALSE(opus.empty());
  ASSERT_FALSE(suite.empty());
  const std::vector<TPaquet> v = Paquets(vorbis);
  const std::vector<TPaquet> o = Paquets(opus);
  ASSERT_GT(v.size(), 10u);
  ASSERT_GT(o.size(), 10u);
  const auto modifie = [](std::vector<TPaquet> paquets, std::size_t i, std::size_t octet, std::string valeur) {
    paquets[i].Octets.replace(octet, valeur.size(), valeur);
    return paquets;
  };
  const auto remplace = [](std::vector<TPaquet> paquets, std::size_t i, std::string octets) {
    paquets[i].Octets = std::move(octets);
    return paquets;
  };
  const auto insere = [](std::vector<TPaquet> paquets, std::size_t i, std::string octets) {
    paquets.insert(paquets.begin() + std::ptrdiff_t(i), TPaquet{std::move(octets), -1});
    return paquets;
  };
  std::mt19937 hasard(23);
  const auto bruit = [&hasard](std::size_t taille) {
    std::string s(taille, '\0');
    for (char& c : s) c = char(hasard());
    return s;
  };
  const std::string grandCommentaire =
      "\x03vorbis" + Commentaires({"TITLE=Grand", "COVERART=" + std::string(1024 * 1024, 'c')}) + "\x01";
  const std::string commentaireMoyen =
      "\x03vorbis" + Commentaires({"TITLE=Moyen", "COVERART=" + std::string(100 * 1024, 'c')}) + "\x01";

  enum class Fin { Suite, Refus };
  struct Cas {
    const char* nom;
    std::string debut;
    double secondesDuDebut;  // of sound the hostile part still gives, at least
    Fin fin;
    std::vector<std::string> titres;
  };
  const std::vector<Cas> cas = {
      {"octets au hasard", bruit(64 * 1024), 0, Fin::Suite, {}},
      {"octets au hasard sans fin", bruit(5 * 1024 * 1024), 0, Fin::Refus, {}},
      {"commentaires enormes", Pages(remplace(v, 1, grandCommentaire), 20), 0.99, Fin::Suite, {}},
      {"commentaires moyens",
       Pages(remplace(v, 1, commentaireMoyen), 20),
       0.99,
       Fin::Suite,
       {"StreamTitle='Moyen';", "StreamTitle='';"}},
      // Pages of 255 segments of 255 bytes that make one packet of megabytes.
      {"paquet de 3 Mio", Pages(insere(v, 10, bruit(3 * 1024 * 1024)), 20), 0.9, Fin::Suite, {}},
      {"paquet de 8 Mio", Pages(insere(v, 10, bruit(8 * 1024 * 1024)), 20), 0.0, Fin::Refus, {}},
      {"en-tete de reglage enorme", Pages(remplace(v, 2, v[2].Octets + bruit(400 * 1024)), 20), 0, Fin::Suite, {}},
      {"debut de flux a chaque page", Pages(v, 30, 3, true), 0, Fin::Suite, {}},
      {"vorbis a 255 canaux", Pages(modifie(v, 0, 11, "\xFF"), 20), 0, Fin::Suite, {}},
      {"vorbis a 1 Hz", Pages(modifie(v, 0, 12, std::string("\x01\0\0\0", 4)), 20), 0, Fin::Suite, {}},
      {"vorbis a 4 GHz", Pages(modifie(v, 0, 12, "\xFF\xFF\xFF\xFF"), 20), 0, Fin::Suite, {}},
      {"codebooks tronques",
       Pages(remplace(v, 2, v[2].Octets.substr(0, v[2].Octets.size() / 2)), 20),
       0,
       Fin::Suite,
       {}},
      {"opus a 255 canaux", Pages(modifie(o, 0, 9, "\xFF"), 20, 2), 0, Fin::Suite, {}},
      {"opus multiflux sans flux",
       Pages(modifie(o, 0, 18, std::string("\x01\x00\x00\x00\x01", 5)), 20, 2),
       0,
       Fin::Suite,
       {}},
      {"opus multiflux hors table",
       Pages(modifie(o, 0, 18, std::string("\x01\x01\x01\x00\x07", 5)), 20, 2),
       0,
       Fin::Suite,
       {}},
      {"opus famille 255", Pages(modifie(o, 0, 18, "\xFF"), 20, 2), 0, Fin::Suite, {}},
      {"opus version 16", Pages(modifie(o, 0, 8, "\x10"), 20, 2), 0, Fin::Suite, {}},
      {"opus sans commentaires", Pages(remplace(o, 1, o[2].Octets), 20, 2), 0, Fin::Suite, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const TLecture l = Lire(c.debut + suite);
    EXPECT_LT(l.CroissanceMemoire, 2 * 1024 * 1024);
    EXPECT_EQ(l.Titres.size(), c.titres.size());
    for (std::size_t i = 0; i < std::min(l.Titres.size(), c.titres.size()); ++i)
      EXPECT_EQ(l.Titres[i].second, c.titres[i]);
    if (c.fin == Fin::Refus) {
      EXPECT_TRUE(l.Refus);
      EXPECT_LT(double(l.Stereo.size() / 2), 44100.0 * (c.secondesDuDebut + 0.5));
      continue;
    }
    EXPECT_FALSE(l.Refus);
    // The good link, whole, at its pitch, after whatever the hostile part gave.
    EXPECT_GE(double(l.Stereo.size() / 2), 44100.0 * (1.0 + c.secondesDuDebut) - 64);
    EXPECT_LE(double(l.Stereo.size() / 2), 44100.0 * 2.0 + 64);
    EXPECT_NEAR(FrequenceDominante(l.Stereo.data() + l.Stereo.size() - 2 * 22050), 1000.0, 44100.0 / 2048);
  }
}

}  // namespace
