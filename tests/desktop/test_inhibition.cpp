#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>

#include "ApplicationQt.h"
#include "AttenteEssai.h"
#include "BusPrive.h"
#include "Inhibition.h"
#include "Login1Factice.h"

using amp::test::TBusPrive;
using amp::test::TLogin1Factice;

namespace {

class Inhibition : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Adresse().isEmpty()) << "dbus-daemon did not start";
    login1_ = std::make_unique<TLogin1Factice>(bus_.Connexion(QStringLiteral("login1")));
    ASSERT_TRUE(login1_->Enregistre());
    inhibition_ = std::make_unique<TInhibition>(bus_.Connexion(QStringLiteral("lecteur")));
  }

  TBusPrive bus_;
  std::unique_ptr<TLogin1Factice> login1_;
  std::unique_ptr<TInhibition> inhibition_;
};

TEST_F(Inhibition, TenuePendantLEcouteRelacheeAussitotApres) {
  inhibition_->DefinirLecture(true);
  AMP_ATTENDRE_VRAI(inhibition_->Tenue(), 5000);
  ASSERT_EQ(login1_->Inhibiteurs().size(), 1);
  const auto& demande = login1_->Inhibiteurs().first();
  EXPECT_EQ(demande.Quoi, QStringLiteral("idle"));
  EXPECT_EQ(demande.Mode, QStringLiteral("block"));
  EXPECT_EQ(demande.Qui, QStringLiteral("Ampliphonie le Player"));
  EXPECT_FALSE(demande.Pourquoi.isEmpty());
  // Held: logind's end stays open, and playing on asks for nothing more.
  QCoreApplication::processEvents();
  EXPECT_FALSE(login1_->Relache(0));
  inhibition_->DefinirLecture(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(login1_->Inhibiteurs().size(), 1);

  // Pause or stop: let go at once.
  QSignalSpy tenue(inhibition_.get(), &TInhibition::TenueChange);
  inhibition_->DefinirLecture(false);
  EXPECT_FALSE(inhibition_->Tenue());
  ASSERT_EQ(tenue.count(), 1);
  EXPECT_EQ(tenue.first().first(), QVariant(false));
  AMP_ATTENDRE_VRAI(login1_->Relache(0), 5000);

  // Playing again: a new one, which the quit releases.
  inhibition_->DefinirLecture(true);
  AMP_ATTENDRE_VRAI(inhibition_->Tenue(), 5000);
  ASSERT_EQ(login1_->Inhibiteurs().size(), 2);
  EXPECT_FALSE(login1_->Relache(1));
  inhibition_.reset();
  AMP_ATTENDRE_VRAI(login1_->Relache(1), 5000);
}

// A pause that comes before logind's answer: the inhibitor goes as it comes.
TEST_F(Inhibition, UnePauseAvantLaReponseNeGardeRien) {
  inhibition_->DefinirLecture(true);
  inhibition_->DefinirLecture(false);
  AMP_ATTENDRE_EGAL(login1_->Inhibiteurs().size(), 1, 5000);
  AMP_ATTENDRE_VRAI(login1_->Relache(0), 5000);
  EXPECT_FALSE(inhibition_->Tenue());
}

// No logind on the bus, or no bus at all: nothing held, nothing said.
TEST_F(Inhibition, SansLogindRienNEstTenu) {
  login1_.reset();
  QSignalSpy tenue(inhibition_.get(), &TInhibition::TenueChange);
  inhibition_->DefinirLecture(true);
  // The bus answers that the name has no owner.
  EXPECT_TRUE(inhibition_->DemandeEnCours());
  AMP_ATTENDRE_VRAI(!inhibition_->DemandeEnCours(), 5000);
  EXPECT_FALSE(inhibition_->Tenue());
  inhibition_->DefinirLecture(false);

  const QDBusConnection absente =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/amp-bus"), QStringLiteral("absente"));
  {
    TInhibition sansBus(absente);
    sansBus.DefinirLecture(true);
    EXPECT_FALSE(sansBus.DemandeEnCours());
    EXPECT_FALSE(sansBus.Tenue());
    sansBus.DefinirLecture(false);
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("absente"));
  EXPECT_EQ(tenue.count(), 0);
}

}  // namespace
