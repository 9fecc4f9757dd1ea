#include <gtest/gtest.h>

#include "Copies.h"
#include "InstanceUnique.h"
#include "Outils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace amp::test;

namespace {

class Instance : public EssaiDemarrage {
 protected:
  void SetUp() override {
    EssaiDemarrage::SetUp();
    EcrireReglages("[Général]\nInfoFirewall=1\n");
  }
};

TEST_F(Instance, LaDeuxiemeCopieReveilleLaPremiereEtSeRetireSansToucherAuxReglages) {
  // The first copy is the program's start-up without the window, whose own
  // writes would go on while the second copy runs; it says when it wakes.
  QProcess& premiere = copies.Lancer(CopieOccupee());
  ASSERT_TRUE(premiere.waitForReadyRead(10000));
  ASSERT_EQ(premiere.readLine(), "pret\n");
  const QByteArray reglages = LireReglages();
  const auto modification = QFileInfo(FichierReglages()).fileTime(QFileDevice::FileModificationTime);

  QProcess& seconde = copies.Lancer(Programme());
  ASSERT_TRUE(seconde.waitForFinished(10000));
  EXPECT_EQ(seconde.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(seconde.exitCode(), 0);
  EXPECT_EQ(LireReglages(), reglages);
  EXPECT_EQ(QFileInfo(FichierReglages()).fileTime(QFileDevice::FileModificationTime), modification);
  ASSERT_TRUE(premiere.waitForReadyRead(10000));
  EXPECT_EQ(premiere.readLine(), "reveil\n");
  EXPECT_EQ(premiere.state(), QProcess::Running);
}

TEST_F(Instance, UneCopieGeleeEstRemplacee) {
  QProcess& gelee = copies.Lancer(Programme());
  ASSERT_TRUE(Attendre(FenetreCreee));
  ::kill(static_cast<pid_t>(gelee.processId()), SIGSTOP);

  QProcess& remplacante = copies.Lancer(Programme());
  ASSERT_TRUE(gelee.waitForFinished(15000));
  EXPECT_EQ(gelee.exitStatus(), QProcess::CrashExit);  // ended by a signal
  EXPECT_EQ(remplacante.state(), QProcess::Running);

  // The new copy now answers in its turn.
  QProcess& troisieme = copies.Lancer(Programme());
  ASSERT_TRUE(troisieme.waitForFinished(15000));
  EXPECT_EQ(troisieme.exitCode(), 0);
  EXPECT_EQ(remplacante.state(), QProcess::Running);
}

TEST_F(Instance, UneCopieDontLeFilPrincipalEstGeleEstRemplacee) {
  // The process lives and its answering thread too; only its main thread
  // is frozen.
  QProcess& gelee = copies.Lancer(CopieOccupee(), {"--gelee"});
  ASSERT_TRUE(gelee.waitForReadyRead(10000));
  ASSERT_EQ(gelee.readLine(), "pret\n");

  QProcess& remplacante = copies.Lancer(CopieOccupee());
  ASSERT_TRUE(gelee.waitForFinished(15000));
  EXPECT_EQ(gelee.exitStatus(), QProcess::CrashExit);  // ended by a signal
  ASSERT_TRUE(remplacante.waitForReadyRead(10000));
  EXPECT_EQ(remplacante.readLine(), "pret\n");
  EXPECT_EQ(remplacante.state(), QProcess::Running);
}

TEST_F(Instance, UneCopieOccupeeNEstPasRemplaceeEtSeReveille) {
  // The first copy's main thread works until the second copy is done:
  // longer than the 2 s the second waits for its answer, turning its event
  // loop between steps.
  const QString finOccupation = DossierAccueil() + "/fin-occupation";
  QProcess& occupee = copies.Lancer(CopieOccupee(), {finOccupation});
  ASSERT_TRUE(occupee.waitForReadyRead(10000));
  ASSERT_EQ(occupee.readLine(), "pret\n");

  QProcess& seconde = copies.Lancer(CopieOccupee());
  const bool finie = seconde.waitForFinished(10000);
  QFile(finOccupation).open(QIODevice::WriteOnly);
  ASSERT_TRUE(finie);
  EXPECT_EQ(seconde.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(seconde.exitCode(), 0);

  // Between two steps of its work, the busy copy wakes up.
  ASSERT_TRUE(occupee.waitForReadyRead(70000));
  EXPECT_EQ(occupee.readLine(), "reveil\n");
  EXPECT_EQ(occupee.state(), QProcess::Running);
}

TEST_F(Instance, DeuxLancementsSimultanesNeFontQuUneCopie) {
  for (int tour = 0; tour < 3; ++tour) {
    SCOPED_TRACE(tour);
    Copies ensemble;
    QProcess& a = ensemble.Lancer(Programme());
    QProcess& b = ensemble.Lancer(Programme());
    // One of them finds the other answering and ends; the other stays.
    ASSERT_TRUE(Attendre([&] { return a.waitForFinished(10) || b.waitForFinished(10); }));
    QProcess& finie = a.state() == QProcess::NotRunning ? a : b;
    QProcess& restee = &finie == &a ? b : a;
    EXPECT_EQ(finie.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(finie.exitCode(), 0);
    EXPECT_FALSE(restee.waitForFinished(500));
    // The one that stays listens: a third start ends at once.
    QProcess& troisieme = ensemble.Lancer(Programme());
    ASSERT_TRUE(troisieme.waitForFinished(10000));
    EXPECT_EQ(troisieme.exitCode(), 0);
    EXPECT_EQ(restee.state(), QProcess::Running);
    ensemble.Arreter();
    Nettoyer();
    EcrireReglages("[Général]\nInfoFirewall=1\n");
  }
}

TEST_F(Instance, UnAutreProgrammeSurLeNomDeLaFenetreResteEnVie) {
  // The stranger: flock(1) holds the single-instance lock shared, and this
  // test process listens on the window's name without ever answering.
  QProcess tenant;
  tenant.start("flock", {"--shared", DossierExecution() + "Ampliphonie le Player.lock", "sleep", "60"});
  ASSERT_TRUE(tenant.waitForStarted());
  ASSERT_TRUE(Attendre([] { return QFile::exists(DossierExecution() + "Ampliphonie le Player.lock"); }));
  QLocalServer etranger;
  ASSERT_TRUE(etranger.listen(Socket("1.0")));

  QProcess& copie = copies.Lancer(Programme());
  // It waits for an answer, gives up, leaves the stranger alone, its socket
  // included, and starts normally.
  ASSERT_TRUE(Attendre(FenetreCreee, 15000));
  EXPECT_EQ(copie.state(), QProcess::Running);
  EXPECT_TRUE(etranger.isListening());
  QLocalSocket client;
  client.connectToServer(Socket("1.0"));
  EXPECT_TRUE(client.waitForConnected(2000));
  EXPECT_TRUE(etranger.waitForNewConnection(2000));
  tenant.kill();
  tenant.waitForFinished();
}

TEST_F(Instance, UneAutreVersionTourneACote) {
  QProcess& premiere = copies.Lancer(Programme());
  ASSERT_TRUE(Attendre([] { return QFile::exists(Socket("1.0")); }));
  QProcess& autre = copies.Lancer(AutreVersion());
  ASSERT_TRUE(Attendre([] { return QFile::exists(Socket("1.1")); }));
  EXPECT_FALSE(autre.waitForFinished(1000));
  EXPECT_EQ(autre.state(), QProcess::Running);
  EXPECT_EQ(premiere.state(), QProcess::Running);
}

// The answering side alone, in this process.
class ServeurReveil : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(chemin); }
  void TearDown() override { QFile::remove(chemin); }

  // Contacts the server from another thread while this one runs events,
  // until the answer and n wake-ups have come.
  ResultatContact Contacter(const int& reveils, int n) {
    std::atomic<int> resultat{-1};
    std::thread client([&] { resultat = static_cast<int>(ContacterCopieLancee(chemin)); });
    Attendre([&] {
      QCoreApplication::processEvents();
      return resultat != -1 && reveils == n;
    });
    client.join();
    return static_cast<ResultatContact>(resultat.load());
  }

  int argc = 1;
  char nom[5] = "test";
  char* argv[1] = {nom};
  QCoreApplication application{argc, argv};
  const QString chemin = DossierExecution() + "reveil-test";
};

TEST_F(ServeurReveil, RepondEtReveille) {
  int reveils = 0;
  TServeurReveil serveur(chemin);
  serveur.SurReveil([&] { ++reveils; });
  ASSERT_TRUE(serveur.Ecoute());
  EXPECT_EQ(Contacter(reveils, 1), ResultatContact::Repondu);
  EXPECT_EQ(reveils, 1);
  EXPECT_EQ(ContacterCopieLancee(chemin + "-absent"), ResultatContact::AucuneFenetre);
}

TEST(VerrouDemarrage, AttendLaCopieQuiDemarreEtPasUneCopieArretee) {
  const QString nom = QStringLiteral("verrou-essai");
  {
    auto premier = std::make_unique<TVerrouDemarrage>(nom);
    ASSERT_TRUE(premier->Tenu());
    // Held for good by a copy that stopped: given up after the delay.
    EXPECT_FALSE(TVerrouDemarrage(nom, 200).Tenu());
    // Released while another waits: the waiting one gets it.
    std::atomic<bool> tenu{false};
    std::thread attente([&] { tenu = TVerrouDemarrage(nom, 20000).Tenu(); });
    QThread::msleep(100);
    premier.reset();
    attente.join();
    EXPECT_TRUE(tenu);
  }
  // A wait given up leaves nothing held behind.
  EXPECT_TRUE(TVerrouDemarrage(nom, 5000).Tenu());
}

TEST_F(ServeurReveil, ArreteIlNeRetientPlusLaCopieQuiDemarre) {
  // What the program does when it is about to quit: a copy started during a
  // slow quit finds nobody and starts anew.
  int reveils = 0;
  TServeurReveil serveur(chemin);
  serveur.SurReveil([&] { ++reveils; });
  ASSERT_TRUE(serveur.Ecoute());
  serveur.Arreter();
  EXPECT_FALSE(serveur.Ecoute());
  EXPECT_FALSE(QFile::exists(chemin));
  EXPECT_EQ(Contacter(reveils, 0), ResultatContact::AucuneFenetre);
  TServeurReveil suivante(chemin);
  EXPECT_TRUE(suivante.Ecoute());
}

TEST_F(ServeurReveil, UnReveilAvantLaFenetreEstRenduEnsuite) {
  int reveils = 0;
  TServeurReveil serveur(chemin);
  EXPECT_EQ(Contacter(reveils, 0), ResultatContact::Repondu);
  QCoreApplication::processEvents();
  serveur.SurReveil([&] { ++reveils; });
  EXPECT_EQ(reveils, 0);  // delivered by the event loop, not from inside SurReveil
  Attendre([&] {
    QCoreApplication::processEvents();
    return reveils == 1;
  });
  EXPECT_EQ(reveils, 1);
}

TEST_F(ServeurReveil, NeRetirePasLeSocketDUnServeurVivant) {
  int reveils = 0;
  TServeurReveil premier(chemin);
  premier.SurReveil([&] { ++reveils; });
  ASSERT_TRUE(premier.Ecoute());
  {
    TServeurReveil second(chemin);
    EXPECT_FALSE(second.Ecoute());
  }
  // The first still owns the name and answers.
  EXPECT_EQ(Contacter(reveils, 1), ResultatContact::Repondu);
}

TEST_F(ServeurReveil, RemplaceLeSocketDUneCopieDisparue) {
  // A socket file left by a process that ended without removing it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  const QByteArray octets = QFile::encodeName(chemin);
  std::memcpy(adresse.sun_path, octets.constData(), static_cast<std::size_t>(octets.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(chemin));

  int reveils = 0;
  TServeurReveil serveur(chemin);
  serveur.SurReveil([&] { ++reveils; });
  ASSERT_TRUE(serveur.Ecoute());
  EXPECT_EQ(Contacter(reveils, 1), ResultatContact::Repondu);
}

TEST_F(ServeurReveil, DesClientsMuetsNeRetardentPasLaCopieQuiAppelle) {
  int reveils = 0;
  TServeurReveil serveur(chemin);
  serveur.SurReveil([&] { ++reveils; });
  // Three connections that never send their line, each waited for 1 s.
  QLocalSocket muets[3];
  for (QLocalSocket& muet : muets) {
    muet.connectToServer(chemin);
    ASSERT_TRUE(muet.waitForConnected(2000));
  }
  EXPECT_EQ(Contacter(reveils, 1), ResultatContact::Repondu);
  EXPECT_EQ(reveils, 1);
}

TEST_F(ServeurReveil, UneRequeteEtrangereNeReveillePas) {
  struct Cas {
    QByteArray envoi;
    bool reponse;
  } const cas[] = {{"ok\n", true}, {"NON\n", false}, {"", false}, {QByteArray(5000, 'O'), false}, {"OK", false}};
  int reveils = 0;
  TServeurReveil serveur(chemin);
  serveur.SurReveil([&] { ++reveils; });
  int attendus = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.envoi.left(10).toStdString());
    QLocalSocket client;
    client.connectToServer(chemin);
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(c.envoi);
    client.flush();
    // The answer waits for this thread's event loop to beat.
    QByteArray lu;
    Attendre(
        [&] {
          QCoreApplication::processEvents();
          lu += client.readAll();
          return client.state() == QLocalSocket::UnconnectedState;
        },
        5000);
    lu += client.readAll();
    EXPECT_EQ(lu, c.reponse ? QByteArray("OK\n") : QByteArray());
    if (c.reponse) ++attendus;
    Attendre(
        [&] {
          QCoreApplication::processEvents();
          return reveils == attendus;
        },
        500);
    EXPECT_EQ(reveils, attendus);
  }
}

}  // namespace
