// The live stream player on the demo station's streams and podcasts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Attente.h"
#include "FenetreEssai.h"
#include "MoteurAudio.h"
#include "StationDemo.h"
#include "UniteSon.h"

namespace {

using amp::test::attendreQue;
using amp::test::Horloge;
using amp::test::kOctetsParSeconde;

class StationDemoSon : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);
    ASSERT_TRUE(station_.demarrer(
        R"({"titres": ["Zo\u00e9 & Cie - Caf\u00e9 cr\u00e8me"], "duree_titre": 0, "rafale": 3, "coupure": 3})"));
    BrancherFenetreEssai(fenetre_);
    ArreterSon();
    InitialiserSon();
  }
  void TearDown() override {
    DebrancherFenetreEssai();
  }

  amp::test::StationDemo station_;
  FenetreEssai fenetre_;
};

TEST_F(StationDemoSon, DirectAvecVerificationDuNomEtTitre) {
  fenetre_.listeAdresses = {station_.url("/live-autre"), station_.url("/live")};
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  EXPECT_EQ(fenetre_.legendesErreur.size(), 2);  // the other station was refused first
  EXPECT_TRUE(attendreQue([] { return MusiqueEnCours().Titre == QStringLiteral("Café crème"); }, 10000));
  EXPECT_EQ(MusiqueEnCours().Artiste, QStringLiteral("Zoé && Cie"));
  TSpectre s{};
  EXPECT_TRUE(attendreQue([&] { return LireSpectre(s); }, 5000));
}

TEST_F(StationDemoSon, SilenceEtCoupure) {
  fenetre_.listeAdresses = {station_.url("/live-silence")};
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  TSpectre s{};
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(LireSpectre(s));  // digital silence: level 0, still playing
  EXPECT_TRUE(SonActif());

  ArreterSon();
  InitialiserSon();
  fenetre_.listeAdresses = {station_.url("/live-coupure")};
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  EXPECT_TRUE(attendreQue([] { return !SonActif(); }, 20000));
}

TEST_F(StationDemoSon, PodcastsAvecEtSansPlages) {
  ASSERT_TRUE(JouerPodcast(station_.url("/podcasts/podcast-2.mp3")));
  EXPECT_NEAR(fenetre_.maximumBarre, 40, 1);
  EXPECT_TRUE(BASS_ChannelSetPosition(FluxAudio, 30 * kOctetsParSeconde, MoteurPosition::Octets));
  EXPECT_GE(BASS_ChannelGetPosition(FluxAudio, 0), 30 * kOctetsParSeconde);

  ArreterSon();
  InitialiserSon();
  ASSERT_TRUE(JouerPodcast(station_.url("/podcasts-sans-plages/podcast-2.mp3")));
  EXPECT_NEAR(fenetre_.maximumBarre, 40, 1);
  EXPECT_FALSE(BASS_ChannelSetPosition(FluxAudio, 30 * kOctetsParSeconde, MoteurPosition::Octets));
  EXPECT_TRUE(BASS_ChannelSetPosition(FluxAudio, 30 * kOctetsParSeconde, MoteurPosition::DecoderJusqua));
  EXPECT_GE(BASS_ChannelGetPosition(FluxAudio, 0), 30 * kOctetsParSeconde);
  EXPECT_TRUE(SonActif());
}

}  // namespace
