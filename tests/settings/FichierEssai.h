#pragma once
// A settings file in the test's private home, written and read as bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "AccueilTemporaire.h"

// Each test starts without the file and removes it (and its lock file).
class FichierEssai : public ::testing::Test {
 protected:
  QString chemin = QDir(amp::test::DossierAccueil()).filePath("reglages.ini");

  void SetUp() override { Retirer(); }
  void TearDown() override { Retirer(); }
  void Retirer() {
    QFile::remove(chemin);
    QFile::remove(chemin + ".lock");
  }

  void Ecrire(const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
  }
  QByteArray Lire() {
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
};
