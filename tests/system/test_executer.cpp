/*
 * Checks what may be handed to the desktop: Executer passes on web and mail addresses only, and
 * OuvrirFichierReglages only a plain settings file. Bureau registers itself with QDesktopServices
 * and records each address in place of opening it, so a test compares the returned result with
 * what Ouvertes received. The fixture gives each test a new Bureau and removes its files from the
 * temporary home afterwards.
 */
#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "ApplicationQt.h"
#include "Outils.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>

namespace {

// Stands in for the desktop: records what would have been opened.
class Bureau : public QObject {
  Q_OBJECT
 public:
  // Schemes that must be refused are registered too, so one passed on by mistake is recorded here
  // and nothing really opens.
  Bureau() {
    for (const char* schema : {"http", "https", "mailto", "file", "ftp", "javascript", "smb"})
      QDesktopServices::setUrlHandler(schema, this, "Ouvrir");
  }
  // The handlers point to this object, so they are withdrawn before it goes.
  ~Bureau() override {
    for (const char* schema : {"http", "https", "mailto", "file", "ftp", "javascript", "smb"})
      QDesktopServices::unsetUrlHandler(schema);
  }
  // Qt calls this by the name given to setUrlHandler, so it must stay invokable and keep that
  // spelling.
  Q_INVOKABLE void Ouvrir(const QUrl& adresse) { Ouvertes.append(adresse); }
  QList<QUrl> Ouvertes;
};

// Each test removes the files it made.
class Executer : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const QString& chemin : faits_) QFile::remove(chemin);
  }
  // Notes the path for TearDown before any file exists there; removing one that was never made
  // does no harm.
  QString Chemin(const QString& nom) {
    faits_.append(QDir(amp::test::DossierAccueil()).filePath(nom));
    return faits_.back();
  }
  QString Fichier(const QString& nom, const QByteArray& contenu, QFile::Permissions droits) {
    const QString chemin = Chemin(nom);
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    f.close();
    // Rights come after writing, since some tests ask for a file its owner cannot write.
    f.setPermissions(droits);
    return chemin;
  }
  Bureau bureau;

 private:
  QStringList faits_;
};

TEST_F(Executer, SeulesLesAdressesWebEtCourrierSontConfieesAuBureau) {
  struct Cas {
    QString fichier;
    bool confiee;
  } const cas[] = {
      {"http://127.0.0.1:8780/~antenne/redirection.php?id=chat", true},
      {"HTTPS://exemple.invalid/page", true},
      {"mailto:auteur@ampliphonie.invalid", true},
      {"file:///bin/sh", false},
      {"/bin/sh", false},
      {"sh", false},
      {"javascript:alert(1)", false},
      {"ftp://exemple.invalid/", false},
      {"smb://serveur/partage", false},
      {"http://", false},
      {"mailto:", false},
      {"C:\\Windows\\notepad.exe", false},
      {"", false},
      {"http://exemple.invalid/ espace", false},
  };
  int attendues = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.fichier.toStdString());
    // The leading :: is needed: inside the fixture, plain Executer names the class.
    EXPECT_EQ(::Executer(c.fichier, "", "", kSW_SHOWNORMAL), c.confiee);
    if (c.confiee) {
      ++attendues;
      // Fatal, so that back() is not called on an empty list.
      ASSERT_EQ(bureau.Ouvertes.size(), attendues);
      EXPECT_EQ(bureau.Ouvertes.back().scheme(), QUrl(c.fichier).scheme().toLower());
    }
    // For a refused row the count must stay where it was, whatever Executer returned.
    EXPECT_EQ(bureau.Ouvertes.size(), attendues);
  }
}

TEST_F(Executer, UnProgrammeNEstJamaisLance) {
  const QString marque = Chemin("lance");
  // The script is executable by its owner and would create the marker if run, so a missing marker
  // is real evidence.
  const QString script = Fichier("programme.sh", "#!/bin/sh\ntouch '" + marque.toUtf8() + "'\n",
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(::Executer(script, "--option", amp::test::DossierAccueil(), kSW_SHOWNORMAL));
  EXPECT_FALSE(OuvrirFichierReglages(script));
  QThread::msleep(500);  // a program started would have left its mark by now
  EXPECT_FALSE(QFile::exists(marque));
  EXPECT_TRUE(bureau.Ouvertes.isEmpty());
}

TEST_F(Executer, LeFichierDeReglagesEstOuvertEtJamaisLance) {
  const QString ini = Fichier("reglages.ini", "[Général]\nVolume=50\n", QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(OuvrirFichierReglages(ini));
  ASSERT_EQ(bureau.Ouvertes.size(), 1);
  EXPECT_EQ(bureau.Ouvertes[0], QUrl::fromLocalFile(ini));

  // Each refused path breaks one condition: an executable file, a link (though its target was just
  // accepted), a missing file and a folder.
  const QString executable = Fichier("reglages-x.ini", "[Général]\n", QFile::ReadOwner | QFile::ExeOwner);
  const QString lien = Chemin("lien.ini");
  QFile::link(ini, lien);
  for (const QString& refuse :
       {executable, lien, QDir(amp::test::DossierAccueil()).filePath("absent.ini"), amp::test::DossierAccueil()}) {
    SCOPED_TRACE(refuse.toStdString());
    EXPECT_FALSE(OuvrirFichierReglages(refuse));
  }
  EXPECT_EQ(bureau.Ouvertes.size(), 1);
}

}  // namespace

#include "test_executer.moc"
