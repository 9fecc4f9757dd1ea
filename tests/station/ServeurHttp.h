#pragma once
// A small HTTP server on a free loopback port, run on its own threads for the
// length of a test. Handlers that hang wait on Liberer() (or at most 20 s),
// which the destructor calls before stopping the server, so nothing is left
// running afterwards.
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace station::test {

class ServeurHttp {
 public:
  httplib::Server serveur;

  ServeurHttp() { serveur.set_keep_alive_max_count(1); }
  ~ServeurHttp() { Arreter(); }

  // Starts listening; the handlers must be set before.
  void Demarrer() {
    port_ = serveur.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("pas de port libre");
    fil_ = std::thread([this] { serveur.listen_after_bind(); });
    for (int i = 0; i < 500 && !serveur.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!serveur.is_running()) throw std::runtime_error("serveur non démarré");
  }

  void Arreter() {
    Liberer();
    if (fil_.joinable()) {
      serveur.stop();
      fil_.join();
    }
  }

  int Port() const { return port_; }
  std::string Adresse(const std::string& chemin) const { return "http://127.0.0.1:" + std::to_string(port_) + chemin; }

  // Blocks a handler until Liberer() or the time is up; true when released.
  bool Suspendre(std::chrono::milliseconds duree = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> verrou(mutex_);
    return condition_.wait_for(verrou, duree, [this] { return libere_; });
  }

  void Liberer() {
    {
      std::lock_guard<std::mutex> verrou(mutex_);
      libere_ = true;
    }
    condition_.notify_all();
  }

 private:
  int port_ = 0;
  std::thread fil_;
  std::mutex mutex_;
  std::condition_variable condition_;
  bool libere_ = false;
};

// Answers one request with the request itself (headers and body, bytes as
// they came) as a Windows-1252 text: for checking what a client sends.
class ServeurEcho {
 public:
  ServeurEcho() {
    ecoute_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof adresse;
    if (ecoute_ < 0 || ::bind(ecoute_, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
        ::listen(ecoute_, 4) != 0 || ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&adresse), &longueur) != 0)
      throw std::runtime_error("écoute impossible");
    port_ = ntohs(adresse.sin_port);
    fil_ = std::thread([this] { Servir(); });
  }
  ~ServeurEcho() {
    fin_ = true;
    fil_.join();
    ::close(ecoute_);
  }
  std::string Adresse(const std::string& chemin) const { return "http://127.0.0.1:" + std::to_string(port_) + chemin; }

 private:
  int ecoute_ = -1;
  int port_ = 0;
  std::atomic<bool> fin_{false};
  std::thread fil_;

  // Waits at most 20 s in all, checking for the end every 50 ms.
  bool Pret(int fd) {
    for (int i = 0; i < 400 && !fin_; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }

  void Servir() {
    if (!Pret(ecoute_)) return;
    const int client = ::accept(ecoute_, nullptr, nullptr);
    if (client < 0) return;
    std::string recu;
    std::size_t attendu = std::string::npos;
    char tampon[65536];
    while (recu.size() < attendu && Pret(client)) {
      const ssize_t n = ::recv(client, tampon, sizeof tampon, 0);
      if (n <= 0) break;
      recu.append(tampon, static_cast<std::size_t>(n));
      const std::size_t finEntetes = recu.find("\r\n\r\n");
      if (attendu == std::string::npos && finEntetes != std::string::npos) {
        std::size_t longueur = 0;
        std::string minuscule = recu.substr(0, finEntetes);
        for (char& c : minuscule) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t cl = minuscule.find("content-length:");
        if (cl != std::string::npos) longueur = std::stoul(minuscule.substr(cl + 15));
        attendu = finEntetes + 4 + longueur;
      }
    }
    const std::string reponse =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=windows-1252\r\nContent-Length: " +
        std::to_string(recu.size()) + "\r\nConnection: close\r\n\r\n" + recu;
    ::send(client, reponse.data(), reponse.size(), MSG_NOSIGNAL);
    ::close(client);
  }
};

}  // namespace station::test
