#include "InstanceUnique.h"

#include "Outils.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <csignal>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kClasseFenetre = "TFicheAmpliphonie";
constexpr const char* kAtome = "OK";

// The peer runs under our user id and is this same program file.
bool PairEstCeProgramme(int descripteur, pid_t& pid) {
  struct ucred cred {};
  socklen_t taille = sizeof(cred);
  if (::getsockopt(descripteur, SOL_SOCKET, SO_PEERCRED, &cred, &taille) != 0) return false;
  if (cred.pid <= 0 || cred.uid != ::getuid() || cred.pid == ::getpid()) return false;
  struct stat lui {}, moi {};
  const QByteArray exe = "/proc/" + QByteArray::number(cred.pid) + "/exe";
  if (::stat(exe.constData(), &lui) != 0 || ::stat("/proc/self/exe", &moi) != 0) return false;
  if (lui.st_dev != moi.st_dev || lui.st_ino != moi.st_ino) return false;
  pid = cred.pid;
  return true;
}

// Waits until the process is gone (or only a zombie), at most delaiMs.
void AttendreFin(pid_t pid, int delaiMs) {
  QElapsedTimer chrono;
  chrono.start();
  const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
  while (chrono.elapsed() < delaiMs) {
    QFile f(stat);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray ligne = f.readAll();
    const qsizetype p = ligne.lastIndexOf(')');
    if (p < 0 || p + 2 >= ligne.size() || ligne[p + 2] == 'Z' || ligne[p + 2] == 'X') return;
    QThread::msleep(10);
  }
}

}  // namespace

QString CheminSocketFenetre(const QString& titreLogiciel) {
  return DossierExecution() + QString::fromLatin1(kClasseFenetre) + u' ' + titreLogiciel;
}

ResultatContact ContacterCopieLancee(const QString& cheminSocket, int delaiMs) {
  QDeadlineTimer echeance(delaiMs);
  QLocalSocket socket;
  socket.connectToServer(cheminSocket);
  if (!socket.waitForConnected(static_cast<int>(echeance.remainingTime()))) return ResultatContact::AucuneFenetre;

  socket.write(QByteArray(kAtome) + '\n');
  socket.flush();
  QByteArray reponse;
  while (!echeance.hasExpired() && !reponse.contains('\n')) {
    if (!socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, echeance.remainingTime())))) break;
    reponse += socket.read(256);
    if (reponse.size() > 256) break;
  }
  if (reponse.trimmed().compare(kAtome, Qt::CaseInsensitive) == 0) return ResultatContact::Repondu;

  // No answer in time: a hung copy of this program is replaced; anything
  // else is left alone.
  pid_t pid = 0;
  if (socket.state() == QLocalSocket::ConnectedState && PairEstCeProgramme(static_cast<int>(socket.socketDescriptor()), pid)) {
    socket.abort();
    ::kill(pid, SIGKILL);
    AttendreFin(pid, 2000);
    return ResultatContact::Remplacee;
  }
  return ResultatContact::AucuneFenetre;
}

ServeurReveil::ServeurReveil(const QString& cheminSocket, std::function<void()> reveil, QObject* parent)
    : QObject(parent), serveur_(new QLocalServer(this)), reveil_(std::move(reveil)) {
  serveur_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(cheminSocket);
  serveur_->listen(cheminSocket);
  connect(serveur_, &QLocalServer::newConnection, this, &ServeurReveil::connexionEntrante);
}

bool ServeurReveil::ecoute() const { return serveur_->isListening(); }

void ServeurReveil::connexionEntrante() {
  while (QLocalSocket* socket = serveur_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 256) socket->abort();
        return;
      }
      const QByteArray nom = socket->readLine(257).trimmed();
      if (nom.compare(kAtome, Qt::CaseInsensitive) != 0) {
        socket->disconnectFromServer();
        return;
      }
      // Answer first, so the other copy never waits on what the wake-up does.
      socket->write(QByteArray(kAtome) + '\n');
      socket->flush();
      socket->disconnectFromServer();
      if (reveil_) reveil_();
    });
  }
}
