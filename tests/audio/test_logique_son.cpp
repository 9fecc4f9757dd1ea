// The live stream player's pure logic: volume curve, title and name parsing,
// address order, and the spectrum transform.
#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CadenceTitres.h"
#include "Spectre.h"
#include "UniteSon.h"

namespace {

TEST(CourbeVolume, DonneLesExemplesEtJamaisZeroPourUnVolumeNonNul) {
  const std::vector<std::pair<float, int>> cas = {{0, 0},   {1, 1},     {10, 3},    {25, 10}, {50, 30},
                                                  {75, 60}, {100, 100}, {0.01f, 1}, {2, 1},   {99, 98}};
  for (const auto& [v, attendu] : cas) EXPECT_EQ(CourbeVolume(v), attendu) << "V=" << v;
}

TEST(CourbeVolume, CroitSurToutLIntervalle) {
  int precedent = 0;
  for (int v = 0; v <= 100; ++v) {
    const int c = CourbeVolume(float(v));
    EXPECT_GE(c, precedent) << v;
    EXPECT_LE(c, 100);
    precedent = c;
  }
}

struct CasTitre {
  std::string tags;
  QString titreAvant, artisteAvant;
  QString titre, artiste;
};

TEST(LireTitre, SuitLaTableDesCas) {
  const QString T0 = QStringLiteral("ancien titre");
  const QString A0 = QStringLiteral("ancien artiste");
  const std::vector<CasTitre> cas = {
      {"StreamTitle='Artist - Song - Live';", T0, A0, "Song - Live", "Artist"},
      {"StreamTitle='';", T0, A0, "", ""},
      {"StreamTitle='Rock & Roll';", T0, A0, "Rock && Roll", ""},
      {"StreamTitle=' - ';", T0, A0, "", ""},
      {"StreamTitle='A - B';", T0, A0, "B", "A"},
      {"StreamTitle='x - -';", T0, A0, "", "x"},
      {"StreamTitle='  Artiste  -  Titre  ';StreamUrl='http://x';", T0, A0, "Titre", "Artiste"},
      {"streamtitle='minuscules - ok';", T0, A0, "ok", "minuscules"},
      {"StreamTitle='it's - fine';", T0, A0, "fine", "it's"},  // only "';" closes the title
      {"StreamTitle='Tom & Jerry - A & B';", T0, A0, "A && B", "Tom && Jerry"},
      {"StreamTitle='1 - 2';", T0, A0, "2", "1"},
      // a packet cut before its "';"
      {"StreamTitle='Coupe - Net", T0, A0, "Net", "Coupe"},
      // neither word: unchanged
      {"nothing here", T0, A0, T0, A0},
      {"", T0, A0, T0, A0},
      // fields kept as they are keep their doubled "&" as it is
      {"nothing here", "Rock && Roll", "Tom && Jerry", "Rock && Roll", "Tom && Jerry"},
      {"TITLE=", "Rock && Roll", "Tom && Jerry", "Rock && Roll", "Tom && Jerry"},
      {"StreamTitle='", "Rock && Roll", "Tom && Jerry", "", ""},
      // TITLE= keeps fields that the text does not set
      {"TITLE=Chanson", T0, A0, "Chanson", ""},
      {"artist=X TITLE=Y - Z", T0, A0, "Z", "Y"},
      // UTF-8 and Windows-1252 titles
      {"StreamTitle='Caf\xc3\xa9 - Ol\xc3\xa9';", T0, A0, QStringLiteral("Olé"), QStringLiteral("Café")},
      {"StreamTitle='Caf\xe9 - Ol\xe9';", T0, A0, QStringLiteral("Olé"), QStringLiteral("Café")},
      {"StreamTitle='\x93"
       "Guillemets\x94 - \x80uro';",
       T0, A0, QStringLiteral("€uro"), QStringLiteral("“Guillemets”")},
  };
  for (const auto& c : cas) {
    QString titre = c.titreAvant;
    QString artiste = c.artisteAvant;
    LireTitre(c.tags.c_str(), titre, artiste);
    EXPECT_EQ(titre, c.titre) << c.tags;
    EXPECT_EQ(artiste, c.artiste) << c.tags;
  }
}

TEST(LireTitre, UnTexteNulNeChangeRien) {
  QString titre = "t", artiste = "a";
  LireTitre(nullptr, titre, artiste);
  EXPECT_EQ(titre, "t");
  EXPECT_EQ(artiste, "a");
}

TEST(LireTitre, ResisteAuxEntreesHostilesEtEnormes) {
  QString titre, artiste;
  std::string enorme = "StreamTitle='" + std::string(1 << 20, 'a') + " - " + std::string(1 << 20, 'b') + "';";
  LireTitre(enorme.c_str(), titre, artiste);
  EXPECT_EQ(artiste.size(), 1 << 20);
  EXPECT_EQ(titre.size(), 1 << 20);
  // Invalid UTF-8 and control bytes: read as Windows-1252, never dropped silently.
  std::string binaire = "StreamTitle='\xff\xfe\x01\x02 - \xc3\xa9x';";
  LireTitre(binaire.c_str(), titre, artiste);
  EXPECT_EQ(artiste, QStringLiteral("ÿþ"));  // control characters trimmed at the ends
  EXPECT_EQ(titre, QStringLiteral("Ã©x"));
  for (const char* t : {"StreamTitle", "StreamTitle=", "StreamTitle='", "'", "';", "TITLE=", " - "}) {
    titre = "x";
    artiste = "y";
    LireTitre(t, titre, artiste);  // no crash; the fields stay bounded
    EXPECT_LE(titre.size(), 3) << t;
  }
}

// "line\0line\0\0"
std::string liste(std::initializer_list<std::string> lignes) {
  std::string r;
  for (const auto& l : lignes) {
    r += l;
    r.push_back('\0');
  }
  r.push_back('\0');
  return r;
}

TEST(NomStationValide, SuitLaTableDesCas) {
  struct Cas {
    std::string tags;
    bool valide;
  };
  const std::vector<Cas> cas = {
      {liste({"icy-name: Radio Ampliphonie 2"}), true},
      {liste({"icy-name:Other Radio"}), false},
      {liste({"icy-genre:Pop", "icy-br:128"}), true},
      {liste({"ICY-NAME:  a m p l i p h o n i e"}), true},  // spaces removed before the search
      {liste({"Icy-Name:AMPLIPHONIE"}), true},
      {liste({"icy-name:"}), false},
      {liste({"icy-name:Ampli phonie", "icy-name:Autre"}), false},
      {liste({"icy-name:Autre", "icy-name:Ampliphonie"}), false},  // the walk stops at the first refusal
      {liste({"x-icy-name:Autre"}), true},
      {liste({" icy-name:Autre"}), true},  // the name must start the line
      {liste({}), true},
  };
  for (const auto& c : cas) EXPECT_EQ(NomStationValide(c.tags.c_str()), c.valide) << c.tags;
  EXPECT_TRUE(NomStationValide(nullptr));
  // Huge and binary header lines.
  const std::string enorme = liste({"icy-name:" + std::string(1 << 20, 'x') + "ampliphonie"});
  EXPECT_TRUE(NomStationValide(enorme.c_str()));
  const std::string binaire = liste({"icy-name:\xff\xfe\x80\x01", "icy-genre:\xc3"});
  EXPECT_FALSE(NomStationValide(binaire.c_str()));
  const std::string accents = liste({"icy-name:Radio Amp\xe9liphonie"});  // not the station's word
  EXPECT_FALSE(NomStationValide(accents.c_str()));
}

TEST(MelangerAdresses, ToutesLesPermutationsApparaissent) {
  QSet<QString> ordres;
  for (int essai = 0; essai < 600; ++essai) {
    TListeIP liste;
    AjouterAdresse(liste, "ip", false);
    AjouterAdresse(liste, "annuaire", true);
    AjouterAdresse(liste, "secours", true);
    MelangerAdresses(liste);
    ASSERT_EQ(liste.size(), 3);
    QStringList noms;
    for (const TIP& t : liste) {
      noms << t.Adresse;
      EXPECT_EQ(t.VerifierNom, t.Adresse != "ip");  // each entry keeps its flag
    }
    ordres.insert(noms.join(','));
  }
  EXPECT_EQ(ordres.size(), 6);  // 3! orders, each with probability 1/6 per draw
}

TEST(MelangerAdresses, LaisseUneListeVideOuUniqueTelleQuelle) {
  TListeIP vide;
  MelangerAdresses(vide);
  EXPECT_TRUE(vide.isEmpty());
  TListeIP une;
  AjouterAdresse(une, "a", true);
  MelangerAdresses(une);
  ASSERT_EQ(une.size(), 1);
  EXPECT_EQ(une[0].Adresse, "a");
}

TEST(AdresseReglageIP, AjouteOuGardeLeSchema) {
  const std::vector<std::pair<QString, QString>> cas = {
      {"", ""},
      {"radio.example:8000/live", "http://radio.example:8000/live"},
      {"HTTP://Radio.Example/Live", "http://radio.example/live"},
      {"http://a/b", "http://a/b"},
      {"https://secure.example/live", "https://secure.example/live"},
      {"HTTPS://Secure.Example/", "https://secure.example/"},
      {"ftp://x", "http://ftp://x"},
  };
  for (const auto& [valeur, attendu] : cas) EXPECT_EQ(AdresseReglageIP(valeur), attendu) << valeur.toStdString();
}

TEST(TransformeeSpectre, UnSinusPleineEchelleSurUnCentreDeBinLitUnDemi) {
  TTransformeeSpectre fft;
  std::vector<float> signal(TTransformeeSpectre::kTaille);
  std::vector<float> sortie(TTransformeeSpectre::kTaille / 2);
  for (int bin : {2, 37, 100, 511}) {
    for (std::size_t i = 0; i < signal.size(); ++i)
      signal[i] = float(std::sin(2 * M_PI * bin * double(i) / double(signal.size())));
    fft.Calculer(signal.data(), sortie.data());
    EXPECT_NEAR(sortie[std::size_t(bin)], 0.5f, 1e-3) << bin;
    for (std::size_t k = 0; k < sortie.size(); ++k) {
      if (std::abs(int(k) - bin) > 1) {
        EXPECT_LT(sortie[k], 1e-3) << bin << " " << k;
      }
    }
  }
  std::fill(signal.begin(), signal.end(), 0.0f);
  fft.Calculer(signal.data(), sortie.data());
  for (float m : sortie) EXPECT_EQ(m, 0.0f);
}

// Off-bin tones, a chord and noise: every magnitude is that of the windowed
// discrete Fourier transform computed term by term in double precision.
TEST(TransformeeSpectre, DonneLesNiveauxDeLaTransformeeDeFourierDirecte) {
  constexpr std::size_t n = TTransformeeSpectre::kTaille;
  TTransformeeSpectre fft;
  std::vector<float> signal(n);
  std::vector<float> sortie(n / 2);
  std::uint32_t graine = 12345;
  const std::vector<std::function<double(std::size_t)>> signaux = {
      [](std::size_t i) { return 0.8 * std::sin(2 * M_PI * 46.4 * double(i) / double(n)); },
      [](std::size_t i) {
        return 0.3 * std::sin(2 * M_PI * 10.25 * double(i) / double(n)) +
               0.2 * std::cos(2 * M_PI * 300.7 * double(i) / double(n)) + 0.1;
      },
      [&graine](std::size_t) {
        graine = graine * 1664525u + 1013904223u;
        return double(graine >> 8) / double(1u << 24) - 0.5;
      },
  };
  for (std::size_t s = 0; s < signaux.size(); ++s) {
    for (std::size_t i = 0; i < n; ++i) signal[i] = float(signaux[s](i));
    fft.Calculer(signal.data(), sortie.data());
    for (std::size_t k = 0; k < n / 2; k += 7) {
      double re = 0, im = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const double x = double(signal[i]) * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n)));
        re += x * std::cos(2 * M_PI * double(k * i % n) / double(n));
        im -= x * std::sin(2 * M_PI * double(k * i % n) / double(n));
      }
      const double attendu = std::sqrt(re * re + im * im) * 2.0 / double(n);
      EXPECT_NEAR(sortie[k], attendu, 1e-4 + 1e-3 * attendu) << s << " " << k;
    }
  }
}

// The pace of title announcements: (arrival time, expected wait) in order,
// each title announced when its wait is over.
TEST(CadenceTitres, LePremierTitreAussitotUneRafaleAuBoutDeLIntervalle) {
  constexpr std::int64_t I = TCadenceTitres::kIntervalleMs;
  struct Cas {
    std::int64_t arrivee;
    std::int64_t attente;
  };
  const std::vector<Cas> cas = {
      {1000, 0},                  // the first title: at once
      {1000 + 1, I - 1},          // a burst right after: at the end of the interval
      {1000 + I + 200, I - 200},  // the next one within the interval of that announcement: waits
      {3000, 0},                  // a change after a quiet moment: at once
      {3000 + I, 0},              // exactly one interval later: at once
      {5000, 0},
      {5000 + I - 1, 1},
  };
  TCadenceTitres cadence;
  for (const Cas& c : cas) {
    const std::int64_t attente = cadence.Delai(c.arrivee);
    EXPECT_EQ(attente, c.attente) << c.arrivee;
    cadence.Annonce(c.arrivee + attente);
  }
  // Titles that keep coming are announced once per interval, no faster.
  TCadenceTitres rafale;
  int annonces = 0;
  std::int64_t prochaine = -1;
  for (std::int64_t t = 0; t < 10 * I; ++t) {  // a title every millisecond
    if (prochaine < 0) prochaine = t + rafale.Delai(t);
    if (t == prochaine) {
      rafale.Annonce(t);
      ++annonces;
      prochaine = -1;
    }
  }
  EXPECT_EQ(annonces, 10);
}

}  // namespace
