// The modes' decision as a plain function.
#include <gtest/gtest.h>

#include "ModesLecture.h"

namespace {

TEST(ModesLecture, UnModeQuiNeSAppliquePasLaisseLAffichage) {
  struct Cas {
    TModeLecture mode;
    bool podcast;
  };
  // The flag beside each mode is the opposite of what the mode needs: the live modes are tried
  // while a podcast plays, the podcast modes without one.
  const Cas cas[] = {{TModeLecture::DirectEnCours, true},
                     {TModeLecture::DirectMuet, true},
                     {TModeLecture::PodcastEnCours, false},
                     {TModeLecture::PodcastEnPause, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(int(c.mode));
    TAffichageLecture a;
    // DirectEnCours makes Play reactive when it applies, so starting from false lets the
    // comparison below catch a refused mode that still wrote to the display.
    a.PlayReactive = false;
    const TAffichageLecture avant = a;
    EXPECT_FALSE(AppliquerModeLecture(a, c.mode, {c.podcast, false, false}));
    EXPECT_EQ(a, avant);
  }
}

TEST(ModesLecture, LeDirectRelanceEnMuetGardeLeSpectreCacheEtPlayPret) {
  TAffichageLecture a;
  a.PlayReactive = false;
  ASSERT_TRUE(AppliquerModeLecture(a, TModeLecture::DirectEnCours, {false, true, false}));
  EXPECT_TRUE(a.PlayVisible);
  EXPECT_TRUE(a.PlayReactive);
  EXPECT_FALSE(a.PauseVisible);
  EXPECT_FALSE(a.SpectreVisible);
  EXPECT_EQ(a.MenuPlayPause, QStringLiteral("Ecouter en direct"));
  EXPECT_EQ(a.MenuStop, QStringLiteral("Arrêter la radio"));
  EXPECT_TRUE(a.StopReactive);
}

TEST(ModesLecture, ArreteMontreLeBoutonDuPodcastSeulementSiUnEstChoisi) {
  for (bool choisi : {false, true}) {
    TAffichageLecture a;
    // Live playback is applied first on a fresh display, so the stopped values checked below come
    // from a real transition. Only the third flag varies in the next call, which ties
    // PodcastPlayVisible to it.
    ASSERT_TRUE(AppliquerModeLecture(a, TModeLecture::DirectEnCours, {}));
    ASSERT_TRUE(AppliquerModeLecture(a, TModeLecture::Arrete, {false, false, choisi}));
    EXPECT_EQ(a.PodcastPlayVisible, choisi);
    EXPECT_FALSE(a.PauseVisible);
    EXPECT_TRUE(a.PlayVisible);
    EXPECT_FALSE(a.MenuStopActif);
    EXPECT_EQ(a.ImageMenuStop, 5);
    EXPECT_EQ(a.MenuStop, QStringLiteral("Arrêter"));
  }
}

}  // namespace
