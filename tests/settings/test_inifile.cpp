/*
 * Checks TIniFile against exact bytes: a test puts a raw file in place, reads or changes it
 * through the class, then compares values or the whole file. A write has reached the disk by the
 * time it returns, so Lire can look at once while the same object goes on being used. The rule
 * behind most expectations is that a write touches its own key or section and leaves other lines
 * as they were, even damaged ones or ones in another encoding.
 */
#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "FichierEssai.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// N counts the literal's closing zero byte, hence N - 1. Giving the length keeps zero bytes inside
// the data, where building from a plain const char* would stop at the first one.
template <std::size_t N>
QByteArray Octets(const char (&litteral)[N]) {
  return QByteArray(litteral, N - 1);
}

class FichierIni : public FichierEssai {};

TEST_F(FichierIni, FichierAbsentDonneLesDefautsEtLaPremiereEcritureLeCreeEn0600) {
  TIniFile ini(chemin);
  EXPECT_EQ(ini.ReadString("Général", "Pseudo", "x"), "x");
  EXPECT_EQ(ini.ReadInteger("Général", "Volume", 50), 50);
  EXPECT_TRUE(ini.ReadBool("Général", "Connexion automatique", true));
  EXPECT_FALSE(ini.SectionExists("Général"));

  ASSERT_TRUE(ini.WriteBool("Général", "InfoFirewall", true));
  ASSERT_TRUE(ini.WriteInteger("Général", "Lancements", 1));
  // A new file uses LF line ends and UTF-8, so each é is the two bytes C3 A9, and true is stored
  // as 1.
  EXPECT_EQ(Lire(), QByteArray("[G\xC3\xA9n\xC3\xA9ral]\nInfoFirewall=1\nLancements=1\n"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(chemin).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FichierIni, LectureSelonLesReglesDuProfil) {
  Ecrire(
      "; commentaire\r\n"
      "[ général ]\r\n"
      "  Volume =  80  \r\n"
      "volume=20\r\n"
      "Pseudo=\"  Zoé  \"\r\n"
      "Guillemet='a\"\r\n"
      "Vide=\r\n"
      "sans egal\r\n"
      "[Général]\r\n"
      "Mail=second@section\r\n");
  TIniFile ini(chemin);
  EXPECT_EQ(ini.ReadInteger("GÉNÉRAL", "VOLUME", 0), 80);  // first occurrence, any case
  // A matching pair of quotes is removed and protects the spaces inside it. An unmatched pair, as
  // in the next check, stays part of the value.
  EXPECT_EQ(ini.ReadString("Général", "Pseudo", ""), "  Zoé  ");
  EXPECT_EQ(ini.ReadString("Général", "Guillemet", ""), "'a\"");
  // A key with nothing after its equals sign gives an empty text; the default is for a key that is
  // absent.
  EXPECT_EQ(ini.ReadString("Général", "Vide", "d"), "");
  EXPECT_EQ(ini.ReadString("Général", "Mail", "d"), "d");  // a duplicate section is not read
  // Names come back in file order and as first written. The repeated volume is left out, and so is
  // the line without an equals sign.
  EXPECT_EQ(ini.ReadSection("Général"), (QStringList{"Volume", "Pseudo", "Guillemet", "Vide"}));
  EXPECT_EQ(ini.ReadSectionValues("Général").first(), "Volume=80");
}

TEST_F(FichierIni, EntiersEtBooleens) {
  // Outer spaces and a plus sign are accepted. Trailing letters, hexadecimal, an empty text or a
  // number too large for an int give the default 99; the large one is not cut down to the nearest
  // limit.
  struct Cas {
    const char* texte;
    int attendu;
  } const cas[] = {{"42", 42},    {"-1", -1}, {"+7", 7},           {"  12 ", 12}, {"abc", 99},
                   {"12abc", 99}, {"", 99},   {"99999999999", 99}, {"0x10", 99}};
  for (const auto& c : cas) {
    Ecrire(QByteArray("[S]\nN=") + c.texte + "\n");
    EXPECT_EQ(TIniFile(chemin).ReadInteger("S", "N", 99), c.attendu) << c.texte;
  }
  Ecrire("[S]\nA=2\nB=0\nC=oui\n");
  TIniFile ini(chemin);
  EXPECT_TRUE(ini.ReadBool("S", "A", false));
  EXPECT_FALSE(ini.ReadBool("S", "B", true));
  EXPECT_TRUE(ini.ReadBool("S", "C", true));  // not a number: the default
}

TEST_F(FichierIni, UneEcritureGardeEnPlaceToutCeQuElleNeChangePas) {
  // Mixes Windows-1252 bytes, both kinds of line end and a last line without one. The first text
  // is split after \xE9 because a hex escape swallows the hex digits that follow, and the c of
  // crit is one.
  const QByteArray avant =
      "; en-t\xEAte \xE9"
      "crit en Windows-1252\r\n"
      "[Autre]\r\n"
      "cl\xE9=valeur \xE0 garder\r\n"
      "\r\n"
      "[Général]\n"
      "# remarque\n"
      "Volume=20\n"
      "Inconnue=  garde  mes espaces\n"
      "\n"
      "[Fin]\n"
      "x=1";  // no final newline
  Ecrire(avant);
  TIniFile ini(chemin);
  ASSERT_TRUE(ini.WriteInteger("général", "volume", 35));
  ASSERT_TRUE(ini.WriteString("Général", "Pseudo", "Zoé"));
  ASSERT_TRUE(ini.WriteString("Fin", "y", "2"));
  // Line breaks in a value are written as spaces, so [Injectee] stays inside the value of k and
  // cannot become a section header.
  ASSERT_TRUE(ini.WriteString("Nouvelle", "k", "ligne1\rligne2\n[Injectee]"));
  const QByteArray apres = Lire();
  // Volume keeps its own LF, while added lines end in CRLF like the first line of the file. Pseudo
  // goes after the last key of its section, before the blank line, and x=1 first receives a line
  // end so that y=2 does not join it.
  EXPECT_EQ(apres, QByteArray("; en-t\xEAte \xE9"
                              "crit en Windows-1252\r\n"
                              "[Autre]\r\n"
                              "cl\xE9=valeur \xE0 garder\r\n"
                              "\r\n"
                              "[Général]\n"
                              "# remarque\n"
                              "Volume=35\n"
                              "Inconnue=  garde  mes espaces\n"
                              "Pseudo=Zo\xC3\xA9\r\n"
                              "\n"
                              "[Fin]\n"
                              "x=1\r\n"
                              "y=2\r\n"
                              "[Nouvelle]\r\n"
                              "k=ligne1 ligne2 [Injectee]\r\n"));
  // The lone bytes E9 and E0 are not valid UTF-8, yet they read as é and à.
  EXPECT_EQ(ini.ReadString("Autre", "clé", ""), "valeur à garder");
  EXPECT_FALSE(ini.SectionExists("Injectee"));
}

TEST_F(FichierIni, FichiersAbimesSeLisentEtSurviventAUneEcriture) {
  const QByteArray longue(20000, 'L');
  struct Cas {
    const char* nom;
    QByteArray contenu;
    QString cle;
    QString attendu;
  };
  // In the last case the header has no closing bracket and opens no section, so Volume=1 is
  // ignored and 85 is found.
  const Cas cas[] = {
      {"tronque", QByteArray("[Général]\nVolume=80\nPseu"), "Volume", "80"},
      {"binaire", Octets("\x00\xFF\xFE\n[Général]\n\x01\x02=\x00\x03\nVolume=81\n\xFF\xFF\n"), "Volume", "81"},
      {"ligne longue", "[Général]\nLong=" + longue + "\nVolume=82\n", "Long", QString(longue)},
      {"doublons", QByteArray("[Général]\nVolume=83\nVolume=1\n[Général]\nVolume=2\n"), "Volume", "83"},
      {"sans fin de ligne", QByteArray("[Général]\nVolume=84"), "Volume", "84"},
      {"crochet ouvert", QByteArray("[Général\nVolume=1\n[Général]\nVolume=85\n"), "Volume", "85"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Ecrire(c.contenu);
    TIniFile ini(chemin);
    EXPECT_EQ(ini.ReadString("Général", c.cle, "?"), c.attendu);
    ASSERT_TRUE(ini.WriteString("Général", "Ajout", "oui"));
    const QByteArray apres = Lire();
    // Everything that was there is still there, and the new key reads back.
    QByteArray sansAjout = apres;
    sansAjout.replace("Ajout=oui\n", "");
    // Without a final newline the write first had to end the last line: Volume=84 becomes
    // Volume=84, a newline, then Ajout=oui. That one extra byte is taken off before comparing.
    if (!c.contenu.endsWith('\n')) sansAjout.chop(1);
    EXPECT_EQ(sansAjout, c.contenu);
    EXPECT_EQ(ini.ReadString("Général", "Ajout", ""), "oui");
    EXPECT_EQ(ini.ReadString("Général", c.cle, "?"), c.attendu);
  }
}

TEST_F(FichierIni, EffacementDeSection) {
  Ecrire("[A]\nx=1\n; note de A\n[B]\ny=2\n[C]\n");
  TIniFile ini(chemin);
  EXPECT_TRUE(ini.SectionExists("a"));
  EXPECT_FALSE(ini.SectionExists("C"));  // a header without keys
  ASSERT_TRUE(ini.EraseSection("A"));
  // The comment inside [A] goes with it: the erased range runs from the header to the next one.
  EXPECT_EQ(Lire(), QByteArray("[B]\ny=2\n[C]\n"));
  // Erasing a section that does not exist succeeds and changes no byte.
  ASSERT_TRUE(ini.EraseSection("absente"));
  EXPECT_EQ(Lire(), QByteArray("[B]\ny=2\n[C]\n"));
}

TEST_F(FichierIni, UnDossierAbsentFaitEchouerLEcritureSansRienCreer) {
  TIniFile ini(QDir(amp::test::DossierAccueil()).filePath("absent/reglages.ini"));
  EXPECT_FALSE(ini.WriteString("S", "k", "v"));
  // The refused value is not kept in memory either, so the read gives the default.
  EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
}

}  // namespace
