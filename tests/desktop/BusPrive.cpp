/*
 * Runs a private D-Bus session daemon for tests, so that they do not touch the user's own bus. The
 * constructor starts the daemon and keeps the address it prints, which both the connections opened
 * in this process and the client programs then use. The destructor closes those connections before
 * it stops the daemon.
 */
#include "BusPrive.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

#include "AccueilTemporaire.h"

namespace amp::test {

TBusPrive::TBusPrive() {
  const QString dossier = DossierAccueil() + QStringLiteral("/tmp");
  QDir().mkpath(dossier);
  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--address=unix:tmpdir=") + dossier, QStringLiteral("--print-address=1")});
  // Separate channels keep the daemon's error messages out of standard output, where the first
  // line is read as the address.
  daemon_.setProcessChannelMode(QProcess::SeparateChannels);
  daemon_.start();
  if (!daemon_.waitForStarted(10000)) return;
  // The daemon prints its address once it listens.
  while (!daemon_.canReadLine() && daemon_.state() == QProcess::Running) daemon_.waitForReadyRead(10000);
  // If the daemon stopped before printing a line, the address stays empty.
  adresse_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

TBusPrive::~TBusPrive() {
  for (const QString& nom : connexions_) QDBusConnection::disconnectFromBus(nom);
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
      daemon_.kill();
      daemon_.waitForFinished(5000);
    }
  }
}

QDBusConnection TBusPrive::Connexion(const QString& nom) {
  // Qt keeps connection names for the whole process, so this object's address is added to let two
  // live buses use the same nom.
  const QString unique = nom + u'-' + QString::number(reinterpret_cast<quintptr>(this), 16);
  connexions_ << unique;
  return QDBusConnection::connectToBus(adresse_, unique);
}

TBusPrive::TResultat TBusPrive::Executer(const QString& programme, const QStringList& arguments) {
  QProcess client;
  QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
  environnement.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), adresse_);
  client.setProcessEnvironment(environnement);
  client.start(programme, arguments);
  TResultat resultat;
  if (!client.waitForStarted(10000)) return resultat;
  // Not waitForFinished: the client's calls are answered by this thread.
  if (!QTest::qWaitFor([&client] { return client.state() == QProcess::NotRunning; }, 20000)) {
    client.kill();
    client.waitForFinished(5000);
    return resultat;
  }
  // A client that crashed gives -1, since its exit code means nothing then.
  resultat.Code = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
  resultat.Sortie = QString::fromUtf8(client.readAllStandardOutput()).trimmed();
  resultat.Erreurs = QString::fromUtf8(client.readAllStandardError()).trimmed();
  return resultat;
}

}  // namespace amp::test
