#include "ServeurEssai.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Horloge = std::chrono::steady_clock;

std::string minuscules(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

std::string blocMeta(const std::string& titre) {
  std::string texte = "StreamTitle='" + titre + "';";
  texte.resize(std::min<std::size_t>(4080, (texte.size() + 15) / 16 * 16), '\0');
  return std::string(1, char(texte.size() / 16)) + texte;
}

}  // namespace

ServeurEssai::ServeurEssai() {
  ecoute_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int oui = 1;
  ::setsockopt(ecoute_, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (::bind(ecoute_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ecoute_, 32) != 0)
    throw std::runtime_error("ServeurEssai: bind");
  socklen_t l = sizeof a;
  ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&a), &l);
  port_ = ntohs(a.sin_port);
  accepteur_ = std::thread([this] { accepter(); });
}

ServeurEssai::~ServeurEssai() {
  arreter_ = true;
  accepteur_.join();
  std::vector<std::thread> fils;
  {
    std::lock_guard verrou(mutex_);
    fils.swap(connexions_);
  }
  for (auto& f : fils) f.join();
  ::close(ecoute_);
}

void ServeurEssai::ajouter(const std::string& chemin, Route route) {
  std::lock_guard verrou(mutex_);
  routes_[chemin] = std::move(route);
}

void ServeurEssai::definirTitre(const std::string& chemin, const std::string& titre) {
  std::lock_guard verrou(mutex_);
  titres_[chemin] = titre;
}

std::string ServeurEssai::adresse(const std::string& chemin) const {
  return "http://127.0.0.1:" + std::to_string(port_) + chemin;
}

int ServeurEssai::requetes(const std::string& chemin) const {
  std::lock_guard verrou(mutex_);
  auto it = requetes_.find(chemin);
  return it == requetes_.end() ? 0 : it->second;
}

void ServeurEssai::reprendre(const std::string& chemin) {
  std::lock_guard verrou(mutex_);
  repris_.insert(chemin);
}

void ServeurEssai::liberer(const std::string& chemin) {
  std::lock_guard verrou(mutex_);
  liberes_.insert(chemin);
}

int ServeurEssai::ouvertes(const std::string& chemin) const {
  std::lock_guard verrou(mutex_);
  auto it = ouvertes_.find(chemin);
  return it == ouvertes_.end() ? 0 : it->second;
}

void ServeurEssai::accepter() {
  while (!arreter_) {
    pollfd p{ecoute_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int client = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard verrou(mutex_);
    connexions_.emplace_back([this, client] {
      servir(client);
      ::close(client);
    });
  }
}

bool ServeurEssai::envoyer(int client, const char* donnees, std::size_t taille) {
  while (taille > 0) {
    if (arreter_) return false;
    pollfd p{client, POLLOUT, 0};
    const int r = ::poll(&p, 1, 50);
    if (r < 0) return false;
    if (r == 0) continue;
    if (p.revents & (POLLERR | POLLHUP)) return false;
    const ssize_t n = ::send(client, donnees, taille, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    donnees += n;
    taille -= std::size_t(n);
  }
  return true;
}

void ServeurEssai::servir(int client) {
  // The request head, bounded.
  std::string tete;
  const auto limite = Horloge::now() + std::chrono::seconds(10);
  while (tete.find("\r\n\r\n") == std::string::npos && tete.size() < 16384 && Horloge::now() < limite) {
    if (arreter_) return;
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char tampon[2048];
    const ssize_t n = ::recv(client, tampon, sizeof tampon, 0);
    if (n <= 0) return;
    tete.append(tampon, std::size_t(n));
  }
  const auto espace1 = tete.find(' ');
  const auto espace2 = tete.find(' ', espace1 + 1);
  if (espace1 == std::string::npos || espace2 == std::string::npos) return;
  const std::string chemin = tete.substr(espace1 + 1, espace2 - espace1 - 1);
  const std::string entetes = minuscules(tete);
  Route route;
  {
    std::lock_guard verrou(mutex_);
    ++requetes_[chemin];
    auto it = routes_.find(chemin);
    if (it == routes_.end()) {
      const std::string r = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      ::send(client, r.data(), r.size(), MSG_NOSIGNAL);
      return;
    }
    route = it->second;
    ++ouvertes_[chemin];
  }
  // Counted as open until this returns, however it returns.
  struct Fermeture {
    ServeurEssai& serveur;
    const std::string& chemin;
    ~Fermeture() {
      std::lock_guard verrou(serveur.mutex_);
      --serveur.ouvertes_[chemin];
    }
  } fermeture{*this, chemin};

  if (route.genre == Genre::Muet) {
    while (!arreter_) {
      {
        std::lock_guard verrou(mutex_);
        if (liberes_.count(chemin)) return;
      }
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char c[256];
        if (::recv(client, c, sizeof c, 0) <= 0) return;
      }
    }
    return;
  }

  if (route.genre == Genre::Fichier) {
    std::size_t debut = 0;
    bool partiel = false;
    if (route.plages) {
      const auto r = entetes.find("\r\nrange: bytes=");
      if (r != std::string::npos) {
        debut = std::strtoull(entetes.c_str() + r + 15, nullptr, 10);
        partiel = true;
      }
    }
    std::string reponse;
    if (debut > route.corps.size()) {
      reponse = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      envoyer(client, reponse.data(), reponse.size());
      return;
    }
    const std::size_t reste = route.corps.size() - debut;
    reponse = partiel ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    reponse += "Content-Type: " + route.type + "\r\nContent-Length: " + std::to_string(reste) + "\r\n";
    if (route.plages) reponse += "Accept-Ranges: bytes\r\n";
    if (partiel)
      reponse += "Content-Range: bytes " + std::to_string(debut) + "-" + std::to_string(route.corps.size() - 1) + "/" +
                 std::to_string(route.corps.size()) + "\r\n";
    reponse += "Connection: close\r\n\r\n";
    if (!envoyer(client, reponse.data(), reponse.size())) return;
    std::size_t total = reste;
    if (route.coupure > 0) total = std::min(total, route.coupure);
    if (route.retenue > 0) total = std::min(total, route.retenue);
    if (route.debit <= 0) {
      envoyer(client, route.corps.data() + debut, total);
    } else {
      // Paced: the burst at once, then the rate, in small pieces.
      const auto depart = Horloge::now();
      std::size_t envoye = 0;
      while (envoye < total && !arreter_) {
        const double ecoule = std::chrono::duration<double>(Horloge::now() - depart).count();
        const auto permis = std::min(total, std::size_t(double(route.rafale) + ecoule * route.debit));
        if (envoye >= permis) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          continue;
        }
        const std::size_t n = std::min<std::size_t>(permis - envoye, 4096);
        if (!envoyer(client, route.corps.data() + debut + envoye, n)) return;
        envoye += n;
      }
    }
    // A held response keeps its connection, silent, until the client goes.
    if (route.retenue > 0 && route.retenue < reste && (route.coupure == 0 || route.coupure > route.retenue)) {
      while (!arreter_) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
          char c[256];
          if (::recv(client, c, sizeof c, 0) <= 0) return;
        }
      }
    }
    return;
  }

  // A live stream: ICY headers, then the body looped, with metadata blocks.
  const bool meta = route.metaint > 0 && entetes.find("\r\nicy-metadata: 1") != std::string::npos;
  std::string reponse = "HTTP/1.0 200 OK\r\nContent-Type: " + route.type + "\r\n";
  if (!route.nomIcy.empty()) reponse += "icy-name:" + route.nomIcy + "\r\n";
  reponse += "icy-pub:0\r\n";
  if (meta) reponse += "icy-metaint:" + std::to_string(route.metaint) + "\r\n";
  reponse += "\r\n";
  if (!envoyer(client, reponse.data(), reponse.size()) || route.corps.empty()) return;
  const auto depart = Horloge::now();
  std::size_t envoye = 0;    // body bytes sent
  std::size_t position = 0;  // in the looped body
  std::size_t avantMeta = route.metaint;
  std::string dernierTitre = "\x01";  // nothing sent yet
  std::size_t blocs = 0;              // metadata blocks sent
  while (!arreter_) {
    if (route.coupure > 0 && envoye >= route.coupure) return;
    // Pace: the burst at once, then the bit rate.
    const double ecoule = std::chrono::duration<double>(Horloge::now() - depart).count();
    const auto permis = std::size_t(double(route.rafale) + ecoule * route.octetsParSeconde);
    bool retenu = false;
    if (route.retenue > 0 && envoye >= route.retenue) {
      std::lock_guard verrou(mutex_);
      retenu = !repris_.count(chemin);
    }
    if (envoye >= permis || retenu) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    std::size_t n = std::min<std::size_t>(permis - envoye, 4096);
    if (route.retenue > 0 && envoye < route.retenue) n = std::min(n, route.retenue - envoye);
    n = std::min(n, route.corps.size() - position);
    if (meta) n = std::min(n, avantMeta);
    if (route.coupure > 0) n = std::min(n, route.coupure - envoye);
    if (!envoyer(client, route.corps.data() + position, n)) return;
    envoye += n;
    position = (position + n) % route.corps.size();
    if (meta) {
      avantMeta -= n;
      if (avantMeta == 0) {
        std::string titre;
        if (blocs < route.titresEnRafale) {
          titre = "Rafale - " + std::to_string(blocs);
        } else {
          std::lock_guard verrou(mutex_);
          titre = titres_[chemin];
        }
        ++blocs;
        const std::string bloc = titre == dernierTitre ? std::string(1, '\0') : blocMeta(titre);
        dernierTitre = titre;
        if (!envoyer(client, bloc.data(), bloc.size())) return;
        avantMeta = route.metaint;
      }
    }
  }
}

QString FichierMp3Sinus(double frequence, double amplitude, double secondes, const std::string& dossier) {
  const QString chemin = QString::fromStdString(dossier) +
                         QStringLiteral("/sinus-%1-%2-%3.mp3").arg(frequence).arg(amplitude).arg(secondes);
  if (!QFile::exists(chemin)) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("aevalsrc=%1*sin(2*PI*%2*t)|%1*sin(2*PI*%2*t):s=44100:d=%3")
                      .arg(amplitude)
                      .arg(frequence)
                      .arg(secondes),
                  QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                  QStringLiteral("-id3v2_version"), QStringLiteral("0"), QStringLiteral("-write_xing"),
                  QStringLiteral("0"), QStringLiteral("-f"), QStringLiteral("mp3"), chemin});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
      ffmpeg.kill();
      ffmpeg.waitForFinished(5000);
      QFile::remove(chemin);
      return {};
    }
  }
  return chemin;
}

std::string Mp3Sinus(double frequence, double amplitude, double secondes, const std::string& dossier) {
  const QString chemin = FichierMp3Sinus(frequence, amplitude, secondes, dossier);
  if (chemin.isEmpty()) return {};
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}
