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
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "MoteurAudio.h"
#include "StationDemo.h"
#include "Preferences.h"

namespace {

class TouchesDirect : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-touches-direct/native", 1);
    ASSERT_TRUE(station_.Demarrer());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    qputenv("AMPLIPHONIE_STATION_URL", station_.Adresse().toUtf8());
    fenetre_.reset();
    preferences_ = std::make_unique<TPreferences>(config_.path() + QStringLiteral("/reglages.ini"));
    fenetre_ = std::make_unique<TFicheAmpliphonie>(QStringLiteral("Ampliphonie le Player 2.0"), *preferences_);
  }
  void TearDown() override {
    fenetre_.reset();
    BASS_Free();
  }
  bool Visible(const char* nom) const {
    return fenetre_->findChild<QWidget*>(QString::fromLatin1(nom))->isVisible();
  }

  amp::test::StationDemo station_;
  QTemporaryDir config_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TFicheAmpliphonie> fenetre_;
};

TEST_F(TouchesDirect, LesTouchesDeLectureAgissentSurLeDirectQuiJoue) {
  // "Connexion automatique" is on by default: shown, the window plays by itself.
  fenetre_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre_.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visible("ImagePause"); }, 20000));
  auto* lecture = fenetre_->findChild<TLecture*>();
  ASSERT_NE(lecture, nullptr);
  QSignalSpy connexions(lecture, &TLecture::ConnexionDemandee);
  QSignalSpy pauses(lecture, &TLecture::PauseDemandee);
  QSignalSpy arrets(lecture, &TLecture::ArretDemande);

  // Ctrl+Shift+S is not Ctrl+S: the stream plays on.
  QTest::keyClick(fenetre_.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(300);
  EXPECT_EQ(arrets.size(), 0);
  EXPECT_EQ(lecture->Mode(), TModeLecture::DirectEnCours);

  // Ctrl+P mutes the live stream, then plays it again.
  QTest::keyClick(fenetre_.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(pauses.size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::DirectMuet; }, 5000));
  EXPECT_TRUE(Visible("ImagePlay"));
  QTest::keyClick(fenetre_.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(connexions.size(), 1);
  EXPECT_FALSE(connexions[0][0].toBool());  // Shift held: another server asked
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::DirectEnCours; }, 20000));

  // Ctrl+S stops.
  QTest::keyClick(fenetre_.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(arrets.size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::Arrete; }, 10000));
  EXPECT_TRUE(Visible("ImagePlay"));
  EXPECT_FALSE(Visible("ImagePause"));
}

}  // namespace
