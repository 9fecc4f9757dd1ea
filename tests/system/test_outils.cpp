#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "Outils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEST(Chaines, TableDeCas) {
  struct Cas {
    QString obtenu, attendu;
  } const cas[] = {
      {Remplacer("ab", "b", "aab"), "ab"},   // what is put in is not searched again
      {Remplacer("", "x", "abc"), "abc"},    // an empty search never occurs
      {Remplacer("a", "aa", "aXa"), "aaXaa"},
      {Remplacer("aa", "b", "aaa"), "ba"},   // no overlap, left to right
      {Remplacer("A", "b", "aA"), "ab"},     // case-sensitive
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

TEST(VersionFichier, ChaqueFormeEtLesFichiersSansVersion) {
  const QString moi = CheminProgramme();
  const std::pair<int, const char*> cas[] = {{1, "3"}, {2, "3.14"}, {3, "3.14.15"}, {4, "3.14.15.926"},
                                             {0, "3.14.15.926"}, {7, "3.14.15.926"}};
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
