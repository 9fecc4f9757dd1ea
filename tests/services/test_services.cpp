#include <gtest/gtest.h>

#include "ApplicationQt.h"
#include <QSignalSpy>
#include <QTimer>

#include "Dedicaces.h"
#include "MiseAJour.h"
#include "Newsletter.h"

namespace {

TEST(MiseAJour, LaPremiereDemandeDAnnuaireArmeLaVerification) {
  TMiseAJour miseAJour;
  QTimer* horloge = miseAJour.findChild<QTimer*>(QStringLiteral("HorlogeMiseAJour"));
  ASSERT_NE(horloge, nullptr);
  EXPECT_EQ(horloge->interval(), 10000);
  EXPECT_FALSE(horloge->isActive());
  EXPECT_EQ(miseAJour.Etat(), 0);
  miseAJour.SurDemandeAnnuaireTerminee();
  EXPECT_TRUE(horloge->isActive());
  EXPECT_EQ(miseAJour.Etat(), 1);
  // Armed once: later attempts leave the check alone.
  horloge->stop();
  miseAJour.SurDemandeAnnuaireTerminee();
  EXPECT_FALSE(horloge->isActive());
  EXPECT_EQ(miseAJour.Etat(), 1);
}

TEST(Dedicaces, LeModeEstAnnonceQuandIlChange) {
  TDedicaces dedicaces;
  QSignalSpy modes(&dedicaces, &TDedicaces::ModeChange);
  dedicaces.AppliquerModeDedicace(0);  // already the mode at start
  dedicaces.AppliquerModeDedicace(1);
  dedicaces.AppliquerModeDedicace(1);
  dedicaces.AppliquerModeDedicace(-1);
  ASSERT_EQ(modes.size(), 2);
  EXPECT_EQ(modes.at(0).at(0).toInt(), 1);
  EXPECT_EQ(modes.at(1).at(0).toInt(), -1);
  EXPECT_EQ(dedicaces.Mode(), -1);
}

TEST(Newsletter, LaValeurUnProposeLInscription) {
  const std::pair<const char*, bool> cas[] = {{"1", true},   {" 1 ", true}, {"0", false}, {"2", false},
                                              {"", false},   {"abc", false}, {"1x", false},
                                              {"99999999999999999999", false}};
  for (auto [valeur, proposee] : cas) {
    TNewsletter newsletter;
    QSignalSpy propositions(&newsletter, &TNewsletter::PropositionChange);
    newsletter.AppliquerNewsletter(QString::fromLatin1(valeur));
    EXPECT_EQ(newsletter.NewsletterProposee(), proposee) << valeur;
    EXPECT_EQ(propositions.size(), proposee ? 1 : 0) << valeur;
  }
  // Switched off again: announced once.
  TNewsletter newsletter;
  newsletter.AppliquerNewsletter(QStringLiteral("1"));
  QSignalSpy propositions(&newsletter, &TNewsletter::PropositionChange);
  newsletter.AppliquerNewsletter(QStringLiteral("0"));
  ASSERT_EQ(propositions.size(), 1);
  EXPECT_FALSE(propositions.at(0).at(0).toBool());
}

}  // namespace
