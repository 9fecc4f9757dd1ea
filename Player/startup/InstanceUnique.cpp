#include "InstanceUnique.h"

#include "Outils.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* kClasseFenetre = "TFicheAmpliphonie";
constexpr const char* kAtome = "OK";
// The longest request line read; the atom's name holds at most 255 characters.
constexpr int kTailleMaxRequete = 256;
// How long the answering thread waits for a connected copy's line.
constexpr int kDelaiRequeteMs = 1000;
// Connections waited for at once; more are closed at once.
constexpr std::size_t kClientsMax = 32;

// The peer runs under our user id and is this same program file.
bool PairEstCeProgramme(int descripteur, pid_t& pid) {
  struct ucred cred {};
  socklen_t taille = sizeof(cred);
  if (::getsockopt(descripteur, SOL_SOCKET, SO_PEERCRED, &cred, &taille) != 0) return false;
  if (cred.pid <= 0 || cred.uid != ::getuid() || cred.pid == ::getpid()) return false;
  struct stat lui {
  }, moi{};
  const QByteArray exe = "/proc/" + QByteArray::number(cred.pid) + "/exe";
  if (::stat(exe.constData(), &lui) != 0 || ::stat("/proc/self/exe", &moi) != 0) return false;
  if (lui.st_dev != moi.st_dev || lui.st_ino != moi.st_ino) return false;
  pid = cred.pid;
  return true;
}

// Waits, at most delaiMs, until the killed copy's listening socket is
// closed: the connection waiting in its queue then ends. The process may be
// reported dead ("Z") before its threads have all left and its files are
// closed; its socket, still accepting, would keep this copy from listening.
void AttendreFermeture(int connexion, int delaiMs) {
  const QDeadlineTimer echeance(delaiMs);
  char octet;
  while (!echeance.hasExpired()) {
    pollfd p{connexion, POLLIN, 0};
    const int pret = ::poll(&p, 1, static_cast<int>(echeance.remainingTime()));
    if (pret < 0 && errno == EINTR) continue;
    if (pret <= 0) return;
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;
    const ssize_t n = ::recv(connexion, &octet, 1, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
  }
}

bool AdresseSocket(const QByteArray& chemin, sockaddr_un& adresse) {
  adresse = sockaddr_un{};
  adresse.sun_family = AF_UNIX;
  if (chemin.isEmpty() || static_cast<std::size_t>(chemin.size()) >= sizeof(adresse.sun_path)) return false;
  std::memcpy(adresse.sun_path, chemin.constData(), static_cast<std::size_t>(chemin.size()));
  return true;
}

// Something accepts connections on that socket: a live program.
bool SocketVivant(const sockaddr_un& adresse) {
  const int essai = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (essai < 0) return true;  // cannot tell: leave it alone
  const bool vivant = ::connect(essai, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) == 0;
  ::close(essai);
  return vivant;
}

// A connected copy whose line is awaited.
struct Client {
  int fd;
  QByteArray requete;
  QDeadlineTimer echeance;
};

// What a readable client has sent so far: nullopt while its line is not
// complete, else whether it was the atom.
std::optional<bool> LireRequete(Client& client) {
  char tampon[kTailleMaxRequete + 1];
  const ssize_t n = ::recv(client.fd, tampon, sizeof(tampon), MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return std::nullopt;
  if (n <= 0) return false;  // closed or failed before the end of its line
  client.requete.append(tampon, n);
  const qsizetype fin = client.requete.indexOf('\n');
  if (fin < 0) {
    if (client.requete.size() > kTailleMaxRequete) return false;
    return std::nullopt;
  }
  return client.requete.left(fin).trimmed().compare(kAtome, Qt::CaseInsensitive) == 0;
}

bool EnvoyerAtome(int fd) {
  const QByteArray reponse = QByteArray(kAtome) + '\n';
  return ::send(fd, reponse.constData(), static_cast<std::size_t>(reponse.size()), MSG_NOSIGNAL) == reponse.size();
}

}  // namespace

QString CheminSocketFenetre(const QString& titreLogiciel) {
  return DossierExecution() + QString::fromLatin1(kClasseFenetre) + u' ' + titreLogiciel;
}

ResultatContact ContacterCopieLancee(const QString& cheminSocket, int delaiMs) {
  // A plain Unix socket, as on the answering side: Qt's local socket would
  // load the whole network module (and its proxy library) into every copy of
  // the program for these two lines of text.
  const QDeadlineTimer echeance(delaiMs);
  sockaddr_un adresse;
  if (!AdresseSocket(QFile::encodeName(cheminSocket), adresse)) return ResultatContact::AucuneFenetre;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return ResultatContact::AucuneFenetre;
  struct TFermeture {
    int Fd;
    ~TFermeture() { ::close(Fd); }
  } fermeture{fd};
  // A copy whose queue of connections is full makes connect wait: no longer
  // than the delay (the wait ends with EAGAIN).
  const auto attente = static_cast<long>(std::max<qint64>(1, echeance.remainingTime()));
  const timeval limite{attente / 1000, (attente % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof(limite));
  int connecte;
  do {
    connecte = ::connect(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse));
  } while (connecte != 0 && errno == EINTR && !echeance.hasExpired());
  if (connecte != 0 || !EnvoyerAtome(fd)) return ResultatContact::AucuneFenetre;

  QByteArray reponse;
  bool ferme = false;  // the other side closed (or the connection failed)
  while (!echeance.hasExpired() && !reponse.contains('\n') && reponse.size() <= kTailleMaxRequete) {
    pollfd p{fd, POLLIN, 0};
    const int pret = ::poll(&p, 1, static_cast<int>(std::max<qint64>(1, echeance.remainingTime())));
    if (pret < 0 && errno == EINTR) continue;
    if (pret <= 0) break;
    char tampon[kTailleMaxRequete + 1];
    const ssize_t n = ::recv(fd, tampon, sizeof(tampon), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      ferme = true;
      break;
    }
    reponse.append(tampon, n);
  }
  if (reponse.trimmed().compare(kAtome, Qt::CaseInsensitive) == 0) return ResultatContact::Repondu;

  // No answer in time from a copy whose answering thread never waits on
  // anything else: it is stopped or broken. A copy of this program is
  // replaced; anything else, or a copy that closed the connection, is left alone.
  pid_t pid = 0;
  if (!ferme && PairEstCeProgramme(fd, pid)) {
    // Waited for until all its threads have left, and with them its files
    // (its listening socket among them): a process descriptor becomes
    // readable only then. The connection's end alone can come first, when
    // its descriptor was closed before the listening one.
    const int processus = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    ::kill(pid, SIGKILL);
    if (processus >= 0) {
      pollfd p{processus, POLLIN, 0};
      while (::poll(&p, 1, 5000) < 0 && errno == EINTR) {
      }
      ::close(processus);
    } else {
      AttendreFermeture(fd, 5000);
    }
    return ResultatContact::Remplacee;
  }
  return ResultatContact::AucuneFenetre;
}

TVerrouDemarrage::TVerrouDemarrage(const QString& nom, int delaiMs) {
  const QString dossier = DossierExecution();
  if (dossier.isEmpty()) return;
  QString fichier = nom;
  fichier.replace(u'/', u'_');
  const QByteArray chemin = QFile::encodeName(dossier + fichier + QStringLiteral(".demarrage.lock"));
  const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return;
  }
  if (errno != EWOULDBLOCK) {
    ::close(fd);
    return;
  }
  // Another copy is starting. A helper thread blocks in flock while this one
  // waits for its outcome, at most delaiMs, so that a copy stopped while it
  // holds the lock delays the others by that much only; nothing polls. A
  // helper that gets the lock after the wait was given up releases it at once.
  struct TAttente {
    std::mutex Verrou;
    std::condition_variable Fin;
    bool Obtenu = false;
    bool Echoue = false;
    bool Abandonne = false;
  };
  const auto attente = std::make_shared<TAttente>();
  std::thread([attente, fd] {
    int resultat;
    do {
      resultat = ::flock(fd, LOCK_EX);
    } while (resultat != 0 && errno == EINTR);
    const std::lock_guard garde(attente->Verrou);
    if (resultat != 0 || attente->Abandonne) {
      ::close(fd);
      attente->Echoue = true;
    } else {
      attente->Obtenu = true;
    }
    attente->Fin.notify_all();
  }).detach();
  std::unique_lock garde(attente->Verrou);
  attente->Fin.wait_for(garde, std::chrono::milliseconds(delaiMs), [&] { return attente->Obtenu || attente->Echoue; });
  if (attente->Obtenu)
    fd_ = fd;
  else
    attente->Abandonne = true;  // the helper closes the descriptor
}

TVerrouDemarrage::~TVerrouDemarrage() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

TServeurReveil::TServeurReveil(const QString& cheminSocket, QObject* parent)
    : QObject(parent), chemin_(QFile::encodeName(cheminSocket)) {
  sockaddr_un adresse;
  if (!AdresseSocket(chemin_, adresse)) return;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const auto lier = [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) == 0; };
  if (!lier()) {
    // The name is taken. A socket that nobody accepts on any more is the
    // leftover of a copy that ended without tidying up: it goes. A live
    // one, or anything that is not a socket, stays, and this copy runs
    // without being woken.
    struct stat st {};
    if (errno != EADDRINUSE || ::lstat(chemin_.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        SocketVivant(adresse) || ::unlink(chemin_.constData()) != 0 || !lier()) {
      ::close(fd);
      return;
    }
  }
  struct stat st {};
  if (::chmod(chemin_.constData(), 0600) != 0 || ::listen(fd, 16) != 0 || ::lstat(chemin_.constData(), &st) != 0 ||
      ::pipe2(arret_, O_CLOEXEC) != 0 || ::pipe2(pouls_, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::unlink(chemin_.constData());
    ::close(fd);
    return;
  }
  peripherique_ = st.st_dev;
  inoeud_ = st.st_ino;
  ecoute_ = fd;
  fil_ = std::thread([this] { Servir(); });
}

TServeurReveil::~TServeurReveil() {
  Arreter();
  for (int* tube : {arret_, pouls_})
    for (int i = 0; i < 2; ++i)
      if (tube[i] >= 0) ::close(tube[i]);
}

void TServeurReveil::Arreter() {
  if (fil_.joinable()) {
    const char fin = 0;
    [[maybe_unused]] const ssize_t ecrit = ::write(arret_[1], &fin, 1);
    fil_.join();
  }
  if (ecoute_ >= 0) {
    // The name is removed only while it is still the socket we made.
    struct stat st {};
    if (::lstat(chemin_.constData(), &st) == 0 && st.st_dev == peripherique_ && st.st_ino == inoeud_)
      ::unlink(chemin_.constData());
    ::close(ecoute_);
    ecoute_ = -1;
  }
}

void TServeurReveil::SurReveil(std::function<void()> reveil) {
  reveil_ = std::move(reveil);
  for (; reveilsEnAttente_ > 0; --reveilsEnAttente_)
    QMetaObject::invokeMethod(
        this, [this] { ReveilRecu(); }, Qt::QueuedConnection);
}

void TServeurReveil::Servir() {
  // Every connected copy is waited for at the same time, each at most
  // kDelaiRequeteMs for its line: one that says nothing delays no other. A
  // copy that asked is answered once the main thread has shown that it
  // turns (a beat asked of it through its event loop); a frozen main thread
  // never beats, so the copy that asked gets no answer and replaces this one.
  std::vector<Client> clients;
  std::vector<Client> enAttenteDuPouls;
  bool poulsDemande = false;
  std::vector<pollfd> attente;
  for (;;) {
    attente.assign({{ecoute_, POLLIN, 0}, {arret_[0], POLLIN, 0}, {pouls_[0], POLLIN, 0}});
    qint64 delaiMs = -1;
    for (const Client& c : clients) {
      attente.push_back({c.fd, POLLIN, 0});
      const qint64 reste = c.echeance.remainingTime();
      delaiMs = delaiMs < 0 ? reste : std::min(delaiMs, reste);
    }
    for (const Client& c : enAttenteDuPouls) attente.push_back({c.fd, POLLIN, 0});
    if (::poll(attente.data(), attente.size(), static_cast<int>(delaiMs)) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (attente[1].revents != 0 || (attente[0].revents & (POLLERR | POLLNVAL)) != 0) break;

    // A copy that hangs up (or says more) while it waits for the beat is let go.
    std::vector<Client> toujours;
    for (std::size_t i = 0; i < enAttenteDuPouls.size(); ++i) {
      Client& c = enAttenteDuPouls[i];
      char octet;
      if (attente[clients.size() + 3 + i].revents != 0 && ::recv(c.fd, &octet, 1, MSG_DONTWAIT) != -1)
        ::close(c.fd);
      else
        toujours.push_back(std::move(c));
    }
    enAttenteDuPouls = std::move(toujours);

    if ((attente[2].revents & POLLIN) != 0) {
      char battements[64];
      while (::read(pouls_[0], battements, sizeof(battements)) > 0) {
      }
      poulsDemande = false;
      for (const Client& c : enAttenteDuPouls) {
        // Answered first, so the other copy never waits on what the wake-up does.
        const bool reveil = EnvoyerAtome(c.fd);
        ::close(c.fd);
        if (reveil)
          QMetaObject::invokeMethod(
              this, [this] { ReveilRecu(); }, Qt::QueuedConnection);
      }
      enAttenteDuPouls.clear();
    }

    std::vector<Client> restants;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      std::optional<bool> atome;
      if (attente[i + 3].revents != 0)
        atome = LireRequete(c);
      else if (c.echeance.hasExpired())
        atome = false;
      if (!atome)
        restants.push_back(std::move(c));
      else if (*atome && enAttenteDuPouls.size() < kClientsMax)
        enAttenteDuPouls.push_back(std::move(c));
      else
        ::close(c.fd);
    }
    clients = std::move(restants);
    if (!enAttenteDuPouls.empty() && !poulsDemande) {
      poulsDemande = true;
      QMetaObject::invokeMethod(
          this, [this] { Battre(); }, Qt::QueuedConnection);
    }

    if ((attente[0].revents & POLLIN) != 0) {
      const int fd = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0 && clients.size() >= kClientsMax)
        ::close(fd);  // a flood: the copies already connected come first
      else if (fd >= 0)
        clients.push_back(Client{fd, QByteArray(), QDeadlineTimer(kDelaiRequeteMs)});
    }
  }
  for (const Client& c : clients) ::close(c.fd);
  for (const Client& c : enAttenteDuPouls) ::close(c.fd);
}

void TServeurReveil::Battre() {
  const char battement = 1;
  [[maybe_unused]] const ssize_t ecrit = ::write(pouls_[1], &battement, 1);
}

void TServeurReveil::ReveilRecu() {
  if (reveil_)
    reveil_();
  else
    ++reveilsEnAttente_;
}
