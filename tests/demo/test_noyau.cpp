// The station's pure pieces: Windows-1252 texts, MP3 frames, documents and
// the title schedule, faced with malformed and hostile input.
#include "Document.h"
#include "Mp3.h"
#include "Scenario.h"
#include "Texte1252.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using nlohmann::json;

TEST(Texte1252, ConvertsBothWaysAndReplacesWhatItCannotHold) {
  EXPECT_EQ(station::VersWindows1252("Été € … œ"), "\xC9t\xE9 \x80 \x85 \x9C");
  // Each byte of a malformed sequence gives its own question mark, whereas a well-formed character
  // with no Windows-1252 equivalent gives just one, however many bytes it takes.
  struct Cas {
    std::string utf8, attendu;
  } cas[] = {
      {"\x80", "?"},              // lone continuation byte
      {"a\xC3", "a?"},            // sequence cut at the end
      {"\xC0\x80", "??"},         // overlong form
      {"\xE2\x82", "??"},         // cut three-byte sequence
      {"\xF0\x9F\x8E\xB5", "?"},  // outside Windows-1252
      {"\xE4\xB8\xAD!", "?!"},    // outside Windows-1252
      {"\xFF\xFE", "??"},         // never valid
  };
  for (const Cas& c : cas) EXPECT_EQ(station::VersWindows1252(c.utf8), c.attendu) << c.utf8;
  // The round trip covers all 256 byte values, including zero and the five that Windows-1252
  // leaves undefined, so no byte may be lost or merged with another.
  std::string tous;
  for (int o = 0; o < 256; ++o) tous += static_cast<char>(o);
  EXPECT_EQ(station::VersWindows1252(station::DepuisWindows1252(tous)), tous);
}

// A frame: MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes.
std::string Trame(char remplissage, const std::string& debut = {}) {
  std::string t = "\xFF\xFB\x90\x00" + std::string(32, '\0') + debut;
  // The size is 144 * 128000 / 44100 = 417.9, cut to 417. The filler letter makes each frame
  // recognizable in the comparisons.
  t.resize(417, remplissage);
  return t;
}

TEST(Mp3, FramesAfterTagAndInfoFrameUntilTheLastWholeOne) {
  // The explicit length of 10 keeps the zero bytes, which would otherwise end the string. The last
  // header byte gives the tag size, the 5 bytes of "abcde".
  const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x05", 10) + "abcde";
  const std::string fichier =
      id3 + Trame('\0', "Info") + Trame('a') + "xx" + Trame('b') + Trame('c') + Trame('d').substr(0, 200);
  station::TramesMp3 t;
  ASSERT_TRUE(station::DecouperMp3(fichier, t));
  // Only a, b and c count: the Info frame holds no audio, the stray "xx" is stepped over and the
  // 200 bytes of d are not a whole frame.
  ASSERT_EQ(t.Nombre(), 3u);
  EXPECT_EQ(t.Trame(0), Trame('a'));
  EXPECT_EQ(t.Trame(2), Trame('c'));
  EXPECT_EQ(t.Frequence, 44100);
  EXPECT_EQ(t.Debit, 128);
}

TEST(Mp3, HostileInputFindsNothingOrOnlyWholeFrames) {
  station::TramesMp3 t;
  EXPECT_FALSE(station::DecouperMp3("", t));
  EXPECT_FALSE(station::DecouperMp3("\xFF\xFB", t));
  // The size field holds its largest value, 268435455 bytes, which runs far past the data. The
  // frame behind the header must not be found.
  EXPECT_FALSE(station::DecouperMp3(std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + Trame('a'), t));
  EXPECT_FALSE(station::DecouperMp3(std::string(100000, '\xFF'), t));  // bad bitrate index 15
  // A fixed seed gives the same megabyte of noise on every run, so a failure can be reproduced.
  std::mt19937 alea(7);
  std::string dechets(1 << 20, '\0');
  for (auto& o : dechets) o = static_cast<char>(alea());
  // The result is ignored because noise may happen to contain something that looks like a frame.
  // What matters is that each place found lies inside the data.
  station::DecouperMp3(dechets, t);
  for (const auto& p : t.Places) {
    // The bound is 144 * 32000 / 48000 = 96 bytes, the lowest bitrate at the highest sampling
    // rate.
    EXPECT_GE(p.Taille, 96u);  // the smallest MPEG-1 Layer III frame
    EXPECT_LE(p.Debut + p.Taille, t.Octets.size());
  }
}

TEST(Metadonnees, LeBlocEstCompleteASeizeEtBorneParLOctetDeLongueur) {
  const std::string bloc = station::BlocMetadonnees("Zoé - A");
  // The text takes 22 bytes, rounded up to 32, and one length byte precedes it. That byte is
  // therefore 2, and the padding starts at offset 23.
  ASSERT_EQ(bloc.size(), 1u + 32u);
  EXPECT_EQ(bloc[0], 2);
  EXPECT_EQ(bloc.substr(1, 22), "StreamTitle='Zo\xE9 - A';");
  EXPECT_EQ(bloc.find_first_not_of('\0', 23), std::string::npos);
  const std::string vide = station::BlocMetadonnees("");
  // An empty title still makes a real block: StreamTitle=''; takes 15 bytes, padded to 16, plus
  // the length byte.
  EXPECT_EQ(vide.size(), 17u);
  const std::string long_ = station::BlocMetadonnees(std::string(10000, 'x'));
  // One length byte cannot announce more than 255 * 16 = 4080 bytes, so a longer title has to be
  // cut.
  EXPECT_EQ(long_.size(), 1u + 255u * 16u);
  EXPECT_EQ(static_cast<unsigned char>(long_[0]), 255);
}

TEST(Document, LesValeursDeToutTypeDonnentDesLignesPasDesErreurs) {
  const json scenario = json::parse(R"({
    "adresses": [1, null, {"a": 1}, "x:{port}{port}"],
    "document": {"con": {"x": 1}, "msg": [1], "dedi": true, "newsletter": 1.5, "season": -2,
                 "lignes": "pas un tableau"},
    "podcasts": {"pas": "un tableau"}
  })");
  const std::string r = station::ReponseAnnuaire(scenario, 80);
  // Null, objects and arrays leave an empty value but keep their line, true becomes 1, and both
  // {port} marks are replaced, giving 8080. A "lignes" that is not an array adds nothing.
  EXPECT_EQ(r.substr(0, r.find("podcasts:")),
            "1\r\n\r\n\r\nx:8080\r\n*\r\ncon:\r\nmsg:\r\ndedi:1\r\nnewsletter:1.5\r\nseason:-2\r\n");
  EXPECT_EQ(station::DocumentStation(json::array(), true, 1), "");
  EXPECT_EQ(station::DocumentStation(json::parse(R"({"document": 5, "podcasts_brut": 12})"), true, 1),
            "podcasts:12\r\n");
  EXPECT_EQ(station::XmlPodcasts(json::parse(R"([1, "x", {"id": "a<b"}])")),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<podcasts>\r\n"
            "  <podcast id=\"a<b\">\r\n  </podcast>\r\n</podcasts>\r\n");
}

TEST(Scenario, LeCycleDesTitresResisteAuxValeursBizarres) {
  struct Cas {
    const char* json;
    std::string titre;
  } cas[] = {
      {R"({"titres": ["A", "B", "C"], "duree_titre": 900})", "B"},  // 3610 s: the fifth slot
      {R"({"titres": ["A", "B"], "duree_titre": 0})", "A"},
      {R"({"titres": ["A", "B"], "duree_titre": -5})", "A"},
      {R"({"titres": ["A", "B"], "duree_titre": 1e-300})", "A"},
      {R"({"titres": ["A", "B"], "duree_titre": 1e300})", "A"},
      {R"({"titres": ["A", "B"], "duree_titre": "dix"})", "A"},  // default 20 s: 3610 / 20 is even
      {R"({"titres": [5, "B"], "duree_titre": 7200})", ""},
      {R"({"titres": "A"})", ""},
      {R"({"titres": []})", ""},
  };
  for (const Cas& c : cas) {
    station::Scenario s("");
    s.Remplacer(json::parse(c.json));
    // Passing a later time avoids waiting. With 900 s titles, 3610 / 900 gives slot 4, and 4
    // modulo 3 titles is index 1, "B". The extra 10 s keeps the instant off a slot edge.
    const auto plusTard = station::Horloge::now() + std::chrono::seconds(3610);
    EXPECT_EQ(s.TitreCourant(plusTard), c.titre) << c.json;
  }
}

TEST(Scenario, UnePanneCompteeSEpuise) {
  station::Scenario s("");
  // Only /a can fire, and only twice. The fault of /b is a number instead of an object, and /c
  // starts with its count already at zero.
  s.Remplacer(json::parse(R"({"pannes": {"/a": {"type": "reset", "fois": 2}, "/b": 3,
                                         "/c": {"type": "statut", "fois": 0}}})"));
  EXPECT_TRUE(s.PrendrePanne("/a"));
  EXPECT_TRUE(s.PrendrePanne("/a"));
  EXPECT_FALSE(s.PrendrePanne("/a"));
  EXPECT_FALSE(s.PrendrePanne("/b"));
  EXPECT_FALSE(s.PrendrePanne("/c"));
  EXPECT_FALSE(s.PrendrePanne("/autre"));
  // The patch replaces the whole fault table with a number, and a lookup must then answer false
  // instead of failing.
  s.Modifier(json::parse(R"({"pannes": 7})"));
  EXPECT_FALSE(s.PrendrePanne("/a"));
}

}  // namespace
