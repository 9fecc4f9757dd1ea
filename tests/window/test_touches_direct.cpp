// The keyboard table while the live stream plays, end to end: the window
// against the demo station (its live stream, on the null output), driven by
// real key events. Ctrl+P mutes and plays again, Ctrl+Shift+S does nothing,
// Ctrl+S stops.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "ApplicationQt.h"
#include "FenetreEssai.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "MoteurAudio.h"
#include "Preferences.h"
#include "StationDemo.h"

namespace {

class TouchesDirect : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-touches-direct/native", 1);
    ASSERT_TRUE(station_.Demarrer());
    essai_.Creer(station_.Adresse().toUtf8());
  }
  void TearDown() override {
    essai_.Fenetre.reset();
    BASS_Free();
  }
  bool Visible(const char* nom) const { return essai_.C<QWidget>(nom)->isVisible(); }

  amp::test::StationDemo station_;
  amp::test::FenetreEssai essai_;
};

TEST_F(TouchesDirect, LesTouchesDeLectureAgissentSurLeDirectQuiJoue) {
  // "Connexion automatique" is on by default: shown, the window plays by itself.
  essai_.Fenetre->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(essai_.Fenetre.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visible("ImagePause"); }, 20000));
  auto* lecture = essai_.Fenetre->findChild<TLecture*>();
  ASSERT_NE(lecture, nullptr);
  QSignalSpy connexions(lecture, &TLecture::ConnexionDemandee);
  QSignalSpy pauses(lecture, &TLecture::PauseDemandee);
  QSignalSpy arrets(lecture, &TLecture::ArretDemande);

  // Ctrl+Shift+S is not Ctrl+S: the stream plays on.
  QTest::keyClick(essai_.Fenetre.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(300);
  EXPECT_EQ(arrets.size(), 0);
  EXPECT_EQ(lecture->Mode(), TModeLecture::DirectEnCours);

  // Ctrl+P mutes the live stream, then plays it again.
  QTest::keyClick(essai_.Fenetre.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(pauses.size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::DirectMuet; }, 5000));
  EXPECT_TRUE(Visible("ImagePlay"));
  QTest::keyClick(essai_.Fenetre.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(connexions.size(), 1);
  EXPECT_FALSE(connexions[0][0].toBool());  // Shift held: another server asked
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::DirectEnCours; }, 20000));

  // Ctrl+S stops.
  QTest::keyClick(essai_.Fenetre.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(arrets.size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::Arrete; }, 10000));
  EXPECT_TRUE(Visible("ImagePlay"));
  EXPECT_FALSE(Visible("ImagePause"));
}

}  // namespace
