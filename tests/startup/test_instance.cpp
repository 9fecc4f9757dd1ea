#include <gtest/gtest.h>

#include "Copies.h"
#include "InstanceUnique.h"
#include "Outils.h"

#include <QCoreApplication>
#include <QLocalServer>

#include <atomic>
#include <csignal>
#include <thread>

using namespace amp::test;

namespace {

class Instance : public ::testing::Test {
 protected:
  void SetUp() override { EcrireReglages("[Général]\nInfoFirewall=1\n"); }
  Copies copies;
};

TEST_F(Instance, LaDeuxiemeCopieReveilleLaPremiereEtSeRetireSansToucherAuxReglages) {
  QProcess& premiere = copies.lancer(Programme());
  ASSERT_TRUE(Attendre([] { return QFile::exists(Socket("1.0")); }));
  const QByteArray reglages = LireReglages();

  QProcess& seconde = copies.lancer(Programme());
  ASSERT_TRUE(seconde.waitForFinished(10000));
  EXPECT_EQ(seconde.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(seconde.exitCode(), 0);
  EXPECT_EQ(premiere.state(), QProcess::Running);
  EXPECT_EQ(LireReglages(), reglages);
}

TEST_F(Instance, UneCopieGeleeEstRemplacee) {
  QProcess& gelee = copies.lancer(Programme());
  ASSERT_TRUE(Attendre([] { return QFile::exists(Socket("1.0")); }));
  ::kill(static_cast<pid_t>(gelee.processId()), SIGSTOP);

  QProcess& remplacante = copies.lancer(Programme());
  ASSERT_TRUE(gelee.waitForFinished(15000));
  EXPECT_EQ(gelee.exitStatus(), QProcess::CrashExit);  // ended by a signal
  EXPECT_EQ(remplacante.state(), QProcess::Running);

  // The new copy now answers in its turn.
  QProcess& troisieme = copies.lancer(Programme());
  ASSERT_TRUE(troisieme.waitForFinished(15000));
  EXPECT_EQ(troisieme.exitCode(), 0);
  EXPECT_EQ(remplacante.state(), QProcess::Running);
}

TEST_F(Instance, UnAutreProgrammeSurLeNomDeLaFenetreResteEnVie) {
  // This test process plays the stranger: it holds the lock and listens on
  // the window's name without ever answering.
  ASSERT_FALSE(DejaLance("Ampliphonie le Player"));
  QLocalServer etranger;
  ASSERT_TRUE(etranger.listen(Socket("1.0")));

  QProcess& copie = copies.lancer(Programme());
  // It waits for an answer, gives up, leaves us alone and starts normally.
  ASSERT_FALSE(copie.waitForFinished(4000));
  EXPECT_EQ(copie.state(), QProcess::Running);

  QProcess& autre = copies.lancer(Programme());
  ASSERT_TRUE(autre.waitForFinished(15000));
  EXPECT_EQ(autre.exitCode(), 0);
}

TEST_F(Instance, UneAutreVersionTourneACote) {
  QProcess& premiere = copies.lancer(Programme());
  ASSERT_TRUE(Attendre([] { return QFile::exists(Socket("1.0")); }));
  QProcess& autre = copies.lancer(AutreVersion());
  ASSERT_TRUE(Attendre([] { return QFile::exists(Socket("1.1")); }));
  EXPECT_FALSE(autre.waitForFinished(1000));
  EXPECT_EQ(autre.state(), QProcess::Running);
  EXPECT_EQ(premiere.state(), QProcess::Running);
}

TEST(ServeurReveil, RepondEtReveille) {
  int argc = 1;
  char nom[] = "test";
  char* argv[] = {nom};
  QCoreApplication application(argc, argv);
  const QString chemin = DossierExecution() + "reveil-test";
  int reveils = 0;
  ServeurReveil serveur(chemin, [&] { ++reveils; });
  ASSERT_TRUE(serveur.ecoute());

  std::atomic<int> resultat{-1};
  std::thread client([&] { resultat = static_cast<int>(ContacterCopieLancee(chemin)); });
  Attendre([&] {
    QCoreApplication::processEvents();
    return resultat != -1 && reveils == 1;
  });
  client.join();
  EXPECT_EQ(resultat, static_cast<int>(ResultatContact::Repondu));
  EXPECT_EQ(reveils, 1);

  EXPECT_EQ(ContacterCopieLancee(chemin + "-absent"), ResultatContact::AucuneFenetre);
}

}  // namespace
