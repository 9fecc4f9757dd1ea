// The start-up countdown alone; each tick of HorlogeDemarrageAutomatique is
// run by calling its handler, the mouse is the test's.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include "ApplicationQt.h"

#include "DecompteDemarrage.h"

namespace {

// Drives the countdown by calling its tick handler directly, so sixty seconds pass without any
// waiting. The fixture feeds the pointer position through a lambda and records each announced tip
// in astuces_, while signal spies catch the deadline, the directory request and the state changes.
// The tests follow a full count, its rearming, the night-time hold and a cancellation.
class DecompteDemarrage : public ::testing::Test {
 protected:
  DecompteDemarrage() {
    decompte_.DefinirVersion(QStringLiteral("1.2.0.7"));
    QObject::connect(&decompte_, &TDecompteDemarrage::AstuceIconeChange, &decompte_,
                     [this](const QString& a) { astuces_ << a; });
  }
  // Finds the timer by its object name, so renaming it makes this return null.
  QTimer* horloge() { return decompte_.findChild<QTimer*>(QStringLiteral("HorlogeDemarrageAutomatique")); }

  // Declared before decompte_, whose lambda reads it, so it is initialised before the countdown is
  // built.
  QPoint souris_{100, 200};
  TDecompteDemarrage decompte_{[this] { return souris_; }};
  QStringList astuces_;
};

TEST_F(DecompteDemarrage, SoixanteSecondesPuisLEcheanceEtDeNouveauSoixanteApresRearmer) {
  QSignalSpy echeance(&decompte_, &TDecompteDemarrage::Echeance);
  QSignalSpy annuaire(&decompte_, &TDecompteDemarrage::AnnuaireDemande);
  ASSERT_NE(horloge(), nullptr);
  EXPECT_FALSE(horloge()->isActive());
  decompte_.DemarrageAutomatique(true);  // the first tick runs at once
  EXPECT_TRUE(horloge()->isActive());
  EXPECT_TRUE(decompte_.EnCours());
  // The start already ran one tick, so 59 more give 60 tips, counting from 60 seconds down to 1.
  for (int i = 0; i < 59; ++i) decompte_.HorlogeDemarrageAutomatiqueTimer();
  ASSERT_EQ(astuces_.size(), 60);
  EXPECT_EQ(astuces_.last(), QStringLiteral("Ampliphonie le Player 1.2.0.7\r\rConnexion automatique dans 1 "
                                            "seconde\rClique sur l'icône pour annuler"));
  EXPECT_EQ(echeance.size(), 0);
  decompte_.HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(echeance.size(), 1);
  ASSERT_EQ(annuaire.size(), 1);
  EXPECT_FALSE(annuaire.at(0).at(0).toBool());
  EXPECT_EQ(astuces_.last(), QStringLiteral("Ampliphonie le Player 1.2.0.7"));
  // Busy until the connection's outcome is known.
  EXPECT_TRUE(decompte_.Occupe());
  // While busy, further ticks must not raise a second deadline, however many come.
  for (int i = 0; i < 100; ++i) decompte_.HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(echeance.size(), 1);
  decompte_.Rearmer();
  EXPECT_FALSE(decompte_.Occupe());
  EXPECT_EQ(decompte_.CompteARebours(), 60);
  EXPECT_TRUE(horloge()->isActive());
  // Unlike the start, Rearmer runs no tick itself: 60 ticks announce 60 down to 1, and the 61st
  // raises the deadline.
  for (int i = 0; i < 61; ++i) decompte_.HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(echeance.size(), 2);
}

TEST_F(DecompteDemarrage, LaNuitIlAttendQueLaSourisBouge) {
  // The reference point equals souris_, so the mouse counts as untouched and even 200 ticks leave
  // the count at 60.
  decompte_.DefinirNuit(true, QPoint(100, 200));
  decompte_.DemarrageAutomatique(true);
  for (int i = 0; i < 200; ++i) decompte_.HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(decompte_.CompteARebours(), 60);
  EXPECT_TRUE(astuces_.isEmpty());
  // One pixel is enough, and the tick that notices it also counts: 60 becomes 59.
  souris_ = QPoint(100, 201);
  decompte_.HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(decompte_.CompteARebours(), 59);
  // Without a way to read the pointer, it counts as moved.
  TDecompteDemarrage sansSouris;
  sansSouris.DefinirNuit(true, QPoint());
  sansSouris.DemarrageAutomatique(true);
  EXPECT_EQ(sansSouris.CompteARebours(), 59);
}

TEST_F(DecompteDemarrage, LAnnulerRendLAstuceEtDemandeLAnnuaire) {
  QSignalSpy annuaire(&decompte_, &TDecompteDemarrage::AnnuaireDemande);
  QSignalSpy enCours(&decompte_, &TDecompteDemarrage::DecompteChange);
  QSignalSpy animation(&decompte_, &TDecompteDemarrage::AnimationIconeChange);
  decompte_.DemarrageAutomatique(false);  // none runs: nothing
  EXPECT_EQ(annuaire.size() + enCours.size() + animation.size() + astuces_.size(), 0);
  decompte_.DemarrageAutomatique(true);
  // Drops the tip of the start's immediate tick, so that only the one restored by the cancellation
  // remains.
  astuces_.clear();
  decompte_.DemarrageAutomatique(false);
  EXPECT_FALSE(decompte_.EnCours());
  EXPECT_EQ(annuaire.size(), 1);
  EXPECT_EQ(astuces_, QStringList{QStringLiteral("Ampliphonie le Player 1.2.0.7")});
  // One signal for the start and one for the cancellation; the earlier call without a countdown
  // added none.
  ASSERT_EQ(enCours.size(), 2);
  EXPECT_FALSE(enCours.last().at(0).toBool());
  ASSERT_EQ(animation.size(), 2);
  EXPECT_FALSE(animation.last().at(0).toBool());
}

TEST(AstucesDuDecompte, LeSingulierEtLeNomSeul) {
  // An empty version must leave no trailing space after the name.
  EXPECT_EQ(
      AstuceDecompte(QString(), 1),
      QStringLiteral("Ampliphonie le Player\r\rConnexion automatique dans 1 seconde\rClique sur l'icône pour annuler"));
  EXPECT_EQ(AstuceDecompte(QStringLiteral("2"), 2),
            QStringLiteral(
                "Ampliphonie le Player 2\r\rConnexion automatique dans 2 secondes\rClique sur l'icône pour annuler"));
  EXPECT_EQ(AstuceProgramme(QString()), QStringLiteral("Ampliphonie le Player"));
}

}  // namespace
