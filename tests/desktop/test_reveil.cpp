/*
 * Checks when TReveil asks for a reconnection, on a private bus with a fake logind in place of the
 * machine's own. The fixture registers the fake service first, then gives TReveil a second
 * connection to the same bus. Tests announce sleep and wake-up over the bus, or set the network
 * state directly, and count the signals that come out.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "ApplicationQt.h"
#include "AttenteEssai.h"
#include "BusPrive.h"
#include "Login1Factice.h"
#include "Reveil.h"

using amp::test::TBusPrive;
using amp::test::TLogin1Factice;

namespace {

class Reveil : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Adresse().isEmpty()) << "dbus-daemon did not start";
    login1_ = std::make_unique<TLogin1Factice>(bus_.Connexion(QStringLiteral("login1")));
    ASSERT_TRUE(login1_->Enregistre());
    reveil_ = std::make_unique<TReveil>(bus_.Connexion(QStringLiteral("lecteur")));
  }

  TBusPrive bus_;
  std::unique_ptr<TLogin1Factice> login1_;
  std::unique_ptr<TReveil> reveil_;
};

// logind's announcements: going to sleep asks nothing, the wake-up asks for
// the reconnection, once; offline, the network's return asks for it.
TEST_F(Reveil, LeReveilDeLaMachineDemandeLaReconnexion) {
  QSignalSpy reconnexions(reveil_.get(), &TReveil::ReconnexionDemandee);
  QSignalSpy reveils(reveil_.get(), &TReveil::Reveille);
  login1_->EmettreVeille(true);
  login1_->EmettreVeille(false);
  // The announcement crosses the bus, so it has to be awaited; the reconnection count can be read
  // as soon as the wake-up has arrived.
  AMP_ATTENDRE_EGAL(reveils.count(), 1, 5000);
  EXPECT_EQ(reconnexions.count(), 1);

  reveil_->DefinirEnLigne(false);
  login1_->EmettreVeille(true);
  login1_->EmettreVeille(false);
  AMP_ATTENDRE_EGAL(reveils.count(), 2, 5000);
  EXPECT_EQ(reconnexions.count(), 1);
  reveil_->DefinirEnLigne(true);
  EXPECT_EQ(reconnexions.count(), 2);

  // No sleep was announced before this one: a wake-up alone is enough.
  login1_->EmettreVeille(false);
  AMP_ATTENDRE_EGAL(reveils.count(), 3, 5000);
  EXPECT_EQ(reconnexions.count(), 3);
}

TEST_F(Reveil, LeRetourDuReseauDemandeLaReconnexion) {
  QSignalSpy reconnexions(reveil_.get(), &TReveil::ReconnexionDemandee);
  QSignalSpy enLigne(reveil_.get(), &TReveil::EnLigneChange);
  struct Cas {
    bool enLigne;
    int reconnexions;  // counted since the start
    int changements;
  };
  // Counts are running totals. The first row shows that the state starts online; a repeated state
  // adds nothing, and only going from offline to online adds a reconnection.
  const Cas cas[] = {{true, 0, 0}, {false, 0, 1}, {false, 0, 1}, {true, 1, 2},
                     {true, 1, 2}, {false, 1, 3}, {true, 2, 4}};
  for (const Cas& c : cas) {
    reveil_->DefinirEnLigne(c.enLigne);
    EXPECT_EQ(reveil_->EnLigne(), c.enLigne);
    EXPECT_EQ(reconnexions.count(), c.reconnexions);
    EXPECT_EQ(enLigne.count(), c.changements);
  }
}

}  // namespace
