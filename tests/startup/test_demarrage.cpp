/*
 * Runs the real program as a child process and judges its start-up from outside, by the settings
 * file it leaves and the HTTP requests it sends. A small server on its own thread plays the site
 * and records requests under a mutex, for the test thread to read. Tests that expect a window
 * write InfoFirewall=1 first, then poll the settings for the launch count.
 */
#include <gtest/gtest.h>

#include "Copies.h"
#include "Outils.h"

#include <QMutex>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace amp::test;

namespace {

// A loopback HTTP server that records the requests it gets; it answers at
// once, or never (repond = false).
class ServeurSite {
 public:
  // Port 0 lets the kernel pick a free port, which getsockname reads back for adresse(). The
  // thread starts last, once the socket listens and port_ is set.
  explicit ServeurSite(bool repond = true) : repond_(repond) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse));
    ::listen(fd_, 8);
    socklen_t taille = sizeof(adresse);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&adresse), &taille);
    port_ = ntohs(adresse.sin_port);
    fil_ = std::thread([this] { servir(); });
  }
  ~ServeurSite() {
    // The order matters: the flag ends the loop, the join waits for that, and only then are
    // descriptors closed, so clients_ needs no lock.
    fin_ = true;
    fil_.join();
    for (int c : clients_) ::close(c);
    ::close(fd_);
  }
  QString adresse() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  // The requests for the site's home page (the window also asks the
  // station's scripts, at the same address here).
  QList<QByteArray> requetes() {
    QMutexLocker garde(&verrou_);
    QList<QByteArray> accueil;
    // The space after the slash keeps the root path only: "GET /x HTTP/1.1" is left out.
    for (const QByteArray& r : requetes_)
      if (r.startsWith("GET / ")) accueil.append(r);
    return accueil;
  }

 private:
  void servir() {
    while (!fin_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      QByteArray requete;
      char tampon[4096];
      // A request may come in pieces, so reading goes on to the blank line ending its headers.
      // After 2 s of silence, a close or an error, whatever came is still recorded.
      while (!requete.contains("\r\n\r\n")) {
        pollfd pc{client, POLLIN, 0};
        if (::poll(&pc, 1, 2000) <= 0) break;
        const ssize_t n = ::read(client, tampon, sizeof(tampon));
        if (n <= 0) break;
        requete.append(tampon, n);
      }
      {
        QMutexLocker garde(&verrou_);
        requetes_.append(requete);
      }
      if (repond_) {
        const char reponse[] = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
        [[maybe_unused]] auto ecrit = ::write(client, reponse, sizeof(reponse) - 1);
        ::close(client);
      } else {
        clients_.push_back(client);  // held open, never answered
      }
    }
  }

  bool repond_;
  int fd_ = -1;
  quint16 port_ = 0;
  std::thread fil_;
  std::atomic<bool> fin_{false};
  QMutex verrou_;
  QList<QByteArray> requetes_;
  std::vector<int> clients_;
};

using Demarrage = EssaiDemarrage;

TEST_F(Demarrage, PremierLancementSalueAvantLaRequeteEtNEcritRienAvant) {
  ServeurSite site;
  QProcess& copie = copies.Lancer(Programme(), {}, site.adresse());
  // The greeting box waits for the listener: no request yet, no settings
  // written, no window.
  EXPECT_FALSE(copie.waitForFinished(2000));
  EXPECT_TRUE(site.requetes().isEmpty());
  EXPECT_FALSE(QFile::exists(FichierReglages()));
}

TEST_F(Demarrage, ArgumentNewRefaitLaRequeteDuSite) {
  struct Cas {
    QStringList arguments;
    bool requete;
  } const cas[] = {{{"/NEW"}, true}, {{"/new"}, true}, {{"/new", "x"}, false}, {{}, false}, {{"new"}, false}};
  // The argument counts in either case, but only with its slash and when it stands alone.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    EcrireReglages("[Général]\nInfoFirewall=1\n");
    ServeurSite site;
    copies.Lancer(Programme(), c.arguments, site.adresse());
    // The requests are read once, without polling, right after the window has counted its start.
    // The site's request must therefore be recorded before that point.
    ASSERT_TRUE(Attendre(FenetreCreee));
    const auto requetes = site.requetes();
    ASSERT_EQ(requetes.size(), c.requete ? 1 : 0);
    if (c.requete) {
      EXPECT_TRUE(requetes[0].startsWith("GET / HTTP/1.1\r\n")) << requetes[0].constData();
      EXPECT_TRUE(requetes[0].contains("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\r\n"));
    }
    copies.Arreter();
    Nettoyer();
  }
}

TEST_F(Demarrage, UnSiteQuiNeRepondPasNeRetientPasLeDemarrage) {
  EcrireReglages("[Général]\nInfoFirewall=1\n");
  ServeurSite muet(false);
  copies.Lancer(Programme(), {"/new"}, muet.adresse());
  EXPECT_TRUE(Attendre(FenetreCreee, 15000));
  // Shows that the copy did reach the silent server, and did not simply skip the request.
  EXPECT_EQ(muet.requetes().size(), 1);
}

TEST_F(Demarrage, RangementDesReglages) {
  // Volume=80 replaces 20 in place, Pseudo is added after the note, and the unknown section stays.
  EcrireReglages("[Statistiques]\nEcoutes=3\n[Général]\nInfoFirewall=1\nVolume=20\n; note\n[" +
                 NomUtilisateur().toUtf8() + "]\nVolume=80\nPseudo=Zoé\n[Inconnue]\nk=v\n");
  copies.Lancer(Programme());
  ASSERT_TRUE(Attendre([] { return LireReglages().contains("Lancements=1"); }));
  EXPECT_EQ(LireReglages(), QByteArray("[Général]\nInfoFirewall=1\nVolume=80\n; note\nPseudo=Zoé\nLancements=1\n"
                                       "[Inconnue]\nk=v\n"));
}

}  // namespace
