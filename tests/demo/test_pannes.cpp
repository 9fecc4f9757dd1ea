// Fault modes set per path by the scenario.
#include "ConnexionBrute.h"
#include "StationDemo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

using amp::test::ConnexionBrute;
using amp::test::StationDemo;
using amp::test::statutHttp;
using amp::test::valeurEntete;

constexpr char kVersion[] = "1.2.3.4.5.6.7.8";  // 15 bytes

// The defaults describe an exchange that never took place, so a status of -1 means that no
// complete headers came.
struct Echange {
  bool entetesRecues = false;
  int statut = -1;
  std::string entetes, corps;
  bool fin = false;  // the station closed the connection
  int erreur = 0;    // errno at the end (ECONNRESET for a reset)
  double secondes = 0;
};

Echange Demander(const StationDemo& station, const std::string& chemin) {
  Echange e;
  ConnexionBrute c;
  if (!c.Ouvrir(station.Port())) return e;
  // The clock starts once connected and just before the request, so secondes measures the wait for
  // the reply and its reading, not the connection.
  const auto debut = std::chrono::steady_clock::now();
  c.Get(chemin, "Connection: close\r\n");
  e.entetesRecues = c.LireEntetes(e.entetes, 60000);
  if (e.entetesRecues) e.statut = statutHttp(e.entetes);
  e.fin = c.LireJusquaFin(e.corps, 60000);
  // Without complete headers, what was received is moved to corps. An empty corps then proves that
  // the station sent nothing at all.
  if (!e.entetesRecues) e.corps = e.entetes;
  e.erreur = c.Erreur();
  e.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  return e;
}

class StationPannes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(station.Demarrer(QByteArray(R"({"version": ")") + kVersion + "\"}")); }
  // A merge patch merges into the fault already set for the path: it is
  // removed first so that none of its parameters stay.
  void Panne(const std::string& chemin, const std::string& panne) {
    // In a merge patch null deletes the key. Path and fault are pasted into the JSON as they are,
    // so both must already be valid there. A failed ASSERT leaves this helper only, and the
    // calling test goes on.
    ASSERT_TRUE(station.Modifier(QByteArray::fromStdString(R"({"pannes": {")" + chemin + R"(": null}})")));
    ASSERT_TRUE(station.Modifier(QByteArray::fromStdString(R"({"pannes": {")" + chemin + R"(": )" + panne + "}}")));
  }
  StationDemo station;
};

TEST_F(StationPannes, ChaqueModeSurUnScript) {
  const std::string chemin = "/~antenne/version.txt";
  {
    SCOPED_TRACE("retard");
    Panne(chemin, R"({"type": "retard", "ms": 1200})");
    const Echange e = Demander(station, chemin);
    EXPECT_EQ(e.statut, 200);
    EXPECT_EQ(e.corps, kVersion);
    // The bound sits 100 ms under the delay asked for, which leaves room for timing differences.
    // The answer itself must be the usual one.
    EXPECT_GE(e.secondes, 1.1);
  }
  {
    SCOPED_TRACE("statut");
    Panne(chemin, R"({"type": "statut", "statut": 503, "corps": "en panne"})");
    const Echange e = Demander(station, chemin);
    EXPECT_EQ(e.statut, 503);
    EXPECT_EQ(e.corps, "en panne");
  }
  {
    SCOPED_TRACE("dechets");
    Panne(chemin, R"({"type": "dechets", "octets": 5000})");
    const Echange e = Demander(station, chemin);
    EXPECT_EQ(e.statut, 200);
    EXPECT_EQ(e.corps.size(), 5000u);
    // The size alone would not show that the normal reply was replaced, so the version must not
    // appear anywhere in the junk.
    EXPECT_EQ(e.corps.find(kVersion), std::string::npos);
  }
  {
    SCOPED_TRACE("enorme");
    Panne(chemin, R"({"type": "enorme", "octets": 5242880})");
    const Echange e = Demander(station, chemin);
    EXPECT_EQ(e.statut, 200);
    EXPECT_EQ(valeurEntete(e.entetes, "Content-Length"), "5242880");
    EXPECT_EQ(e.corps.size(), 5242880u);
    // rfind limited to position 0 tests the start of the body without searching through its 5 MiB.
    EXPECT_EQ(e.corps.rfind("msg:AAAA", 0), 0u);
  }
  {
    SCOPED_TRACE("tronque");
    Panne(chemin, R"({"type": "tronque"})");
    const Echange e = Demander(station, chemin);
    EXPECT_EQ(e.statut, 200);
    EXPECT_EQ(valeurEntete(e.entetes, "Content-Length"), "15");
    EXPECT_TRUE(e.fin);
    EXPECT_EQ(e.corps, std::string(kVersion).substr(0, 7));
  }
  {
    SCOPED_TRACE("blocage");
    Panne(chemin, R"({"type": "blocage", "ms": 1000})");
    const Echange e = Demander(station, chemin);
    EXPECT_FALSE(e.entetesRecues);
    EXPECT_TRUE(e.fin) << "the connection should end after the hang";
    EXPECT_EQ(e.corps, "");
    // The lower bound tells a real hang of about a second from a connection closed at once, which
    // would look the same otherwise.
    EXPECT_GE(e.secondes, 0.9);
  }
  {
    SCOPED_TRACE("reset");
    Panne(chemin, R"({"type": "reset"})");
    const Echange e = Demander(station, chemin);
    EXPECT_FALSE(e.entetesRecues);
    EXPECT_TRUE(e.fin);
    // A reset counts as an end as well, so fin is true here too. Only errno tells it from an
    // orderly close.
    EXPECT_EQ(e.erreur, ECONNRESET);
    EXPECT_EQ(e.corps, "");
  }
  {
    SCOPED_TRACE("removed");
    ASSERT_TRUE(station.Modifier(R"({"pannes": null})"));
    const Echange e = Demander(station, chemin);
    EXPECT_EQ(e.statut, 200);
    EXPECT_EQ(e.corps, kVersion);
  }
}

TEST_F(StationPannes, UnePanneCompteeDisparaitSansToucherAuxAutresChemins) {
  Panne("/~antenne/version.txt", R"({"type": "statut", "statut": 500, "fois": 2})");
  EXPECT_EQ(Demander(station, "/~antenne/ips.php").statut, 200);
  // The query string does not take part in the match, so this request uses up one of the two
  // failures. The ips.php request before it used none.
  EXPECT_EQ(Demander(station, "/~antenne/version.txt?x=1").statut, 500);
  EXPECT_EQ(Demander(station, "/~antenne/version.txt").statut, 500);
  EXPECT_EQ(Demander(station, "/~antenne/version.txt").statut, 200);
}

TEST_F(StationPannes, PannesSurLeFluxDirect) {
  Panne("/live", R"({"type": "statut", "statut": 404, "fois": 1})");
  EXPECT_EQ(Demander(station, "/live").statut, 404);
  Panne("/live", R"({"type": "reset", "fois": 1})");
  const Echange e = Demander(station, "/live");
  EXPECT_FALSE(e.entetesRecues);
  EXPECT_EQ(e.erreur, ECONNRESET);
  // Then the stream plays again.
  ConnexionBrute c;
  // Demander reads until the connection closes, which a healthy live stream does not do, so this
  // check opens its own connection and stops after 4096 bytes.
  ASSERT_TRUE(c.Ouvrir(station.Port()));
  ASSERT_TRUE(c.Get("/live"));
  std::string entetes, corps;
  ASSERT_TRUE(c.LireEntetes(entetes));
  EXPECT_EQ(statutHttp(entetes), 200);
  EXPECT_TRUE(c.Lire(4096, corps));
}

}  // namespace
