/*
 * Checks that TPreferences answers from memory at once and writes its changes later: after a short
 * delay, on Enregistrer, or when it is destroyed. Tests set values through one object, then look
 * at the raw bytes or open a second object on the same file. The waits on QSignalSpy and
 * QTest::qWait run the Qt event loop, which the delayed writes and the notice of outside edits
 * depend on. Other tests hold the lock file, use damaged files or unwritable folders, and move old
 * sections with Ranger.
 */
#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "ApplicationQt.h"
#include "FichierEssai.h"
#include "IniFile.h"
#include "Preferences.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns 0 when the file cannot be examined, so two missing files would compare as equal; the
// tests that use it create the file first.
ino_t Inoeud(const QString& chemin) {
  struct stat st {};
  return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_ino : 0;
}

// The lock another copy of the program would hold while it changes the file.
class VerrouTenu {
 public:
  // LOCK_NB makes flock fail at once instead of waiting, so a lock already held shows as a test
  // failure. flock ties the lock to this open file and not to the process, so another open of the
  // same lock file is refused even within this program.
  explicit VerrouTenu(const QString& fichier) {
    fd_ = ::open(QFile::encodeName(fichier + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~VerrouTenu() { Relacher(); }
  // Closing the descriptor drops the lock. fd_ goes back to -1 because the destructor calls this
  // again after an early release, and the old number could by then belong to another open file.
  void Relacher() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Each line of avant is found in apres, in order, except those of the key.
bool GardeLesLignes(const QByteArray& avant, const QByteArray& apres, const QByteArray& cle) {
  const QList<QByteArray> lignes = apres.split('\n');
  // The index only moves forward, which is what enforces the order. Extra lines in apres are
  // skipped: a, b is found in a, x, b but not in b, a.
  qsizetype i = 0;
  for (const QByteArray& ligne : avant.split('\n')) {
    if (ligne.startsWith(cle + '=')) continue;
    while (i < lignes.size() && lignes[i] != ligne) ++i;
    if (i == lignes.size()) return false;
    // Steps past the matched line, so two equal lines in avant need two in apres.
    ++i;
  }
  return true;
}

class Preferences : public FichierEssai {};

TEST_F(Preferences, UnGlissementDuVolumeNEcritQuUneFois) {
  Ecrire("[Général]\nVolume=20\n");
  const ino_t avant = Inoeud(chemin);
  TPreferences preferences(chemin);
  QSignalSpy enregistre(&preferences, &TPreferences::Enregistre);
  QSignalSpy volume(&preferences, &TPreferences::VolumeChange);
  // 21 to 40 makes twenty different values, hence twenty VolumeChange signals but one write at the
  // end.
  for (int v = 21; v <= 40; ++v) preferences.setVolume(v);
  EXPECT_EQ(volume.count(), 20);
  EXPECT_EQ(preferences.Volume(), 40);
  // Nothing written during the drag.
  EXPECT_EQ(Lire(), QByteArray("[Général]\nVolume=20\n"));
  EXPECT_EQ(Inoeud(chemin), avant);
  ASSERT_TRUE(enregistre.wait(5000));
  EXPECT_EQ(Lire(), QByteArray("[Général]\nVolume=40\n"));
  // Three more delays go by to show that no second write was still waiting.
  QTest::qWait(3 * TPreferences::kDelaiEcritureMs);
  EXPECT_EQ(enregistre.count(), 1);
}

TEST_F(Preferences, LaFinDUnGlissementEcritAussitot) {
  TPreferences preferences(chemin);
  preferences.setVolume(70);
  preferences.setVolume(71);
  // Saves without waiting for the delay. Only the last value, 71, reaches the file.
  ASSERT_TRUE(preferences.Enregistrer());
  EXPECT_EQ(Lire(), QByteArray("[Général]\nVolume=71\n"));
}

TEST_F(Preferences, UneValeurInchangeeNEcritRien) {
  // Holds the values that the setters below pass again, so each call finds its value already
  // there. A key missing here would be added by its setter and change the file.
  const QByteArray contenu =
      "[Général]\nVolume=20\nSaison=3\nOptions=1\nConnexion automatique=0\nEn direct=1\nBalloon2=1\nLeft=5\n"
      "Top=6\nBalloon=2\nConfirmation fermeture=1\nPseudo=Zoé\nMail=z@e.fr\nPasse=abc\nInfoFirewall=1\n"
      "[*Secours*]\nSecours=12\n0=http://a\n";
  Ecrire(contenu);
  const ino_t avant = Inoeud(chemin);
  {
    TPreferences p(chemin);
    QSignalSpy enregistre(&p, &TPreferences::Enregistre);
    QSignalSpy volume(&p, &TPreferences::VolumeChange);
    p.setVolume(20);
    p.setSaison(3);
    p.setOptions(true);
    p.setConnexionAutomatique(false);
    p.setEnDirect(true);
    p.setAstuceRoueVue(true);
    p.setPosition({5, 6});
    p.setTop(6);
    p.setAstucesMontrees(2);
    p.setConfirmationFermeture(true);
    p.setPseudo(QStringLiteral("Zoé"));
    p.setMail(QStringLiteral("z@e.fr"));
    p.setPasseChiffre(QStringLiteral("abc"));
    p.MarquerAccueil();
    // Without a date, Secours=12 is left alone, and the single address equals the one stored under
    // 0.
    p.EnregistrerSecours({QStringLiteral("http://a")}, std::nullopt);
    // Having nothing to save counts as success.
    EXPECT_TRUE(p.Enregistrer());
    QTest::qWait(2 * TPreferences::kDelaiEcritureMs);
    EXPECT_EQ(enregistre.count(), 0);
    EXPECT_EQ(volume.count(), 0);
  }
  EXPECT_EQ(Inoeud(chemin), avant);
  EXPECT_EQ(Lire(), contenu);
}

TEST_F(Preferences, UnAllerRetourGardeChaqueValeur) {
  {
    TPreferences p(chemin);
    // Returns the number of launches before this one and stores one more: 0 on a new file, then 1
    // for the second object below.
    EXPECT_EQ(p.CompterLancement(), 0);
    p.setVolume(120);  // kept within 0..100
    p.setSaison(2);
    p.setOptions(true);
    p.setConnexionAutomatique(false);
    p.setEnDirect(true);
    p.setNotifications(true);
    p.setAstuceRoueVue(true);
    // A negative coordinate is a valid position and has to come back as it is.
    p.setPosition({-40, 300});
    p.setAstucesMontrees(1);
    p.setConfirmationFermeture(true);
    p.setPseudo(QStringLiteral("Zoé & co"));
    p.setMail(QStringLiteral("z@e.fr"));
    p.setPasseChiffre(QStringLiteral("QUJD"));
    p.MarquerAccueil();
    p.EnregistrerSecours({QStringLiteral("http://a"), QStringLiteral("http://b")}, 1234);
  }  // written at destruction
  TPreferences p(chemin);
  EXPECT_EQ(p.CompterLancement(), 1);
  EXPECT_EQ(p.Volume(), 100);
  EXPECT_EQ(p.Saison(), 2);
  EXPECT_TRUE(p.Options());
  EXPECT_FALSE(p.ConnexionAutomatique());
  EXPECT_TRUE(p.EnDirect());
  EXPECT_TRUE(p.Notifications());
  EXPECT_TRUE(p.AstuceRoueVue());
  EXPECT_EQ(p.Left(), -40);
  EXPECT_EQ(p.Top(), 300);
  EXPECT_EQ(p.AstucesMontrees(), 1);
  EXPECT_TRUE(p.ConfirmationFermeture());
  EXPECT_EQ(p.Pseudo(), QStringLiteral("Zoé & co"));
  EXPECT_EQ(p.Mail(), QStringLiteral("z@e.fr"));
  EXPECT_EQ(p.PasseChiffre(), QStringLiteral("QUJD"));
  EXPECT_TRUE(p.InfoFirewall());
  EXPECT_FALSE(p.AccueilDu());
  EXPECT_EQ(p.DateSecours(), 1234);
  EXPECT_EQ(p.AdressesSecours(), QStringList({"http://a", "http://b"}));
  // The stored form: booleans as digits, one section each.
  const QByteArray octets = Lire();
  // Keys stand in the order they were first set, so Lancements comes before Volume. The volume of
  // 120 was brought down to 100 before being stored.
  EXPECT_TRUE(octets.contains("[Général]\nLancements=1\nVolume=100\nSaison=2\nOptions=1\nConnexion automatique=0\n"));
  EXPECT_TRUE(octets.contains("[*Secours*]\nSecours=1234\n0=http://a\n1=http://b\n"));
}

TEST_F(Preferences, DefautsDUnFichierNeuf) {
  TPreferences p(chemin);
  EXPECT_EQ(p.DureeTampon(), 5000);
  EXPECT_EQ(p.Volume(), 50);
  EXPECT_FALSE(p.Options());
  EXPECT_TRUE(p.ConnexionAutomatique());
  EXPECT_FALSE(p.EnDirect());
  EXPECT_FALSE(p.Notifications());
  EXPECT_FALSE(p.AstuceRoueVue());
  EXPECT_EQ(p.Saison(), -1);
  // An unset position has no value at all, as any number, even a negative one, could be a real
  // position.
  EXPECT_EQ(p.Left(), std::nullopt);
  EXPECT_EQ(p.AstucesMontrees(), 0);
  EXPECT_FALSE(p.ConfirmationFermeture());
  EXPECT_EQ(p.IP(), QString());
  EXPECT_EQ(p.DateSecours(), 0);
  EXPECT_TRUE(p.AdressesSecours().isEmpty());
  EXPECT_TRUE(p.AccueilDu());
  // Reading writes nothing.
  EXPECT_FALSE(QFile::exists(chemin));
}

TEST_F(Preferences, FichiersHostilesDonnentLesDefautsSansPerdreLeFichier) {
  // Each file must give the defaults for the values read below. The first is built with a length
  // because it holds zero bytes. In the second, abc, 1e9 and oui are not integers and 99999999999
  // does not fit an int. In the fourth, Volume stands before any section, and the names -1 and abc
  // are not taken as address numbers. In the last, Volume=80 is in a repeated section and is not
  // read, while Buffer=9000 is out of range and gives 5000.
  const QByteArray cas[] = {
      QByteArray("\x00\xff\xfe[G\xe9n\xe9ral]\x00Volume=\xff\n", 20),
      "[Général]\nVolume=abc\nBuffer=-1\nSaison=1e9\nLeft=\nTop=99999999999\nBalloon2=oui\n",
      "[Général\nVolume=80\n",
      "Volume=80\n[]\n=\n[*Secours*]\nSecours=x\n-1=http://moins\nabc=http://texte\n",
      QByteArray(100000, '['),
      "[Général]\nBuffer=9000\n[Général]\nVolume=80\n",  // the first section wins
  };
  for (const QByteArray& contenu : cas) {
    SCOPED_TRACE(contenu.left(40).toStdString());
    Ecrire(contenu);
    {
      TPreferences p(chemin);
      EXPECT_EQ(p.Volume(), 50);
      EXPECT_EQ(p.DureeTampon(), 5000);
      EXPECT_EQ(p.Saison(), -1);
      EXPECT_EQ(p.Top(), std::nullopt);
      EXPECT_FALSE(p.AstuceRoueVue());
      EXPECT_EQ(p.DateSecours(), 0);
      EXPECT_TRUE(p.AdressesSecours().isEmpty());
      p.setSaison(1);
      ASSERT_TRUE(p.Enregistrer());
    }
    // What was there is still there, around the one key written.
    const QByteArray apres = Lire();
    EXPECT_TRUE(GardeLesLignes(contenu, apres, "Saison")) << apres.left(60).toStdString();
    // A new object reads from the disk, which shows that the key was saved where it can be found
    // again, even in a damaged file.
    EXPECT_EQ(TPreferences(chemin).Saison(), 1);
  }
}

TEST_F(Preferences, TamponHorsBornesRemplacePar5000) {
  // 0, 2500 and 5000 are kept. A value out of range is not moved to the nearest limit: -1 gives
  // 5000, not 0.
  const std::pair<const char*, int> cas[] = {{"-1", 5000},   {"9000", 5000}, {"6000", 5000}, {"0", 0},
                                             {"5000", 5000}, {"2500", 2500}, {"rien", 5000}};
  for (const auto& [texte, attendu] : cas) {
    Ecrire(QByteArray("[Général]\nBuffer=") + texte + "\n");
    EXPECT_EQ(TPreferences(chemin).DureeTampon(), attendu) << texte;
  }
}

// A settings folder that cannot be written: a path under a plain file (even
// root cannot create it), and a folder without write permission.
TEST_F(Preferences, UnDossierEnLectureSeuleEchoueSansBruitNiAccueilAChaqueDemarrage) {
  const QDir accueil(amp::test::DossierAccueil());
  const QString fichierOrdinaire = accueil.filePath("ordinaire");
  // Opening for writing creates the empty file, and the temporary object closes it at the end of
  // the statement.
  QFile(fichierOrdinaire).open(QIODevice::WriteOnly);
  QStringList chemins = {fichierOrdinaire + "/reglages.ini"};
  const QString protege = accueil.filePath("protege");
  // Root is not held back by permission bits, so the protected folder would prove nothing there.
  if (::getuid() != 0) {
    accueil.mkpath("protege");
    // Read and execute let the owner enter and list the folder, but not create a file in it.
    QFile::setPermissions(protege, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    chemins << protege + "/reglages.ini";
  }
  for (const QString& fichier : chemins) {
    SCOPED_TRACE(fichier.toStdString());
    for (int demarrage = 0; demarrage < 2; ++demarrage) {
      TPreferences p(fichier);
      p.Ranger(QStringLiteral("personne"));
      // The greeting could not be recorded as shown, so it would come back at each start; it is
      // therefore not due when the folder cannot be written.
      EXPECT_FALSE(p.AccueilDu());
      p.MarquerAccueil();
      EXPECT_TRUE(p.InfoFirewall());  // for the session
      p.setVolume(80);
      EXPECT_FALSE(p.Enregistrer());
      // A failed save does not undo the value in memory.
      EXPECT_EQ(p.Volume(), 80);
      // Still 0 on the second start, since the first could not store its count.
      EXPECT_EQ(p.CompterLancement(), 0);
    }
    EXPECT_FALSE(QFile::exists(fichier));
  }
  // Gives write permission back, without which nothing in the folder could be created or removed
  // afterwards.
  QFile::setPermissions(protege, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QFile::remove(fichierOrdinaire);
}

TEST_F(Preferences, LAccueilNEstDuQuAuPremierDemarrage) {
  for (int demarrage = 0; demarrage < 2; ++demarrage) {
    TPreferences p(chemin);
    EXPECT_EQ(p.AccueilDu(), demarrage == 0);
    EXPECT_FALSE(QFile::exists(chemin) && demarrage == 0);  // nothing written before the greeting
    // Once stored, this mark is what makes the greeting no longer due for the second object.
    p.MarquerAccueil();
    EXPECT_TRUE(p.Enregistrer());
  }
  EXPECT_EQ(Lire(), QByteArray("[Général]\nInfoFirewall=1\n"));
}

TEST_F(Preferences, UnVerrouTenuNeFaitPasAttendreEtLEcritureSuitSaLiberation) {
  Ecrire("[Général]\nVolume=20\n");
  TPreferences p(chemin);
  QSignalSpy enregistre(&p, &TPreferences::Enregistre);
  VerrouTenu verrou(chemin);
  p.setVolume(30);
  // Returns at once: had it waited for the lock, the bounded wait would have
  // ended in a write without it.
  EXPECT_TRUE(p.Enregistrer());
  // The true result above does not mean that the file was written: the bytes are unchanged and
  // Enregistre was not emitted. The change stays pending until the lock is free.
  EXPECT_EQ(Lire(), QByteArray("[Général]\nVolume=20\n"));
  EXPECT_EQ(enregistre.count(), 0);
  verrou.Relacher();
  // No further call is made on p: the pending write goes through by itself while the event loop
  // runs.
  ASSERT_TRUE(enregistre.wait(5000));
  EXPECT_EQ(Lire(), QByteArray("[Général]\nVolume=30\n"));
}

TEST_F(Preferences, UnVerrouJamaisRelacheNEmpechePasLEcriture) {
  TPreferences p(chemin);
  QSignalSpy enregistre(&p, &TPreferences::Enregistre);
  VerrouTenu verrou(chemin);
  p.setSaison(4);
  // The lock is held to the end of the test, so only the time limit can let the write through:
  // after kDelaiVerrouMs it goes ahead without the lock. The extra 5000 ms leaves room for a slow
  // machine.
  ASSERT_TRUE(enregistre.wait(TPreferences::kDelaiVerrouMs + 5000));
  EXPECT_EQ(Lire(), QByteArray("[Général]\nSaison=4\n"));
}

TEST_F(Preferences, UneModificationDuFichierEstAnnoncee) {
  Ecrire("[Général]\nIP=http://avant\n");
  TPreferences p(chemin);
  EXPECT_EQ(p.IP(), QStringLiteral("http://avant"));
  QSignalSpy ip(&p, &TPreferences::IPChange);
  p.setVolume(10);  // pending: an edit of the file does not undo it
  // Goes through a separate TIniFile, as another program would, so p has to notice the change by
  // itself during the wait.
  ASSERT_TRUE(TIniFile(chemin).WriteString("Général", "IP", "HTTP://apres"));
  ASSERT_TRUE(ip.wait(5000));
  EXPECT_EQ(ip.first().first().toString(), QStringLiteral("HTTP://apres"));
  EXPECT_EQ(p.Volume(), 10);
  ASSERT_TRUE(p.Enregistrer());
  // The pending volume is merged into the file as it is now. Writing back the content read at the
  // start would have restored the old IP.
  EXPECT_EQ(Lire(), QByteArray("[Général]\nIP=HTTP://apres\nVolume=10\n"));
}

TEST_F(Preferences, LAncienneSectionPasseDansGeneral) {
  Ecrire("[Général]\nVolume=20\nPseudo=garde\n[zoe]\nVolume=80\nEn direct=1\n[Autre]\nk=v\n");
  TPreferences p(chemin);
  // The section is found whatever the case of its name. Its keys win over those of Général, so
  // Volume goes from 20 to 80, while Pseudo, which it lacks, stays as it was; the old section is
  // then removed.
  p.Ranger("Zoe");
  EXPECT_EQ(p.Volume(), 80);
  EXPECT_TRUE(p.EnDirect());
  EXPECT_EQ(p.Pseudo(), "garde");
  // p is still alive and Enregistrer was not called, so Ranger has written the file itself.
  EXPECT_EQ(Lire(), QByteArray("[Général]\nVolume=80\nPseudo=garde\nEn direct=1\n[Autre]\nk=v\n"));
}

TEST_F(Preferences, StatistiquesEffaceeSeulementQuandElleADesCles) {
  Ecrire("[Statistiques]\nEcoutes=12\n[Général]\nVolume=20\n");
  // The temporary object is destroyed at the end of the statement, so a write left pending would
  // also be done before Lire.
  TPreferences(chemin).Ranger("personne");
  EXPECT_EQ(Lire(), QByteArray("[Général]\nVolume=20\n"));
  // A header alone has no keys to erase, so the file must stay as it is.
  Ecrire("[Statistiques]\n[Général]\nVolume=20\n");
  TPreferences(chemin).Ranger("personne");
  EXPECT_EQ(Lire(), QByteArray("[Statistiques]\n[Général]\nVolume=20\n"));
}

TEST_F(Preferences, LaRemiseDuSecoursEffaceLaSection) {
  Ecrire("[*Secours*]\nSecours=5\n0=http://vieux\n1=http://vieux2\n2=http://vieux3\n");
  TPreferences p(chemin);
  EXPECT_EQ(p.AdressesSecours(), QStringList({"http://vieux", "http://vieux2", "http://vieux3"}));
  p.EnregistrerSecours({"http://a"}, std::nullopt);  // numbered over, the rest stays
  ASSERT_TRUE(p.Enregistrer());
  EXPECT_EQ(Lire(), QByteArray("[*Secours*]\nSecours=5\n0=http://a\n1=http://vieux2\n2=http://vieux3\n"));
  // With a date the section is emptied before it is filled again, so the old entries 1 and 2 go.
  // Without one, as above, they stay behind the new entry 0.
  p.EnregistrerSecours({"http://b"}, 99);
  ASSERT_TRUE(p.Enregistrer());
  EXPECT_EQ(Lire(), QByteArray("[*Secours*]\nSecours=99\n0=http://b\n"));
}

}  // namespace
