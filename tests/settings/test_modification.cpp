/*
 * Checks that TModificationIni gathers changes in memory and puts them in the file in one save,
 * made by Enregistrer or by the destructor. The tests compare the raw bytes and the inode number
 * to see whether the file was touched, and the braces around each object decide when it is
 * destroyed. The last test runs two writer processes on the same file to show that no change is
 * lost.
 */
#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "FichierEssai.h"
#include "IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

namespace {

class ModificationIni : public FichierEssai {};

// A file replaced by a new one of the same name gets another inode number even if the bytes are
// equal, which comparing contents would miss. A failed stat gives 0.
ino_t Inoeud(const QString& chemin) {
  struct stat st {};
  return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(ModificationIni, CentEcrituresFontUnSeulEnregistrement) {
  Ecrire("; garde\n[*Secours*]\n0=http://ancien\n[Général]\nVolume=20\n");
  const ino_t avant = Inoeud(chemin);
  {
    TModificationIni modification(chemin);
    ASSERT_TRUE(modification.EraseSection("*Secours*"));
    for (int i = 0; i < 100; ++i)
      ASSERT_TRUE(modification.WriteString("*Secours*", QString::number(i), QStringLiteral("http://a%1").arg(i)));
    ASSERT_TRUE(modification.WriteInteger("Général", "Volume", 35));
    // Its own reads see the changes; the file has not changed yet.
    EXPECT_EQ(modification.ReadInteger("Général", "Volume", 0), 35);
    EXPECT_EQ(modification.ReadSection("*Secours*").size(), 100);
    EXPECT_EQ(Inoeud(chemin), avant);
    EXPECT_EQ(Lire(), QByteArray("; garde\n[*Secours*]\n0=http://ancien\n[Général]\nVolume=20\n"));
    ASSERT_TRUE(modification.Enregistrer());
    // Saved once: later changes through it are refused.
    EXPECT_FALSE(modification.WriteString("Général", "Tard", "1"));
  }
  TIniFile ini(chemin);
  EXPECT_EQ(ini.ReadString("*Secours*", "99", ""), "http://a99");
  EXPECT_EQ(ini.ReadSection("*Secours*").size(), 100);
  EXPECT_EQ(ini.ReadString("Général", "Tard", "absent"), "absent");
  // Erasing the section also lost its place, so writing it again puts it at the end, after
  // Général. Key 0 holds the new address, not the old one.
  EXPECT_TRUE(Lire().startsWith("; garde\n[Général]\nVolume=35\n[*Secours*]\n0=http://a0\n"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(chemin).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ModificationIni, LeDestructeurEnregistreEtRienNeChangeSansEcriture) {
  Ecrire("[A]\r\nx=1\r\n");
  const ino_t avant = Inoeud(chemin);
  { TModificationIni lecture(chemin); }
  EXPECT_EQ(Inoeud(chemin), avant);  // nothing changed, nothing written
  {
    TModificationIni modification(chemin);
    // Enregistrer is not called: the closing brace destroys the object, and that saves the change.
    modification.WriteString("A", "y", "2");
  }
  EXPECT_EQ(Lire(), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(ModificationIni, UnFichierIllisibleNEstJamaisRecrit) {
  // A folder where the file should be: it cannot be read as a file.
  ASSERT_TRUE(QDir().mkpath(chemin));
  {
    TModificationIni modification(chemin);
    EXPECT_FALSE(modification.WriteString("A", "x", "1"));
    EXPECT_FALSE(modification.EraseSection("A"));
    EXPECT_FALSE(modification.Enregistrer());
  }
  EXPECT_FALSE(TIniFile(chemin).WriteString("A", "x", "1"));
  EXPECT_TRUE(QFileInfo(chemin).isDir());
  // TearDown uses QFile::remove, which does not delete a folder, so the next test would find this
  // one in place of its file.
  QDir(chemin).removeRecursively();
}

TEST_F(ModificationIni, DeuxProgrammesQuiEcriventEnsembleNePerdentRien) {
  // Two processes, each counting in its own key and in a shared total.
  constexpr int kTours = 150;
  const QString ecrivain = amp::test::CheminConstruit("tests/settings/ecrivain-reglages");
  Ecrire("[Général]\nVolume=20\n");
  QProcess a, b;
  // Each turn reads a counter and writes it plus one within a single change. If both processes
  // could read Total as 10 before either saved, both would write 11 and one count would be lost;
  // with 150 turns each, the total must be 300.
  a.start(ecrivain, {chemin, "A", QString::number(kTours)});
  b.start(ecrivain, {chemin, "B", QString::number(kTours)});
  ASSERT_TRUE(a.waitForFinished(60000));
  ASSERT_TRUE(b.waitForFinished(60000));
  EXPECT_EQ(a.exitCode(), 0);
  EXPECT_EQ(b.exitCode(), 0);
  TIniFile ini(chemin);
  EXPECT_EQ(ini.ReadInteger("Compteurs", "A", 0), kTours);
  EXPECT_EQ(ini.ReadInteger("Compteurs", "B", 0), kTours);
  EXPECT_EQ(ini.ReadInteger("Compteurs", "Total", 0), 2 * kTours);
  EXPECT_EQ(ini.ReadInteger("Général", "Volume", 0), 20);
}

}  // namespace
