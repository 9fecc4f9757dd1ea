// The live stream player on the demo station's streams and podcasts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <QSignalSpy>

#include <memory>

#include "Attente.h"
#include "MoteurAudio.h"
#include "SonEssai.h"
#include "StationDemo.h"
#include "UniteSon.h"

namespace {

using amp::test::attendreEnServant;
using amp::test::ConnecterEtAttendre;
using amp::test::JouerPodcastEtAttendre;
using amp::test::JournalSon;
using amp::test::kOctetsParSeconde;

// Each test starts its own demo server and sound unit, then compares what the unit signals, as
// text lines in the journal, with what the server was told to send. Assertions on the stream
// itself go straight to the engine through the handle from FluxAudio.
class StationDemoSon : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);
    ASSERT_TRUE(station_.demarrer(
        R"({"titres": ["Zo\u00e9 & Cie - Caf\u00e9 cr\u00e8me"], "duree_titre": 0, "rafale": 3, "coupure": 3})"));
    son_ = std::make_unique<TUniteSon>();
    son_->DefinirTampon(true, 1000);
    son_->ArreterSon();
    son_->InitialiserSon();
    // Built after the stop and the initialisation, so the journal starts with what the test itself
    // causes.
    journal_ = std::make_unique<JournalSon>(*son_);
  }
  void TearDown() override {
    // The journal was built on a reference to the unit, so it goes first; the engine is freed
    // last, once the unit that plays through it is gone.
    journal_.reset();
    son_.reset();
    BASS_Free();
  }

  // Stops at once (the stream is freed) and gets the engine ready again.
  void recommencer() {
    // The spy exists before the stop, so an ArretTermine emitted during the call is counted and
    // the wait below is skipped. An ASSERT here leaves only this helper, which is why callers wrap
    // it in ASSERT_NO_FATAL_FAILURE.
    QSignalSpy arret(son_.get(), &TUniteSon::ArretTermine);
    son_->ArreterSon();
    son_->InitialiserSon();
    ASSERT_TRUE(arret.count() == 1 || arret.wait(3000));
  }

  amp::test::StationDemo station_;
  std::unique_ptr<TUniteSon> son_;
  std::unique_ptr<JournalSon> journal_;
};

TEST_F(StationDemoSon, LeDirectVerifieLeNomPuisAnnonceLeTitre) {
  // A dead address, then the other station (refused by its name), then the station.
  son_->DefinirAdresses({QStringLiteral("http://127.0.0.1:1/live"), station_.url("/live-autre")},
                        {station_.url("/live")});
  son_->Connecter(true);
  EXPECT_TRUE(son_->ConnexionEnCours());
  // This spy sees only what is emitted from here on, so the attempt must still be running, as the
  // check above confirms.
  QSignalSpy fin(son_.get(), &TUniteSon::ConnexionTerminee);
  ASSERT_TRUE(fin.wait(30000));
  ASSERT_NE(son_->FluxAudio(), 0u);
  // Two addresses in the first list and one in the second make a single count of three, the second
  // list being tried last.
  EXPECT_EQ(journal_->filtre("Legende(Connexion"),
            (QStringList{"Legende(Connexion...\r(tentative 1/3))", "Legende(Connexion...\r(tentative 2/3))",
                         "Legende(Connexion...\r(tentative 3/3))"}));
  EXPECT_EQ(journal_->filtre("Terminee"), QStringList{"Terminee(1,0)"});
  EXPECT_EQ(journal_->lignes.mid(journal_->lignes.size() - 4),
            (QStringList{"Visible(0)", "EnCours(0)", "Terminee(1,0)", "Occupe(0)"}));
  EXPECT_TRUE(attendreEnServant(
      [&] { return journal_->lignes.contains(QStringLiteral("Titre(Zoé && Cie|Café crème)")); }, 10000));
  EXPECT_EQ(son_->MusiqueEnCours().Artiste, QStringLiteral("Zoé && Cie"));
  TSpectre s{};
  EXPECT_TRUE(attendreEnServant([&] { return son_->LireSpectre(s); }, 5000));
}

TEST_F(StationDemoSon, LeSilenceSeLitZeroEtLaCoupureArreteLeFlux) {
  son_->DefinirAdresses({station_.url("/live-silence")}, {});
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  ASSERT_NE(son_->FluxAudio(), 0u);
  TSpectre s{};
  QTest::qWait(500);
  EXPECT_FALSE(son_->LireSpectre(s));  // digital silence: level 0, still playing
  // The result is dropped: this read closes the span before it, so the next one answers for the
  // 300 ms of silence alone.
  son_->SonDepuisLecture();
  QTest::qWait(300);
  EXPECT_FALSE(son_->SonDepuisLecture());
  EXPECT_TRUE(son_->SonActif());

  ASSERT_NO_FATAL_FAILURE(recommencer());
  son_->DefinirAdresses({station_.url("/live-coupure")}, {});
  ASSERT_TRUE(ConnecterEtAttendre(*son_, true));
  ASSERT_NE(son_->FluxAudio(), 0u);
  EXPECT_TRUE(attendreEnServant([&] { return !son_->SonActif(); }, 20000));
}

TEST_F(StationDemoSon, LesPodcastsSeLisentAvecEtSansPlages) {
  ASSERT_TRUE(JouerPodcastEtAttendre(*son_, station_.url("/podcasts/podcast-2.mp3")));
  QStringList ouvert = journal_->filtre("Ouvert");
  ASSERT_EQ(ouvert.size(), 1);
  // For "Ouvert(40)", mid(7) drops "Ouvert(" and chopped(1) the closing parenthesis, leaving 40
  // seconds, give or take one.
  EXPECT_NEAR(ouvert[0].mid(7).chopped(1).toInt(), 40, 1);
  EXPECT_TRUE(BASS_ChannelSetPosition(son_->FluxAudio(), 30 * kOctetsParSeconde, MoteurPosition::Octets));
  EXPECT_GE(BASS_ChannelGetPosition(son_->FluxAudio(), 0), 30 * kOctetsParSeconde);

  ASSERT_NO_FATAL_FAILURE(recommencer());
  // Without this the first podcast's "Ouvert" line would remain and the count below would be 2.
  journal_->lignes.clear();
  ASSERT_TRUE(JouerPodcastEtAttendre(*son_, station_.url("/podcasts-sans-plages/podcast-2.mp3")));
  ouvert = journal_->filtre("Ouvert");
  ASSERT_EQ(ouvert.size(), 1);
  EXPECT_NEAR(ouvert[0].mid(7).chopped(1).toInt(), 40, 1);
  const std::uint32_t flux = son_->FluxAudio();
  // Without byte ranges a direct jump is refused, but the same place, 30 s or 10,584,000 bytes, is
  // reached by decoding up to it.
  EXPECT_FALSE(BASS_ChannelSetPosition(flux, 30 * kOctetsParSeconde, MoteurPosition::Octets));
  EXPECT_TRUE(BASS_ChannelSetPosition(flux, 30 * kOctetsParSeconde, MoteurPosition::DecoderJusqua));
  EXPECT_GE(BASS_ChannelGetPosition(flux, 0), 30 * kOctetsParSeconde);
  EXPECT_TRUE(son_->SonActif());
}

}  // namespace
