/*
 * Drives a TMpris object from both of its sides over a private D-Bus daemon. The tests push state,
 * titles, podcast progress and volume into it by direct calls, then check what a bus client reads
 * or hears; in the other direction gdbus or playerctl calls the player's methods, and signal spies
 * count the requests TMpris passes on. Player and listener hold separate connections but share one
 * thread, so an announcement reaches the listener only when the event loop turns, hence the
 * waiting macros before a recorded change is checked. The player must be published before a client
 * can find it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "ApplicationQt.h"
#include "AttenteEssai.h"
#include "BusPrive.h"
#include "Mpris.h"
#include "Preferences.h"

using amp::test::TBusPrive;

namespace {

const QString kService = QString::fromLatin1(TMpris::kNomService);
const QString kChemin = QString::fromLatin1(TMpris::kChemin);
// The interface names are spelled out here, while the service and path come from TMpris itself, so
// an interface renamed on the player's side shows up as a failing read.
const QString kRacine = QStringLiteral("org.mpris.MediaPlayer2");
const QString kLecteur = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A client of the bus in this process, on a connection of its own: it
// records every PropertiesChanged and Seeked that the player sends.
class TEcouteBus : public QObject {
  Q_OBJECT
 public:
  explicit TEcouteBus(QDBusConnection connexion) : connexion_(std::move(connexion)) {
    // A string-based connection: QtDBus finds the slot by the signature written in SLOT, so its
    // types must fit the signal's (string, a{sv}, list of strings). With a mismatch connect
    // returns false and nothing is ever recorded.
    connexion_.connect(kService, kChemin, QStringLiteral("org.freedesktop.DBus.Properties"),
                       QStringLiteral("PropertiesChanged"), this,
                       SLOT(SurChangement(QString, QVariantMap, QStringList)));
    // Seeked carries a signed 64-bit number of microseconds, which is why the slot takes a
    // qlonglong.
    connexion_.connect(kService, kChemin, kLecteur, QStringLiteral("Seeked"), this, SLOT(SurSaut(qlonglong)));
  }

  // One map per PropertiesChanged of the player interface, oldest first, so the size of the list
  // counts signals and not properties.
  QList<QVariantMap> Changements;
  QList<qlonglong> Sauts;

  // A property read over the bus, its value unpacked (a{sv} as a map).
  QVariant Lire(const QString& interface, const QString& nom) {
    QDBusMessage appel = QDBusMessage::createMethodCall(
        kService, kChemin, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    appel << interface << nom;
    // Answered by this thread: the event loop turns while the call waits.
    QDBusPendingCall attente = connexion_.asyncCall(appel);
    // A timeout and an error reply both give an invalid QVariant. Turned into a string or a map it
    // is empty, so a comparison with real text fails instead of crashing.
    if (!QTest::qWaitFor([&attente] { return attente.isFinished(); }, 10000)) return {};
    const QDBusReply<QDBusVariant> reponse = attente.reply();
    if (!reponse.isValid()) return {};
    const QVariant valeur = reponse.value().variant();
    // QtDBus hands over a nested a{sv} as a QDBusArgument still to be read out. The code takes
    // each such value for a map, which fits Metadata; a property of another compound type would
    // need its own branch.
    if (valeur.userType() == qMetaTypeId<QDBusArgument>()) {
      QVariantMap carte;
      valeur.value<QDBusArgument>() >> carte;
      return carte;
    }
    return valeur;
  }
  QVariantMap Metadonnees() { return Lire(kLecteur, QStringLiteral("Metadata")).toMap(); }
  // The last announced value of a player property (invalid when none was).
  QVariant DernierAnnonce(const QString& nom) const {
    // Searched from the newest back, because a signal holds only the properties that changed:
    // after a Volume change and then a pause, the volume is found in the last map but one.
    for (auto i = Changements.crbegin(); i != Changements.crend(); ++i)
      if (i->contains(nom)) return i->value(nom);
    return {};
  }

 public Q_SLOTS:
  void SurChangement(const QString& interface, const QVariantMap& changees, const QStringList&) {
    // Changes of the root interface are dropped, so counts of Changements speak of the player
    // interface alone. The third argument, the names invalidated without a value, is not recorded
    // either.
    if (interface != kLecteur) return;
    QVariantMap carte;
    for (auto i = changees.cbegin(); i != changees.cend(); ++i) {
      // Unpacked on arrival, so that a test can call toMap() on a recorded Metadata just as it
      // does on one read with Lire.
      if (i.value().userType() == qMetaTypeId<QDBusArgument>()) {
        QVariantMap sous;
        i.value().value<QDBusArgument>() >> sous;
        carte.insert(i.key(), sous);
      } else {
        carte.insert(i.key(), i.value());
      }
    }
    Changements << carte;
  }
  void SurSaut(qlonglong position) { Sauts << position; }

 private:
  QDBusConnection connexion_;
};

// Only the identity text is set, the other fields keep their defaults. Being different from the
// fixture's, it lets a read of Identity tell which player holds the name.
TIdentiteMpris IdentiteAutre() {
  TIdentiteMpris identite;
  identite.Identite = QStringLiteral("Autre");
  return identite;
}

class Mpris : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
    // pointers below without checking them.
    ASSERT_FALSE(bus_.Adresse().isEmpty()) << "dbus-daemon did not start";
    ASSERT_TRUE(dossier_.isValid());
    preferences_ = std::make_unique<TPreferences>(dossier_.filePath(QStringLiteral("reglages.ini")));
    // A picture file of the station, copied by the room into the cache.
    icone_ = dossier_.filePath(QStringLiteral("station.png"));
    QFile fichier(icone_);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    // The title test reads the cached copy back and compares it with this same literal, so the two
    // must change together.
    fichier.write("\x89PNG\r\n\x1a\n une image");
    // Closing writes out what QFile still buffers: the whole picture is on disk before TMpris
    // receives its path.
    fichier.close();
    mpris_ = std::make_unique<TMpris>(
        bus_.Connexion(QStringLiteral("lecteur")), *preferences_,
        TIdentiteMpris{QStringLiteral("Ampliphonie le Player"), QStringLiteral("fr.ampliphonie.Player"),
                       QStringLiteral("Ampliphonie"), icone_});
    ASSERT_TRUE(mpris_->Publie());
    // The listener subscribes before a test pushes its first state, so the changes made by the
    // test body can be recorded.
    ecoute_ = std::make_unique<TEcouteBus>(bus_.Connexion(QStringLiteral("client")));
  }

  // A method of the player called by gdbus, which returns once answered.
  void Appeler(const QString& methode, const QStringList& arguments = {}) {
    // The method name comes last because gdbus takes what follows it as the call's arguments,
    // written as GVariant text.
    QStringList tout{QStringLiteral("call"),          QStringLiteral("--session"),
                     QStringLiteral("--dest"),        kService,
                     QStringLiteral("--object-path"), kChemin,
                     QStringLiteral("--method"),      methode};
    tout << arguments;
    const auto resultat = bus_.Executer(QStringLiteral("gdbus"), tout);
    // gdbus ends with a non-zero code when the call gets an error reply, so a refused call fails
    // the test. The assertion leaves only this helper: the caller goes on to its own checks.
    ASSERT_EQ(resultat.Code, 0) << resultat.Erreurs.toStdString();
  }

  // Members are destroyed in reverse order: the listener and the player go first, then the
  // preferences the player was given, then the folder, and the bus last. Moving a member changes
  // what its users still have at the end.
  TBusPrive bus_;
  QTemporaryDir dossier_;
  QString icone_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TMpris> mpris_;
  std::unique_ptr<TEcouteBus> ecoute_;
};

TEST_F(Mpris, LaRacineSePresenteAuxClients) {
  const auto introspection = bus_.Executer(
      QStringLiteral("gdbus"), {QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                kService, QStringLiteral("--object-path"), kChemin});
  ASSERT_EQ(introspection.Code, 0) << introspection.Erreurs.toStdString();
  // The brace after the name matters: without it, the line of org.mpris.MediaPlayer2.Player would
  // satisfy this check too.
  EXPECT_TRUE(introspection.Sortie.contains(QStringLiteral("interface org.mpris.MediaPlayer2 {")));
  EXPECT_TRUE(introspection.Sortie.contains(QStringLiteral("interface org.mpris.MediaPlayer2.Player {")));
  // Type and argument name are both checked: the track must be an object path (o), and the text
  // includes the spacing gdbus prints.
  EXPECT_TRUE(introspection.Sortie.contains(QStringLiteral("SetPosition(in  o TrackId,")));

  EXPECT_EQ(ecoute_->Lire(kRacine, QStringLiteral("Identity")).toString(), QStringLiteral("Ampliphonie le Player"));
  EXPECT_EQ(ecoute_->Lire(kRacine, QStringLiteral("DesktopEntry")).toString(), QStringLiteral("fr.ampliphonie.Player"));
  EXPECT_EQ(ecoute_->Lire(kRacine, QStringLiteral("CanRaise")), QVariant(true));
  EXPECT_EQ(ecoute_->Lire(kRacine, QStringLiteral("CanQuit")), QVariant(true));
  EXPECT_EQ(ecoute_->Lire(kRacine, QStringLiteral("HasTrackList")), QVariant(false));

  // Raise and Quit only emit a signal here, and the process goes on running after Quit. The zero
  // count after Raise shows that the two requests are not mixed up.
  QSignalSpy montre(mpris_.get(), &TMpris::AffichageDemande);
  QSignalSpy ferme(mpris_.get(), &TMpris::FermetureDemandee);
  Appeler(QStringLiteral("org.mpris.MediaPlayer2.Raise"));
  EXPECT_EQ(montre.count(), 1);
  EXPECT_EQ(ferme.count(), 0);
  Appeler(QStringLiteral("org.mpris.MediaPlayer2.Quit"));
  EXPECT_EQ(ferme.count(), 1);
}

// Play, Pause, PlayPause and Stop become the playback room's commands only
// where they have something to do.
TEST_F(Mpris, LesCommandesSuiventLEtat) {
  struct Cas {
    TEtatLecture etat;
    const char* methode;
    // Expected number of toggle requests, then of stop requests, for one call.
    int bascules;
    int arrets;
  };
  // Play, Pause and PlayPause share one toggle signal, so the state decides whether it may be
  // sent: Play while playing must give 0, as a toggle would do the opposite of what was asked.
  // Stop does nothing when already stopped.
  const Cas cas[] = {
      {TEtatLecture::Arrete, "Play", 1, 0},    {TEtatLecture::Joue, "Play", 0, 0},
      {TEtatLecture::EnPause, "Play", 1, 0},   {TEtatLecture::Joue, "Pause", 1, 0},
      {TEtatLecture::EnPause, "Pause", 0, 0},  {TEtatLecture::Arrete, "Pause", 0, 0},
      {TEtatLecture::Joue, "PlayPause", 1, 0}, {TEtatLecture::Arrete, "PlayPause", 1, 0},
      {TEtatLecture::Joue, "Stop", 0, 1},      {TEtatLecture::EnPause, "Stop", 0, 1},
      {TEtatLecture::Arrete, "Stop", 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.methode) + " in state " + StatutMpris(c.etat).toStdString());
    // Each row sets its own starting state, so the rows do not depend on their order.
    mpris_->DefinirLecture(c.etat, false);
    // Created inside the loop and after the state is set, so that each row counts from zero.
    QSignalSpy bascules(mpris_.get(), &TMpris::BasculeDemandee);
    QSignalSpy arrets(mpris_.get(), &TMpris::ArretDemande);
    Appeler(kLecteur + u'.' + QLatin1String(c.methode));
    // No wait is needed: gdbus has returned with the reply, and the player's signals were emitted
    // while the call was handled.
    EXPECT_EQ(bascules.count(), c.bascules);
    EXPECT_EQ(arrets.count(), c.arrets);
    if (!bascules.isEmpty()) {
      // The argument is true for each method that toggles, pausing included.
      EXPECT_EQ(bascules.first().first(), QVariant(true));
    }
  }
}

TEST_F(Mpris, LeTitreDuDirectEstUnePisteQuiChangeAvecLui) {
  mpris_->DefinirLecture(TEtatLecture::Joue, false);
  // Titles come in with the ampersand doubled, and clients must see it single: "Rock && Roll" is
  // published as "Rock & Roll".
  mpris_->DefinirTitre(QStringLiteral("Rock && Roll"), QStringLiteral("Les Artistes"));
  AMP_ATTENDRE_EGAL(ecoute_->DernierAnnonce(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"),
                    5000);

  QVariantMap meta = ecoute_->Metadonnees();
  EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Rock & Roll"));
  EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Les Artistes")});
  // The live stream's album is the third identity field given in SetUp.
  EXPECT_EQ(meta.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Ampliphonie"));
  // A live stream has no length: the key is left out, not set to zero, and CanSeek goes with it.
  EXPECT_FALSE(meta.contains(QStringLiteral("mpris:length")));
  EXPECT_EQ(ecoute_->Lire(kLecteur, QStringLiteral("CanSeek")), QVariant(false));
  // The picture is a file other programs can read.
  const QUrl art(meta.value(QStringLiteral("mpris:artUrl")).toString());
  // Fatal, because the lines below open the path.
  ASSERT_TRUE(art.isLocalFile()) << art.toString().toStdString();
  // The path lies under the cache and not in the test's temporary folder, so it is the copy and
  // not the file handed in.
  EXPECT_TRUE(art.toLocalFile().startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)));
  QFile copie(art.toLocalFile());
  ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
  EXPECT_EQ(copie.readAll(), QByteArray("\x89PNG\r\n\x1a\n une image"));

  const QVariant piste = meta.value(QStringLiteral("mpris:trackid"));
  // The type is checked as well as the text: MPRIS wants an object path, and a plain string with
  // the same characters would go out under another D-Bus type.
  ASSERT_EQ(piste.userType(), qMetaTypeId<QDBusObjectPath>());
  const QString premiere = piste.value<QDBusObjectPath>().path();

  // A new title: announced, under a new track id.
  const qsizetype avant = ecoute_->Changements.size();
  mpris_->DefinirTitre(QStringLiteral("Suivant"), QString());
  // Waiting for more than before is enough, since the checks below look at the newest signal.
  AMP_ATTENDRE_VRAI(ecoute_->Changements.size() > avant, 5000);
  const QVariantMap annonce = ecoute_->Changements.last().value(QStringLiteral("Metadata")).toMap();
  EXPECT_EQ(annonce.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Suivant"));
  // Without an artist the key is absent, not present with an empty text.
  EXPECT_FALSE(annonce.contains(QStringLiteral("xesam:artist")));
  const QString seconde = annonce.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
  EXPECT_NE(seconde, premiere);
  EXPECT_TRUE(seconde.startsWith(u'/'));

  // The same title again is no change.
  const qsizetype apres = ecoute_->Changements.size();
  // Messages of one connection arrive in order. Once "Paused" is here, a signal caused by the
  // repeated title would be here too, so a count of one more proves that the repeat sent nothing.
  mpris_->DefinirTitre(QStringLiteral("Suivant"), QString());
  mpris_->DefinirLecture(TEtatLecture::EnPause, false);
  AMP_ATTENDRE_EGAL(ecoute_->DernierAnnonce(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"),
                    5000);
  EXPECT_EQ(ecoute_->Changements.size(), apres + 1);
  EXPECT_FALSE(ecoute_->Changements.last().contains(QStringLiteral("Metadata")));

  // Stopped: no track.
  mpris_->DefinirLecture(TEtatLecture::Arrete, false);
  AMP_ATTENDRE_EGAL(ecoute_->DernierAnnonce(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"),
                    5000);
  // MPRIS reserves this path for "no current track".
  EXPECT_EQ(ecoute_->Metadonnees().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

TEST_F(Mpris, LeVolumeEstCeluiDuProgramme) {
  // Only the preference is changed: the player follows it without being called. Preferences count
  // from 0 to 100 and the bus from 0.0 to 1.0, so 70 is announced as 0.7.
  preferences_->setVolume(70);
  AMP_ATTENDRE_VRAI(ecoute_->DernierAnnonce(QStringLiteral("Volume")).isValid(), 5000);
  EXPECT_DOUBLE_EQ(ecoute_->DernierAnnonce(QStringLiteral("Volume")).toDouble(), 0.7);

  struct Cas {
    const char* ecrit;
    int volume;
  };
  // The value written is bounded, then kept as a whole percentage: 1.5 gives 100, -0.5 gives 0 and
  // 0.333 gives 33.
  const Cas cas[] = {{"0.25", 25}, {"1.5", 100}, {"-0.5", 0}, {"0.333", 33}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ecrit);
    QSignalSpy demandes(mpris_.get(), &TMpris::VolumeDemande);
    // Set expects a variant, which GVariant text writes between angle brackets. They also keep
    // "-0.5" from looking like an option to gdbus.
    Appeler(QStringLiteral("org.freedesktop.DBus.Properties.Set"),
            {kLecteur, QStringLiteral("Volume"), QStringLiteral("<double %1>").arg(QLatin1String(c.ecrit))});
    EXPECT_EQ(preferences_->Volume(), c.volume);
    // The window applies it to its knob and the sound.
    ASSERT_EQ(demandes.count(), 1);
    EXPECT_EQ(demandes.first().first().toInt(), c.volume);
    // What is read back is the stored percentage and not the number written: 0.333 comes back as
    // 0.33.
    EXPECT_DOUBLE_EQ(ecoute_->Lire(kLecteur, QStringLiteral("Volume")).toDouble(), c.volume / 100.0);
  }
}

TEST_F(Mpris, UnPodcastSeChercheEtAnnonceSesSauts) {
  mpris_->DefinirPodcast(QStringLiteral("L'émission && ses invités"));
  mpris_->DefinirLecture(TEtatLecture::Joue, true);
  mpris_->SurPodcastOuvert(120);
  // Length and position come in as seconds and leave as microseconds: 120 becomes 120,000,000 and
  // 30 becomes 30,000,000.
  mpris_->SurBarrePodcast(120, 30, true);
  AMP_ATTENDRE_EGAL(ecoute_->DernierAnnonce(QStringLiteral("CanSeek")), QVariant(true), 5000);

  const QVariantMap meta = ecoute_->Metadonnees();
  EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("L'émission & ses invités"));
  EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 120'000'000);
  // toLongLong() would also accept an int, which goes over the bus as a 32-bit type, so the type
  // has a check of its own.
  EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).userType(), QMetaType::LongLong);
  EXPECT_EQ(ecoute_->Lire(kLecteur, QStringLiteral("Position")).toLongLong(), 30'000'000);
  const QString piste = meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();

  QSignalSpy positions(mpris_.get(), &TMpris::PositionDemandee);
  struct Cas {
    QString methode;
    QStringList arguments;
    int attendu;  // -1: nothing asked
  };
  // The position stays at 30 s throughout, as the test reports no move between rows. Seek adds to
  // it and is bounded: +10 s gives 40, -50 s gives 0 and +500 s gives 120. SetPosition is not
  // bounded but ignored when the target is outside the podcast (121 s of 120, or -1) or when the
  // track is not the current one.
  const Cas cas[] = {
      {QStringLiteral("SetPosition"), {u'\'' + piste + u'\'', QStringLiteral("60000000")}, 60},
      {QStringLiteral("SetPosition"), {QStringLiteral("'/une/autre/piste'"), QStringLiteral("60000000")}, -1},
      {QStringLiteral("SetPosition"), {u'\'' + piste + u'\'', QStringLiteral("121000000")}, -1},
      {QStringLiteral("SetPosition"), {u'\'' + piste + u'\'', QStringLiteral("-- -1")}, -1},
      {QStringLiteral("Seek"), {QStringLiteral("10000000")}, 40},
      {QStringLiteral("Seek"), {QStringLiteral("-- -50000000")}, 0},
      {QStringLiteral("Seek"), {QStringLiteral("500000000")}, 120},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE((c.methode + u' ' + c.arguments.join(u' ')).toStdString());
    // One spy serves the whole table, so the previous row's request must be cleared.
    positions.clear();
    QStringList arguments;
    // "-- -1" becomes two arguments. The "--" ends the options, without which gdbus would take the
    // negative number for one.
    for (const QString& a : c.arguments) arguments << a.split(u' ');
    Appeler(kLecteur + u'.' + c.methode, arguments);
    if (c.attendu < 0) {
      EXPECT_TRUE(positions.isEmpty());
    } else {
      ASSERT_EQ(positions.count(), 1);
      EXPECT_EQ(positions.first().first().toInt(), c.attendu);
    }
  }

  // The podcast player moved there; the jump's end is announced with it.
  mpris_->SurBarrePodcast(120, 60, true);
  // The bar is updated first because the announced position is the last one it gave: 60 s, sent as
  // 60,000,000. A count of exactly one also shows that neither the earlier bar update nor the Seek
  // requests announced a jump.
  mpris_->SurSautTermine();
  AMP_ATTENDRE_EGAL(ecoute_->Sauts.size(), 1, 5000);
  EXPECT_EQ(ecoute_->Sauts.first(), 60'000'000);

  // Back to the live stream: no length, no seeking, and its own track.
  mpris_->SurPodcastFerme();
  mpris_->DefinirLecture(TEtatLecture::Joue, false);
  mpris_->DefinirTitre(QStringLiteral("En direct"), QString());
  AMP_ATTENDRE_EGAL(ecoute_->DernierAnnonce(QStringLiteral("CanSeek")), QVariant(false), 5000);
  const QVariantMap direct = ecoute_->Metadonnees();
  EXPECT_FALSE(direct.contains(QStringLiteral("mpris:length")));
  // The live track has another id, so a SetPosition still naming the podcast's track no longer
  // matches.
  EXPECT_NE(direct.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(), piste);
  positions.clear();
  // The call is answered without an error, which Appeler checks, yet it asks for nothing.
  Appeler(kLecteur + QStringLiteral(".Seek"), {QStringLiteral("10000000")});
  EXPECT_TRUE(positions.isEmpty());
  EXPECT_EQ(ecoute_->Lire(kLecteur, QStringLiteral("Position")).toLongLong(), 0);
}

// The desktop's own client: playerctl finds the player by its name, reads
// what it plays and drives it.
TEST_F(Mpris, PlayerctlLeVoitEtLeCommande) {
  // playerctl is an optional tool: where it is not installed the test is skipped, not failed.
  if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty()) GTEST_SKIP() << "playerctl missing";
  mpris_->DefinirLecture(TEtatLecture::Joue, false);
  mpris_->DefinirTitre(QStringLiteral("Un titre"), QStringLiteral("Un artiste"));
  const auto joueurs = bus_.Executer(QStringLiteral("playerctl"), {QStringLiteral("--list-all")});
  // playerctl lists a player by its bus name without the org.mpris.MediaPlayer2 prefix. The whole
  // output is compared, so a second player on this bus would fail the check.
  EXPECT_EQ(joueurs.Sortie, QStringLiteral("ampliphonie"));
  const auto meta =
      bus_.Executer(QStringLiteral("playerctl"),
                    {QStringLiteral("-p"), QStringLiteral("ampliphonie"), QStringLiteral("metadata"),
                     QStringLiteral("--format"), QStringLiteral("{{status}}|{{artist}}|{{title}}|{{album}}")});
  EXPECT_EQ(meta.Sortie, QStringLiteral("Playing|Un artiste|Un titre|Ampliphonie"));

  QSignalSpy bascules(mpris_.get(), &TMpris::BasculeDemandee);
  const auto pause = bus_.Executer(QStringLiteral("playerctl"),
                                   {QStringLiteral("-p"), QStringLiteral("ampliphonie"), QStringLiteral("play-pause")});
  EXPECT_EQ(pause.Code, 0) << pause.Erreurs.toStdString();
  AMP_ATTENDRE_EGAL(bascules.count(), 1, 5000);

  const auto volume = bus_.Executer(QStringLiteral("playerctl"), {QStringLiteral("-p"), QStringLiteral("ampliphonie"),
                                                                  QStringLiteral("volume"), QStringLiteral("0.4")});
  EXPECT_EQ(volume.Code, 0) << volume.Erreurs.toStdString();
  AMP_ATTENDRE_EGAL(preferences_->Volume(), 40, 5000);
}

// A second holder of the name, or no bus at all: the room stays quiet and
// the first one goes on answering.
TEST_F(Mpris, SansBusOuSansNomLaPieceSeTait) {
  // Preferences of their own keep these players from touching the first one's volume. Declared
  // before them, they also outlive them.
  TPreferences autres(dossier_.filePath(QStringLiteral("autres.ini")));
  TMpris seconde(bus_.Connexion(QStringLiteral("seconde")), autres, IdentiteAutre());
  // The fixture's player already owns the name, so publishing reports false.
  EXPECT_FALSE(seconde.Publie());
  EXPECT_EQ(ecoute_->Lire(kRacine, QStringLiteral("Identity")).toString(), QStringLiteral("Ampliphonie le Player"));

  // No socket exists at that path: connectToBus gives back a connection that is not connected.
  const QDBusConnection absente = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=") + dossier_.filePath(QStringLiteral("aucun-bus")), QStringLiteral("absente"));
  {
    // The inner block destroys this player before its connection is closed by name below.
    TMpris sansBus(absente, autres, IdentiteAutre());
    EXPECT_FALSE(sansBus.Publie());
    sansBus.DefinirLecture(TEtatLecture::Joue, false);
    sansBus.DefinirTitre(QStringLiteral("Titre"), QString());
    // The metadata is built from the player's own state, so it stays right even with nobody to
    // send it to.
    EXPECT_EQ(sansBus.Metadonnees().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Titre"));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("absente"));
}

}  // namespace

#include "test_mpris.moc"
