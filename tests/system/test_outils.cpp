#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "Outils.h"
#include "RessourceVersion.h"
#include "SectionElf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include <elf.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEST(Chaines, TableDeCas) {
  struct Cas {
    QString obtenu, attendu;
  } const cas[] = {
      {Remplacer("ab", "b", "aab"), "ab"},  // what is put in is not searched again
      {Remplacer("", "x", "abc"), "abc"},   // an empty search never occurs
      {Remplacer("a", "aa", "aXa"), "aaXaa"},
      {Remplacer("aa", "b", "aaa"), "ba"},  // no overlap, left to right
      {Remplacer("A", "b", "aA"), "ab"},    // case-sensitive
      {Remplacer("x", "y", ""), ""},
      {Supprimer(" ", "a b c"), "abc"},
      {Supprimer("&amp;", "a&amp;&amp;b"), "ab"},
      {Droite("abc", 5), "abc"},
      {Droite("abc", 2), "bc"},
      {Droite("abc", 0), ""},
      {Droite("abc", -1), ""},
      {Gauche("abc", 0), ""},
      {Gauche("abc", 2), "ab"},
      {Gauche("abc", 9), "abc"},
      {Gauche("abc", -3), ""},
  };
  for (std::size_t i = 0; i < std::size(cas); ++i) EXPECT_EQ(cas[i].obtenu, cas[i].attendu) << "cas " << i;
}

TEST(Dossiers, CodesSpeciaux) {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  EXPECT_EQ(DossierSpecial(kCSIDL_APPDATA), config + "/");
  EXPECT_EQ(DossierSpecial(kCSIDL_STARTUP), config + "/autostart/");
  EXPECT_TRUE(DossierSpecial(kDossierTemporaire).endsWith('/'));
  EXPECT_EQ(DossierSpecial(kDossierAucun), "/");
  EXPECT_EQ(DossierSpecial(12345), "/");

  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DossierSpecial(kCSIDL_APPDATA), qEnvironmentVariable("HOME") + "/.config/");
  qputenv("XDG_CONFIG_HOME", "relatif/ignore");
  EXPECT_EQ(DossierSpecial(kCSIDL_APPDATA), qEnvironmentVariable("HOME") + "/.config/");
  qputenv("XDG_CONFIG_HOME", config.toUtf8());
}

TEST(DejaLance, DeuxAppelsDansLeMemeProcessus) {
  EXPECT_FALSE(DejaLance("Verrou de test"));
  EXPECT_TRUE(DejaLance("Verrou de test"));
  EXPECT_FALSE(DejaLance("Autre verrou"));
}

TEST(DejaLance, UnAutreProcessusQuiTientLeVerrou) {
  const QString chemin = DossierExecution() + "Verrou partage.lock";
  // flock(1) holds a shared lock on the file while its command runs.
  QProcess tenant;
  tenant.start("flock", {"--shared", chemin, "sleep", "30"});
  ASSERT_TRUE(tenant.waitForStarted());
  for (int i = 0; i < 200 && !QFile::exists(chemin); ++i) QThread::msleep(10);
  QThread::msleep(100);
  EXPECT_TRUE(DejaLance("Verrou partage"));
  tenant.kill();
  tenant.waitForFinished();
}

TEST(DejaLance, UneCopieEntreSonTestEtSonVerrouPartageEstVue) {
  // Another copy has made its test and not yet taken the lock shared: it
  // holds the entry, takes the lock after 1 s and keeps the entry 0.5 s
  // more. This process must not take itself for the first copy.
  const QString base = DossierExecution() + "Verrou entree";
  QProcess copie;
  copie.start("sh", {"-c",
                     "exec 8>\"$1.entree.lock\"; flock -x 8; sleep 1; exec 9>\"$1.lock\"; flock -s 9; sleep 0.5; "
                     "flock -u 8; exec 8>&-; exec sleep 30",
                     "copie", base});
  ASSERT_TRUE(copie.waitForStarted());
  // Wait until the entry is held.
  bool tenue = false;
  for (int i = 0; i < 500 && !tenue; ++i) {
    const int fd = ::open(QFile::encodeName(base + ".entree.lock").constData(), O_RDWR | O_CLOEXEC);
    tenue = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    if (!tenue) QThread::msleep(10);
  }
  ASSERT_TRUE(tenue);
  EXPECT_TRUE(DejaLance("Verrou entree"));
  copie.kill();
  copie.waitForFinished();
}

TEST(Administrateur, RootEstAdministrateur) {
  if (::geteuid() != 0) GTEST_SKIP() << "only meaningful as root";
  EXPECT_TRUE(EstAdministrateur());
}

TEST(Noms, OrdinateurEtUtilisateur) {
  EXPECT_FALSE(NomOrdinateur().isEmpty());
  EXPECT_FALSE(NomOrdinateur().contains('.'));
  EXPECT_EQ(NomUtilisateur(), qEnvironmentVariable("USER", NomUtilisateur()));
  EXPECT_FALSE(NomUtilisateur().isEmpty());
}

// A package upgrade renames a new file over the running program, a removal
// unlinks it: the running copy still names the path it was started from
// (its start-up entry must not point at "<path> (deleted)").
TEST(CheminProgramme, LeFichierRemplaceOuSupprimePendantQuIlTourneGardeSonChemin) {
  const QString source = amp::test::CheminConstruit("tests/system/amp_chemin_programme");
  for (const bool remplace : {false, true}) {
    SCOPED_TRACE(remplace ? "replaced" : "removed");
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString programme = dossier.filePath("programme");
    ASSERT_TRUE(QFile::copy(source, programme));
    QProcess p;
    p.start(programme, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    if (remplace) {
      ASSERT_TRUE(QFile::copy(source, programme + ".nouveau"));
      ASSERT_EQ(
          ::rename(QFile::encodeName(programme + ".nouveau").constData(), QFile::encodeName(programme).constData()), 0);
    } else {
      ASSERT_TRUE(QFile::remove(programme));
    }
    p.write("\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput().trimmed().toStdString(),
              QFile::encodeName(QFileInfo(dossier.path()).canonicalFilePath() + "/programme").toStdString());
  }
}

TEST(VersionFichier, ChaqueFormeEtLesFichiersSansVersion) {
  const QString moi = CheminProgramme();
  const std::pair<int, const char*> cas[] = {{1, "3"},           {2, "3.14"},        {3, "3.14.15"},
                                             {4, "3.14.15.926"}, {0, "3.14.15.926"}, {7, "3.14.15.926"}};
  for (const auto& [nombre, attendu] : cas) EXPECT_EQ(VersionFichier(moi, nombre), attendu) << nombre;

  const QString sans = QDir(amp::test::DossierAccueil()).filePath("sans-version.bin");
  QFile f(sans);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("AMP_VERSIONINFO") + QByteArray(3, '\0'));  // signature cut short
  f.close();
  EXPECT_THROW(VersionFichier(sans, 2), ErreurSysteme);
  // The library holds the code that looks for the block, but no block.
  EXPECT_THROW(VersionFichier(amp::test::CheminConstruit("Player/system/libamp_system.a"), 4), ErreurSysteme);
  EXPECT_THROW(VersionFichier(sans + ".absent", 2), ErreurSysteme);
  QFile vide(sans + ".vide");
  ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
  vide.close();
  EXPECT_THROW(VersionFichier(sans + ".vide", 2), ErreurSysteme);
}

// The block is read through the ELF section headers: a copy of this program
// cut short or with forged headers gives no version and no crash, and the
// block's bytes found outside its section are not taken either.
TEST(VersionFichier, DesEntetesElfTronquesOuForgesNeDonnentAucuneVersion) {
  QFile moi(CheminProgramme());
  ASSERT_TRUE(moi.open(QIODevice::ReadOnly));
  const QByteArray image = moi.readAll();
  ASSERT_GT(image.size(), 4096);
  Elf64_Ehdr entete;
  std::memcpy(&entete, image.constData(), sizeof(entete));
  // The section's name in the table of section names.
  Elf64_Shdr tableNoms;
  std::memcpy(&tableNoms, image.constData() + entete.e_shoff + entete.e_shstrndx * sizeof(Elf64_Shdr),
              sizeof(tableNoms));
  const qsizetype nom = image.indexOf('\0' + QByteArray(kSectionVersion) + '\0', tableNoms.sh_offset) + 1;
  ASSERT_GT(nom, static_cast<qsizetype>(tableNoms.sh_offset));
  ASSERT_LT(nom, static_cast<qsizetype>(tableNoms.sh_offset + tableNoms.sh_size));

  auto modifie = [&image](qsizetype position, const void* octets, qsizetype taille) {
    QByteArray copie = image;
    std::memcpy(copie.data() + position, octets, static_cast<std::size_t>(taille));
    return copie;
  };
  const quint64 loin = ~quint64{0} - 8;
  const quint16 beaucoup = 0xFFFF;
  const struct {
    const char* cas;
    QByteArray contenu;
  } copies[] = {
      {"en-tete seul", image.left(sizeof(Elf64_Ehdr))},
      {"premiere page", image.left(4096)},
      {"moitie", image.left(image.size() / 2)},
      {"sections hors du fichier", modifie(offsetof(Elf64_Ehdr, e_shoff), &loin, sizeof(loin))},
      {"trop de sections", modifie(offsetof(Elf64_Ehdr, e_shnum), &beaucoup, sizeof(beaucoup))},
      {"table des noms hors limites", modifie(offsetof(Elf64_Ehdr, e_shstrndx), &beaucoup, sizeof(beaucoup))},
      {"section renommee", modifie(nom + 3, "X", 1)},
  };
  for (const auto& c : copies) {
    const QString chemin = QDir(amp::test::DossierAccueil()).filePath(QString::fromLatin1(c.cas));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.contenu);
    f.close();
    EXPECT_THROW(VersionFichier(chemin, 4), ErreurSysteme) << c.cas;
  }

  // Read directly: a section shorter than asked gives nothing; a file of
  // another kind is left to the caller.
  EXPECT_EQ(LireSectionElf(moi, kSectionVersion, sizeof(BlocVersion)).value_or(QByteArray()).size(),
            static_cast<qsizetype>(sizeof(BlocVersion)));
  EXPECT_EQ(LireSectionElf(moi, kSectionVersion, 1 << 30), QByteArray());
  QFile autre(amp::test::CheminConstruit("Player/system/libamp_system.a"));
  ASSERT_TRUE(autre.open(QIODevice::ReadOnly));
  EXPECT_FALSE(LireSectionElf(autre, kSectionVersion, sizeof(BlocVersion)).has_value());
}
