// The playback room with the real sound unit, as the application object
// wires them: a loopback Icecast 2 server fed by ffmpeg, and a private
// PulseAudio daemon whose null sink is recorded.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "ApplicationQt.h"

#include <memory>
#include <vector>

#include "ApplicationAmpliphonie.h"
#include "Lecture.h"
#include "MoteurAudio.h"
#include "Preferences.h"
#include "ServeurEssai.h"
#include "ServeursReels.h"
#include "SonEssai.h"
#include "UniteSon.h"

namespace {

using amp::test::attendreEnServant;
using amp::test::attendreFinFondu;

// The application object with a settings file of its own; the station's
// services (listener count, directory) point at a closed loopback port.
class ApplicationEssai {
 public:
  ApplicationEssai() {
    qputenv("AMPLIPHONIE_STATION_URL", "http://127.0.0.1:9");
    preferences_ = std::make_unique<TPreferences>(dossier_.path() + QStringLiteral("/reglages.ini"));
    application_ = std::make_unique<TApplicationAmpliphonie>(*preferences_, TPolicesAffichage{});
  }
  TUniteSon& Son() const { return application_->Son(); }
  TLecture& Lecture() const { return application_->Lecture(); }

 private:
  QTemporaryDir dossier_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TApplicationAmpliphonie> application_;
};

TEST(LectureEtSonReel, PlayJoueLaPauseCoupeSansReconnecterEtStopArrete) {
  PulseEssai pulse;
  ASSERT_TRUE(pulse.pret()) << pulse.journal().toStdString();
  IcecastEssai icecast;
  ASSERT_TRUE(icecast.pret()) << icecast.journal().toStdString();
  const QString mp3 = FichierMp3Sinus(1000, 0.5, 10, QDir::tempPath().toStdString());
  ASSERT_FALSE(mp3.isEmpty());
  ASSERT_TRUE(icecast.alimenter("/live", mp3, "Radio Ampliphonie")) << icecast.journal().toStdString();

  {
    ApplicationEssai application;
    TUniteSon& son = application.Son();
    son.DefinirTampon(true, 1000);
    son.ArreterSon();
    son.InitialiserSon();
    ASSERT_STREQ(MoteurNomSortie(), "pulse");
    son.DefinirAdresses({icecast.adresse("/live")}, {});
    TLecture& lecture = application.Lecture();
    QSignalSpy connexions(&son, &TUniteSon::ConnexionEnCoursChange);
    float niveauMax = 0;
    QObject::connect(&lecture, &TLecture::SpectreLu, &lecture,
                     [&niveauMax](const TSpectre& n) { niveauMax = std::max(niveauMax, n[0]); });
    lecture.Demarrer();

    // Play: the sound comes out, and the watchdog hears it (no reconnection).
    lecture.Play();
    ASSERT_TRUE(attendreEnServant([&] { return lecture.Mode() == TModeLecture::DirectEnCours; }, 20000))
        << icecast.journal().toStdString();
    ASSERT_TRUE(attendreFinFondu(son));
    QTest::qWait(1500);
    EXPECT_GT(niveauMax, 0.0f);
    EXPECT_GT(Rms(pulse.enregistrer(1200), 400), 0.2);

    // Pause: silence at the sink, the stream stays connected.
    lecture.Pause();
    EXPECT_EQ(lecture.Mode(), TModeLecture::DirectMuet);
    ASSERT_TRUE(attendreEnServant([&] { return son.Muet(); }, 3000));
    QTest::qWait(1000);  // the watchdog runs on: a muted stream is never reconnected
    EXPECT_LT(Rms(pulse.enregistrer(800), 300), 0.01);
    EXPECT_NE(son.FluxAudio(), 0u);

    // Play again: the sound fades back in without a new connection.
    lecture.Play();
    EXPECT_EQ(lecture.Mode(), TModeLecture::DirectEnCours);
    ASSERT_TRUE(attendreFinFondu(son));
    EXPECT_GT(Rms(pulse.enregistrer(1000), 400), 0.2);
    int ouvertures = 0;
    for (const auto& signal : connexions)
      if (signal.at(0).toBool()) ++ouvertures;
    EXPECT_EQ(ouvertures, 1);

    // Stop: nothing open, silence.
    lecture.Stop();
    ASSERT_TRUE(attendreEnServant([&] { return lecture.Mode() == TModeLecture::Arrete; }, 3000));
    EXPECT_EQ(son.FluxAudio(), 0u);
    EXPECT_FALSE(lecture.RelanceSilencieuse());
    EXPECT_LT(Rms(pulse.enregistrer(800), 300), 0.01);
  }
  BASS_Free();
  ::unsetenv("PULSE_SERVER");
}

// A live stream that sends only silence, heard at full volume on the null
// output: one reconnection about 5 seconds after the connection, then none
// while it stays silent.
TEST(LectureEtSonReel, UnDirectSilencieuxEstReconnecteUneSeuleFois) {
  ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-lecture/native", 1);  // the null output, paced by the clock
  ServeurEssai serveur;
  ServeurEssai::Route r;
  r.genre = ServeurEssai::Genre::Direct;
  r.corps = Mp3Sinus(1000, 0, 10, QDir::tempPath().toStdString());
  ASSERT_FALSE(r.corps.empty());
  r.nomIcy = "Radio Ampliphonie";
  r.rafale = 64000;
  serveur.ajouter("/live", r);
  {
    ApplicationEssai application;
    TUniteSon& son = application.Son();
    son.DefinirTampon(true, 1000);
    son.ArreterSon();
    son.InitialiserSon();
    son.DefinirVolume(100);
    son.DefinirAdresses({QString::fromStdString(serveur.adresse("/live"))}, {});
    TLecture& lecture = application.Lecture();
    QElapsedTimer montre;
    std::vector<qint64> fins;  // when each connection ended, ms
    QObject::connect(&son, &TUniteSon::ConnexionTerminee, &lecture, [&](bool reussie, bool) {
      EXPECT_TRUE(reussie);
      fins.push_back(montre.elapsed());
    });
    lecture.Demarrer();
    montre.start();
    lecture.Play();
    ASSERT_TRUE(attendreEnServant([&] { return fins.size() >= 2; }, 30000)) << fins.size();
    // 63 silent ticks of 80 ms, then the stop's fade-out and a new connection.
    EXPECT_GE(fins[1] - fins[0], 5000);
    EXPECT_LT(fins[1] - fins[0], 15000);
    EXPECT_EQ(lecture.Mode(), TModeLecture::DirectEnCours);
    EXPECT_FALSE(lecture.RelanceSilencieuse());
    // Still silent: no other reconnection until sound has been heard.
    QTest::qWait(7000);
    EXPECT_EQ(fins.size(), 2u);
    EXPECT_EQ(serveur.requetes("/live"), 2);
    lecture.Stop();
    ASSERT_TRUE(attendreEnServant([&] { return lecture.Mode() == TModeLecture::Arrete; }, 3000));
  }
  BASS_Free();
  ::unsetenv("PULSE_SERVER");
}

// A Play during a stop's fade-out waits for the stop in the unit, and plays
// after it; the resume of a pause needs no connection.
TEST(LectureEtSonReel, UnPlayPendantLeFonduDArretJoueApresLui) {
  ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-lecture/native", 1);  // the null output, paced by the clock
  ServeurEssai serveur;
  ServeurEssai::Route r;
  r.genre = ServeurEssai::Genre::Direct;
  r.corps = Mp3Sinus(1000, 0.5, 10, QDir::tempPath().toStdString());
  ASSERT_FALSE(r.corps.empty());
  r.nomIcy = "Radio Ampliphonie";
  r.rafale = 64000;
  serveur.ajouter("/live", r);
  {
    ApplicationEssai application;
    TUniteSon& son = application.Son();
    TLecture& lecture = application.Lecture();
    son.DefinirTampon(true, 1000);
    son.ArreterSon();
    son.InitialiserSon();
    son.DefinirVolume(100);
    son.DefinirAdresses({QString::fromStdString(serveur.adresse("/live"))}, {});
    lecture.Play();
    ASSERT_TRUE(attendreEnServant([&] { return lecture.Mode() == TModeLecture::DirectEnCours; }, 20000));
    ASSERT_TRUE(attendreFinFondu(son));
    ASSERT_GT(son.VolumeCanal(), 0.0f);

    QList<TModeLecture> modes;
    QObject::connect(&lecture, &TLecture::ModeChange, &lecture, [&modes](TModeLecture m) { modes << m; });
    lecture.Stop();
    lecture.Play();
    // The Play waits in the unit while the sound fades out.
    ASSERT_TRUE(attendreEnServant([&] { return son.ArretEnCours() && son.ConnexionEnCours(); }, 3000));
    // The stop ends first, then the Play connects again.
    ASSERT_TRUE(attendreEnServant([&] { return modes.size() >= 2; }, 20000));
    EXPECT_EQ(modes, (QList<TModeLecture>{TModeLecture::Arrete, TModeLecture::DirectEnCours}));
    EXPECT_NE(son.FluxAudio(), 0u);
    EXPECT_TRUE(lecture.Affichage().PlayReactive);
    EXPECT_EQ(serveur.requetes("/live"), 2);

    lecture.Pause();
    ASSERT_TRUE(attendreEnServant([&] { return son.Muet(); }, 3000));
    EXPECT_EQ(lecture.Mode(), TModeLecture::DirectMuet);
    lecture.Play();
    EXPECT_EQ(lecture.Mode(), TModeLecture::DirectEnCours);
    ASSERT_TRUE(attendreEnServant([&] { return !son.Muet(); }, 3000));
    ASSERT_TRUE(attendreFinFondu(son));
    EXPECT_GT(son.VolumeCanal(), 0.0f);
    EXPECT_EQ(serveur.requetes("/live"), 2);  // resumed, not reconnected

    lecture.Stop();
    ASSERT_TRUE(attendreEnServant([&] { return lecture.Mode() == TModeLecture::Arrete; }, 3000));
    EXPECT_EQ(son.FluxAudio(), 0u);
  }
  BASS_Free();
  ::unsetenv("PULSE_SERVER");
}

}  // namespace
