// The HTTP client while the host name is being resolved by a name server
// that never answers (ResolveurMuet): an interruption or a time-out ends the
// exchange at once, without waiting for the resolver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ClientHttp.h"
#include "ResolveurMuet.h"

namespace {

using Horloge = std::chrono::steady_clock;

TEST(ClientHttpResolveurMuet, UneInterruptionNAttendPasLeResolveur) {
  TClientHttp client;
  std::atomic<bool> arret{false};
  client.Interrompre = [&] { return arret.load(); };
  std::thread arreteur([&] {
    while (amp::test::ResolutionsMuettesEnCours() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    arret = true;
  });
  const auto debut = Horloge::now();
  EXPECT_THROW(client.Get(QStringLiteral("http://%1/ips.php").arg(QLatin1String(amp::test::kHoteMuet))), TErreurHttp);
  arreteur.join();
  EXPECT_LT(Horloge::now() - debut, std::chrono::seconds(1));
}

TEST(ClientHttpResolveurMuet, LeDelaiTotalNAttendPasLeResolveur) {
  TClientHttp client;
  client.DelaiLecture = 200;
  client.DelaiConnexion = 200;
  client.DelaiTotal = 400;
  const auto debut = Horloge::now();
  EXPECT_THROW(client.Get(QStringLiteral("http://%1/ips.php").arg(QLatin1String(amp::test::kHoteMuet))), TErreurHttp);
  EXPECT_LT(Horloge::now() - debut, std::chrono::seconds(1));
}

}  // namespace
