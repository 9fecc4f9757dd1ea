/*
 * Keeps one picture of playback, fed by the slots the other rooms call, and shows it on the
 * session bus through the two adaptors. Each slot stores its part, and those that touch the state,
 * the titles or the podcast's length go through ActualiserTitre, which rebuilds piste_ and its
 * number, then Publier, which sends only what differs from annonce_. Commands from the bus change
 * no playback state here: they are checked against the current state and leave as signals. The
 * state moves once the other rooms announce the result.
 */
#include "Mpris.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "AdaptateurMprisLecteur.h"
#include "AdaptateurMprisRacine.h"
#include "Noms.h"
#include "Preferences.h"
#include "Texte.h"

namespace {

// The bus counts in microseconds, the podcast fields in whole seconds.
constexpr qint64 kMicrosecondes = 1000000;

}  // namespace

TMpris::TMpris(QDBusConnection bus, TPreferences& preferences, TIdentiteMpris identite, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), preferences_(preferences), identite_(std::move(identite)) {
  setObjectName(QStringLiteral("Mpris"));
  piste_.Album = identite_.NomStation;
  CopierIcone();
  // The adaptors are children: the bus finds them on this object.
  new TAdaptateurMprisRacine(this);
  new TAdaptateurMprisLecteur(this);
  connect(&preferences_, &TPreferences::VolumeChange, this, &TMpris::Publier);
  // The starting point for Publier's comparison, so that the first announcement holds only what
  // has changed since construction.
  annonce_ = ProprietesLecteur();
  Enregistrer();
}

TMpris::~TMpris() {
  // publie_ is set only when both the object and the name were registered, so a name held by
  // another program is left alone.
  if (!publie_) return;
  bus_.unregisterService(QString::fromLatin1(kNomService));
  bus_.unregisterObject(QString::fromLatin1(kChemin));
}

void TMpris::Enregistrer() {
  if (!bus_.isConnected()) {
    qInfo("Pas de bus de session : le lecteur ne se présente pas aux contrôles multimédias du bureau.");
    return;
  }
  // The object first: a client that sees the name finds it at once.
  if (!bus_.registerObject(QString::fromLatin1(kChemin), this, QDBusConnection::ExportAdaptors)) {
    qInfo("Le chemin %s est déjà pris sur le bus de session.", kChemin);
    return;
  }
  if (!bus_.registerService(QString::fromLatin1(kNomService))) {
    // One copy of the program runs at a time: the holder is another program.
    bus_.unregisterObject(QString::fromLatin1(kChemin));
    qInfo("Le nom %s est déjà pris sur le bus de session.", kNomService);
    return;
  }
  publie_ = true;
}

// Each early return leaves AdresseArt empty, and the metadata then has no picture.
void TMpris::CopierIcone() {
  if (identite_.Icone.isEmpty()) return;
  const QString dossier =
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' + QString::fromUtf8(kNomProgramme);
  const QString copie = dossier + u'/' + QFileInfo(identite_.Icone).fileName();
  QFile source(identite_.Icone);
  // An icon already in place, of the same size, is kept.
  if (!(QFileInfo::exists(copie) && QFileInfo(copie).size() == source.size())) {
    if (!QDir().mkpath(dossier)) return;
    // QFile::copy refuses to overwrite, so an older copy of another size has to go first.
    QFile::remove(copie);
    // A folder that cannot be written: the tracks go without a picture.
    if (!source.copy(copie)) return;
    QFile::setPermissions(copie, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  // Reached with a fresh copy and with one already in place.
  piste_.AdresseArt = QUrl::fromLocalFile(copie).toString();
}

double TMpris::VolumeMpris() const { return preferences_.Volume() / 100.0; }

void TMpris::setVolumeMpris(double volume) {
  // The interface allows values outside 0..1 (and NaN from a careless
  // client): the program's volume stays in its range.
  if (std::isnan(volume)) return;
  // The clamp comes before the conversion, so even an infinite value gives 0 or 100; 0.456 becomes
  // 46.
  const int v = int(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
  preferences_.setVolume(v);
  Q_EMIT VolumeDemande(v);
}

// Widened before the multiplication: one hour is 3,600,000,000 microseconds, more than a 32-bit
// int holds.
qlonglong TMpris::PositionUs() const { return podcast_ ? qlonglong(positionPodcastSecondes_) * kMicrosecondes : 0; }

// A podcast of unknown length (0) cannot be searched, since Seek and SetPosition need an end to
// check against.
bool TMpris::PeutChercher() const { return podcast_ && longueurPodcastSecondes_ > 0 && etat_ != TEtatLecture::Arrete; }

void TMpris::DefinirLecture(TEtatLecture etat, bool podcast) {
  etat_ = etat;
  // Stopping also drops the podcast flag, so the position reads 0 and seeking is refused.
  podcast_ = podcast && etat != TEtatLecture::Arrete;
  ActualiserTitre();
}

void TMpris::DefinirTitre(const QString& titre, const QString& artiste) {
  titreDirect_ = TexteAffiche(titre);
  artisteDirect_ = TexteAffiche(artiste);
  ActualiserTitre();
}

void TMpris::DefinirPodcast(const QString& nom) {
  nomPodcast_ = TexteAffiche(nom);
  ActualiserTitre();
}

void TMpris::SurPodcastOuvert(int longueurSecondes) {
  // A negative length counts as unknown.
  longueurPodcastSecondes_ = std::max(0, longueurSecondes);
  positionPodcastSecondes_ = 0;
  ActualiserTitre();
}

void TMpris::SurPodcastFerme() {
  longueurPodcastSecondes_ = 0;
  positionPodcastSecondes_ = 0;
  ActualiserTitre();
}

// Stored without a call to Publier: the position is not among the announced properties, and
// clients read it through PositionUs.
void TMpris::SurBarrePodcast(int, int position, bool) { positionPodcastSecondes_ = std::max(0, position); }

void TMpris::SurSautTermine() {
  // Sends the last position SurBarrePodcast stored, so the bar's update has to come before this
  // call.
  if (podcast_) Q_EMIT Seeked(PositionUs());
}

// Works on a copy of piste_, so the album, the picture's address and the number carry over. The
// number rises when playback leaves the stopped state, when the title or artist changes, or when a
// length appears or disappears. With number 4 while stopped, playing gives 5; pausing and resuming
// the same title keeps 5.
void TMpris::ActualiserTitre() {
  TPisteMpris piste = piste_;
  piste.Presente = etat_ != TEtatLecture::Arrete;
  piste.Titre = podcast_ ? nomPodcast_ : titreDirect_;
  piste.Artiste = podcast_ ? QString() : artisteDirect_;
  piste.LongueurUs = podcast_ ? qint64(longueurPodcastSecondes_) * kMicrosecondes : 0;
  // A new title, or a stream of the other kind, is a new track.
  if (piste.Presente && (!piste_.Presente || piste.Titre != piste_.Titre || piste.Artiste != piste_.Artiste ||
                         (piste.LongueurUs > 0) != (piste_.LongueurUs > 0)))
    ++piste.Numero;
  // Stored before Publier, which reads the metadata from piste_.
  piste_ = piste;
  Publier();
}

QVariantMap TMpris::ProprietesLecteur() const {
  return {{QStringLiteral("PlaybackStatus"), Statut()},
          {QStringLiteral("Metadata"), Metadonnees()},
          {QStringLiteral("Volume"), VolumeMpris()},
          {QStringLiteral("CanSeek"), PeutChercher()}};
}

// Compares the current properties with annonce_ one by one. Pausing a track, for example, sends
// PlaybackStatus alone, as its metadata and CanSeek stay the same.
void TMpris::Publier() {
  const QVariantMap maintenant = ProprietesLecteur();
  QVariantMap changees;
  for (auto i = maintenant.cbegin(); i != maintenant.cend(); ++i)
    if (annonce_.value(i.key()) != i.value()) changees.insert(i.key(), i.value());
  // Updated even when nothing can be sent, so annonce_ follows the state whether or not the room
  // is on the bus.
  annonce_ = maintenant;
  if (changees.isEmpty() || !publie_) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(QString::fromLatin1(kChemin), QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  // The signal's three arguments in their imposed order: the interface, the changed values, and
  // the names of properties changed without a value, here none.
  signal << QString::fromLatin1(kInterfaceLecteur) << changees << QStringList();
  bus_.send(signal);
}

void TMpris::Raise() { Q_EMIT AffichageDemande(); }

void TMpris::Quit() { Q_EMIT FermetureDemandee(); }

void TMpris::Play() {
  // The signal is a toggle: without this test, Play during playback would ask for a pause. Pause
  // has the opposite test for the same reason.
  if (etat_ != TEtatLecture::Joue) Q_EMIT BasculeDemandee(true);
}

void TMpris::Pause() {
  if (etat_ == TEtatLecture::Joue) Q_EMIT BasculeDemandee(true);
}

void TMpris::PlayPause() { Q_EMIT BasculeDemandee(true); }

void TMpris::Stop() {
  if (etat_ != TEtatLecture::Arrete) Q_EMIT ArretDemande();
}

// Offset is relative and may be negative. At 50 s of a 60 s podcast, +30 s asks for 60 and -90 s
// asks for 0.
void TMpris::Seek(qlonglong Offset) {
  if (!PeutChercher()) return;
  // Past the end is the next track, which a podcast does not have: its end.
  const qint64 cible = std::clamp<qint64>(PositionUs() + Offset, 0, qint64(longueurPodcastSecondes_) * kMicrosecondes);
  // The division drops the fraction of a second.
  Q_EMIT PositionDemandee(int(cible / kMicrosecondes));
}

void TMpris::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  // A position for another track, or outside this one, is ignored.
  if (!PeutChercher() || TrackId.path() != CheminPiste(piste_.Numero)) return;
  // Refused rather than clamped, unlike Seek: for a 60 s podcast, 60,000,000 is accepted and
  // 60,000,001 is not.
  if (Position < 0 || Position > qint64(longueurPodcastSecondes_) * kMicrosecondes) return;
  Q_EMIT PositionDemandee(int(Position / kMicrosecondes));
}
