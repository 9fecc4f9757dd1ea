// The silence watchdog alone, against a sound unit of the test's own; each
// tick of HorlogeSpectrum is run by calling its handler.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include "ApplicationQt.h"

#include "SonLectureFactice.h"
#include "SurveillanceSilence.h"

namespace {

class SurveillanceSilence : public ::testing::Test {
 protected:
  SurveillanceSilence() {
    son_.flux = 1;
    son_.actif = true;
    son_.volume = 100;
    son_.niveau = 0.5f;
    surveillance_.DefinirAffichage(true, false);  // a live stream playing: spectrum shown, Play hidden
    QObject::connect(&surveillance_, &TSurveillanceSilence::RelanceDemandee, &surveillance_, [this] { ++relances_; });
  }
  // Runs n ticks; the reconnections they asked for.
  int ticks(int n) {
    const int avant = relances_;
    for (int i = 0; i < n; ++i) surveillance_.HorlogeSpectrumTimer();
    return relances_ - avant;
  }
  QTimer* horloge() { return surveillance_.findChild<QTimer*>(QStringLiteral("HorlogeSpectrum")); }

  SonLectureFactice son_;
  TSurveillanceSilence surveillance_{son_};
  int relances_ = 0;
};

TEST_F(SurveillanceSilence, SonHorlogeEstNommeePreciseEtArreteeALaCreation) {
  ASSERT_NE(horloge(), nullptr);
  EXPECT_EQ(horloge()->interval(), 80);
  EXPECT_EQ(horloge()->timerType(), Qt::PreciseTimer);
  EXPECT_FALSE(horloge()->isActive());
  surveillance_.Demarrer();
  EXPECT_TRUE(horloge()->isActive());
}

TEST_F(SurveillanceSilence, CinqSecondesDeSilenceDemandentUneRelanceEtUneSeule) {
  surveillance_.Demarrer();
  QSignalSpy lus(&surveillance_, &TSurveillanceSilence::SpectreLu);
  son_.niveau = 0;
  EXPECT_EQ(ticks(62), 0);
  EXPECT_EQ(lus.size(), 62);  // the levels are read and announced at each tick
  EXPECT_EQ(ticks(1), 1);     // the 63rd silent tick of 80 ms
  EXPECT_TRUE(surveillance_.Suspendue());
  EXPECT_FALSE(horloge()->isActive());
  surveillance_.Reprendre();
  EXPECT_FALSE(surveillance_.Suspendue());
  EXPECT_TRUE(horloge()->isActive());
  // Silent still: nothing more until sound has been heard.
  EXPECT_EQ(ticks(300), 0);
  son_.niveau = 0.2f;
  EXPECT_EQ(ticks(1), 0);
  son_.niveau = 0;
  EXPECT_EQ(ticks(62), 0);
  EXPECT_EQ(ticks(1), 1);
}

// The reconnection may be run by the receiver of RelanceDemandee at once or
// later: the timer is off until Reprendre either way.
TEST_F(SurveillanceSilence, LaRelanceFinieDansLeSignalRemetLHorlogeEnMarche) {
  surveillance_.Demarrer();
  QObject::connect(&surveillance_, &TSurveillanceSilence::RelanceDemandee, &surveillance_,
                   [this] { surveillance_.Reprendre(); });
  son_.actif = false;  // the channel stopped
  EXPECT_EQ(ticks(1), 1);
  EXPECT_FALSE(surveillance_.Suspendue());
  EXPECT_TRUE(horloge()->isActive());
}

TEST_F(SurveillanceSilence, RienNEstJugeQuandRienNeDoitSEntendre) {
  struct Cas {
    const char* nom;
    std::uint32_t flux;
    bool playVisible;
    float volume;
  };
  const Cas cas[] = {
      {"rien d'ouvert", 0, false, 100},
      {"Play visible: arrêté, en pause ou podcast", 1, true, 100},
      {"volume à zéro, pendant un fondu", 1, false, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SonLectureFactice son;
    son.flux = c.flux;
    son.actif = true;
    son.volume = c.volume;
    TSurveillanceSilence s(son);
    s.DefinirAffichage(true, c.playVisible);
    int relances = 0;
    QObject::connect(&s, &TSurveillanceSilence::RelanceDemandee, &s, [&relances] { ++relances; });
    for (int i = 0; i < 1000; ++i) s.HorlogeSpectrumTimer();
    EXPECT_EQ(relances, 0);
    EXPECT_EQ(s.TicksSilencieux(), 0);
  }
}

TEST_F(SurveillanceSilence, UnCanalArreteEstRelanceAuTickSuivantEtLeSpectreSEteint) {
  EXPECT_EQ(ticks(1), 0);
  EXPECT_TRUE(surveillance_.SpectreActif());
  QSignalSpy actif(&surveillance_, &TSurveillanceSilence::SpectreActifChange);
  son_.actif = false;
  EXPECT_EQ(ticks(1), 1);
  ASSERT_EQ(actif.size(), 1);
  EXPECT_FALSE(actif.at(0).at(0).toBool());
}

TEST_F(SurveillanceSilence, FenetreCacheeIlNeLitQueLeSonToutesLes400Ms) {
  surveillance_.Demarrer();
  surveillance_.DefinirFenetreMontree(false);
  EXPECT_EQ(horloge()->interval(), 400);
  EXPECT_TRUE(horloge()->isActive());
  EXPECT_FALSE(surveillance_.SpectreActif());
  const int lectures = son_.lectures;
  EXPECT_EQ(ticks(50), 0);
  EXPECT_EQ(son_.lectures, lectures);  // no FFT while nothing is drawn
  son_.niveau = 0;
  EXPECT_EQ(ticks(10), 0);
  // Shown again: the 10 silent ticks of 400 ms count as 50 of 80 ms.
  surveillance_.DefinirFenetreMontree(true);
  EXPECT_EQ(horloge()->interval(), 80);
  EXPECT_EQ(surveillance_.TicksSilencieux(), 50);
  EXPECT_EQ(ticks(12), 0);
  EXPECT_EQ(ticks(1), 1);
}

}  // namespace
