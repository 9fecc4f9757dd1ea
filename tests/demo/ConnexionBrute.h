#pragma once
// A plain TCP connection to the station for the tests that look at the bytes
// of an answer (ICY framing, truncated bodies, resets). Every read is bounded
// by a deadline.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace amp::test {

class ConnexionBrute {
 public:
  ~ConnexionBrute() { Fermer(); }

  bool Ouvrir(std::uint16_t port) {
    Fermer();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }

  bool Envoyer(const std::string& octets) {
    for (size_t fait = 0; fait < octets.size();) {
      const ssize_t n = ::send(fd_, octets.data() + fait, octets.size() - fait, MSG_NOSIGNAL);
      if (n <= 0) return false;
      fait += static_cast<size_t>(n);
    }
    return true;
  }

  // GET with optional extra header lines (each ending in CR LF).
  bool Get(const std::string& chemin, const std::string& entetes = {}) {
    return Envoyer("GET " + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + entetes + "\r\n");
  }

  // Reads the status line and headers; false at the deadline or at the end.
  bool LireEntetes(std::string& entetes, int delaiMs = 10000) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMs);
    size_t p;
    while ((p = tampon_.find("\r\n\r\n")) == std::string::npos)
      if (!Remplir(fin)) return false;
    entetes = tampon_.substr(0, p + 4);
    tampon_.erase(0, p + 4);
    return true;
  }

  // Reads exactly n bytes of the body.
  bool Lire(size_t n, std::string& sortie, int delaiMs = 10000) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMs);
    while (tampon_.size() < n)
      if (!Remplir(fin)) return false;
    sortie = tampon_.substr(0, n);
    tampon_.erase(0, n);
    return true;
  }

  // Reads until the peer closes (true) or the deadline (false); the bytes
  // read so far are kept. Erreur() then tells how it ended (0: orderly end).
  bool LireJusquaFin(std::string& sortie, int delaiMs = 10000) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMs);
    while (Remplir(fin)) {
    }
    sortie = tampon_;
    tampon_.clear();
    return fini_;
  }

  int Erreur() const { return erreur_; }
  bool Fini() const { return fini_; }
  void Fermer() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    tampon_.clear();
    fini_ = false;
    erreur_ = 0;
  }

 private:
  bool Remplir(std::chrono::steady_clock::time_point fin) {
    if (fini_) return false;
    const auto reste =
        std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count();
    if (reste <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(reste)) <= 0) return false;
    char bloc[65536];
    const ssize_t n = ::recv(fd_, bloc, sizeof bloc, 0);
    if (n <= 0) {
      fini_ = true;
      erreur_ = n < 0 ? errno : 0;
      return false;
    }
    tampon_.append(bloc, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  std::string tampon_;
  bool fini_ = false;
  int erreur_ = 0;
};

// The value of a header in a header block (names compared without case), or "".
inline std::string valeurEntete(const std::string& entetes, const std::string& nom) {
  size_t debut = entetes.find("\r\n");
  while (debut != std::string::npos && debut + 2 < entetes.size()) {
    const size_t fin = entetes.find("\r\n", debut + 2);
    const std::string ligne = entetes.substr(debut + 2, fin - debut - 2);
    const size_t dp = ligne.find(':');
    if (dp != std::string::npos && dp == nom.size() &&
        std::equal(nom.begin(), nom.end(), ligne.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      size_t v = dp + 1;
      while (v < ligne.size() && ligne[v] == ' ') ++v;
      return ligne.substr(v);
    }
    debut = fin;
  }
  return {};
}

inline int statutHttp(const std::string& entetes) {
  const size_t espace = entetes.find(' ');
  return espace == std::string::npos ? -1 : std::atoi(entetes.c_str() + espace + 1);
}

}  // namespace amp::test
