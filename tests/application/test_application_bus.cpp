// The application object on a bus of the test's own, standing for both the
// session bus and the system bus: the desktop's media controls (gdbus as
// the client) see the real rooms play the demo station's live stream, its
// title, and drive playback and the volume; a logind stand-in sees the
// inhibitor held while the sound plays and wakes the machine up.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "ApplicationQt.h"

#include <cstdlib>
#include <memory>

#include "ApplicationAmpliphonie.h"
#include "AttenteEssai.h"
#include "BusPrive.h"
#include "Inhibition.h"
#include "IniFile.h"
#include "Lecture.h"
#include "Login1Factice.h"
#include "MoteurAudio.h"
#include "Mpris.h"
#include "PolicesEssai.h"
#include "Preferences.h"
#include "Reglages.h"
#include "Ressources.h"
#include "Reveil.h"
#include "StationDemo.h"
#include "UniteSon.h"

namespace {

using amp::test::TBusPrive;

// One bus for the whole program: the application object takes the
// process's session bus, which Qt connects once.
class EnvironnementBus : public ::testing::Environment {
 public:
  void SetUp() override {
    // The bus starts here, before the first fixture builds an application object: Qt reads the
    // session address when it first connects and then keeps that connection, so an address set
    // later would go unnoticed.
    bus_ = std::make_unique<TBusPrive>();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Adresse().toLocal8Bit().constData(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_->Adresse().toLocal8Bit().constData(), 1);
  }
  void TearDown() override { bus_.reset(); }
  // Valid only between this environment's SetUp and TearDown; outside them the pointer is null.
  static TBusPrive& Bus() { return *bus_; }

 private:
  static inline std::unique_ptr<TBusPrive> bus_;
};

// Registered during static initialisation, so before the tests run. GoogleTest takes ownership of
// the environment and deletes it; the constant exists only to make the call happen.
const auto* const kEnvironnementBus = ::testing::AddGlobalTestEnvironment(new EnvironnementBus);

using amp::test::Polices;

class ApplicationBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body but still runs TearDown, which therefore has to
    // cope with pointers that are still null.
    ASSERT_FALSE(EnvironnementBus::Bus().Adresse().isEmpty()) << "dbus-daemon did not start";
    // No sound server: the engine plays to no device.
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-application/native", 1);
    // The artist carries "&&" and the title "&", so an ampersand doubled or halved for a caption
    // would show up in the metadata.
    ASSERT_TRUE(station_.Demarrer(R"({"titres": ["Les Volts && Co - Rock & Roll"], "duree_titre": 0})")) << "station";
    ASSERT_TRUE(config_.isValid());
    qputenv("AMPLIPHONIE_STATION_URL", station_.Adresse().toLocal8Bit());
    ini_ = config_.path() + QStringLiteral("/reglages.ini");
    // Written before the preferences are built on the same file, so that they start with the demo
    // stream as the listener's address.
    TIniFile(ini_).WriteString(kSectionGeneral, QStringLiteral("IP"), station_.Url(QStringLiteral("/live")));
    preferences_ = std::make_unique<TPreferences>(ini_);
    application_ = std::make_unique<TApplicationAmpliphonie>(*preferences_, Polices());
    TUniteSon& son = application_->Son();
    son.DefinirTampon(true, 1000);
    son.ArreterSon();
    son.InitialiserSon();
    ASSERT_TRUE(application_->Mpris().Publie());
  }
  void TearDown() override {
    // The application object was built on a reference to the preferences, so it goes first; the
    // engine is released last, once the sound unit is gone.
    application_.reset();
    preferences_.reset();
    qunsetenv("AMPLIPHONIE_STATION_URL");
    BASS_Free();
  }

  // gdbus against the player: a method call, or a property read.
  TBusPrive::TResultat Gdbus(const QString& methode, const QStringList& arguments = {}) {
    // The arguments must come last: gdbus takes what follows the method name as the call's
    // parameters.
    QStringList tout{QStringLiteral("call"),          QStringLiteral("--session"),
                     QStringLiteral("--dest"),        QString::fromLatin1(TMpris::kNomService),
                     QStringLiteral("--object-path"), QString::fromLatin1(TMpris::kChemin),
                     QStringLiteral("--method"),      methode};
    return EnvironnementBus::Bus().Executer(QStringLiteral("gdbus"), tout + arguments);
  }
  // Reads from the Player interface only and returns gdbus's own text, a tuple around a variant: a
  // stopped player gives (<'Stopped'>,).
  QString Propriete(const QString& nom) {
    return Gdbus(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                 {QStringLiteral("org.mpris.MediaPlayer2.Player"), nom})
        .Sortie;
  }

  amp::test::StationDemo station_;
  QTemporaryDir config_;
  QString ini_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TApplicationAmpliphonie> application_;
};

TEST_F(ApplicationBus, LesControlesDuBureauVoientEtCommandentLeDirect) {
  TLecture& lecture = application_->Lecture();
  application_->Demarrer(false);
  EXPECT_EQ(Propriete(QStringLiteral("PlaybackStatus")), QStringLiteral("(<'Stopped'>,)"));

  // Exit code 0 only says that the call was answered. The connection takes its time, so the mode
  // is awaited separately.
  ASSERT_EQ(Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")).Code, 0);
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::DirectEnCours, 30000);
  AMP_ATTENDRE_EGAL(Propriete(QStringLiteral("PlaybackStatus")), QStringLiteral("(<'Playing'>,)"), 5000);
  // The title on air as the stream sent it, "&" and "&&" included.
  AMP_ATTENDRE_VRAI(Propriete(QStringLiteral("Metadata")).contains(QStringLiteral("'xesam:title': <'Rock & Roll'>")),
                    10000);
  // One reading serves the checks below, so they judge the same state. The stream's "Les Volts &&
  // Co - Rock & Roll" is split at " - ": the first part is the artist, in brackets because MPRIS
  // makes it a list, and the second is the title, a plain string.
  const QString meta = Propriete(QStringLiteral("Metadata"));
  EXPECT_TRUE(meta.contains(QStringLiteral("'xesam:artist': <['Les Volts && Co']>"))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("'mpris:trackid': <objectpath '/fr/ampliphonie/Player/piste/")))
      << meta.toStdString();
  // The station's name as the album; the program's desktop entry.
  EXPECT_TRUE(meta.contains(QStringLiteral("'xesam:album': <'Ampliphonie'>"))) << meta.toStdString();
  // DesktopEntry belongs to the root interface, which Propriete does not query.
  EXPECT_EQ(Gdbus(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                  {QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("DesktopEntry")})
                .Sortie,
            QStringLiteral("(<'fr.ampliphonie.Player'>,)"));

  // Pausing the live stream mutes it: the mode becomes DirectMuet and the desktop is told Paused,
  // not Stopped.
  ASSERT_EQ(Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Player.Pause")).Code, 0);
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::DirectMuet, 5000);
  AMP_ATTENDRE_VRAI(application_->Son().Muet(), 5000);
  AMP_ATTENDRE_EGAL(Propriete(QStringLiteral("PlaybackStatus")), QStringLiteral("(<'Paused'>,)"), 5000);

  ASSERT_EQ(Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Player.Play")).Code, 0);
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::DirectEnCours, 10000);
  EXPECT_FALSE(application_->Son().Muet());

  // MPRIS gives the volume as a fraction and the preferences keep a percentage, so 0.3 must become
  // 30. The angle brackets make the value a variant, as Set requires.
  ASSERT_EQ(Gdbus(QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                  {QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Volume"), QStringLiteral("<0.3>")})
                .Code,
            0);
  EXPECT_EQ(preferences_->Volume(), 30);

  ASSERT_EQ(Gdbus(QStringLiteral("org.mpris.MediaPlayer2.Player.Stop")).Code, 0);
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::Arrete, 5000);
  // A zero handle means that the stream itself is gone, which the mode alone does not prove.
  AMP_ATTENDRE_VRAI(application_->Son().FluxAudio() == 0u, 5000);
  EXPECT_EQ(Propriete(QStringLiteral("PlaybackStatus")), QStringLiteral("(<'Stopped'>,)"));
}

TEST_F(ApplicationBus, LInhibiteurSuitLEcouteEtLeReveilReconnecteLeDirect) {
  amp::test::TLogin1Factice login1(EnvironnementBus::Bus().Connexion(QStringLiteral("login1")));
  ASSERT_TRUE(login1.Enregistre());
  TLecture& lecture = application_->Lecture();
  const TInhibition& inhibition = application_->Inhibition();
  // Whatever this machine's network says, it is up now.
  application_->Reveil().DefinirEnLigne(true);
  application_->Demarrer(false);
  EXPECT_FALSE(inhibition.Tenue());

  lecture.Play(true);
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::DirectEnCours, 30000);
  AMP_ATTENDRE_VRAI(inhibition.Tenue(), 5000);
  // Exactly one: a second entry would mean that the same listening took the inhibitor twice.
  ASSERT_EQ(login1.Inhibiteurs().size(), 1);
  EXPECT_EQ(login1.Inhibiteurs().first().Quoi, QStringLiteral("idle"));

  lecture.Pause(false);
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::DirectMuet, 5000);
  EXPECT_FALSE(inhibition.Tenue());
  // Tenue is the application's view; Relache checks on logind's side that the first inhibitor was
  // really let go.
  AMP_ATTENDRE_VRAI(login1.Relache(0), 5000);

  lecture.Play(true);
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::DirectEnCours, 10000);
  AMP_ATTENDRE_VRAI(inhibition.Tenue(), 5000);

  // The wake-up: the live stream reconnects at once, and plays again.
  QSignalSpy connexions(&application_->Son(), &TUniteSon::ConnexionTerminee);
  // logind announces sleep with true and the wake-up with false. The spy was created after the
  // first connection, so the single connection counted below is the one made by waking up.
  login1.EmettreVeille(true);
  login1.EmettreVeille(false);
  AMP_ATTENDRE_EGAL(connexions.count(), 1, 30000);
  EXPECT_EQ(connexions.first().first(), QVariant(true));
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::DirectEnCours, 10000);
  AMP_ATTENDRE_VRAI(inhibition.Tenue(), 5000);

  lecture.Stop();
  AMP_ATTENDRE_VRAI(lecture.Mode() == TModeLecture::Arrete, 5000);
  EXPECT_FALSE(inhibition.Tenue());
  // Pausing and resuming leave several entries in the list, so each one is checked; looking at the
  // last alone could miss an inhibitor still held.
  for (qsizetype i = 0; i < login1.Inhibiteurs().size(); ++i) AMP_ATTENDRE_VRAI(login1.Relache(i), 5000);
}

}  // namespace
