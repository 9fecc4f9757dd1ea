/*
 * Turns the playback record into the values the media-player interface expects: a status name and
 * a metadata map. MetadonneesMpris picks the track's object path from CheminPiste or
 * CheminAucunePiste, then adds the fields that hold something. Nothing is kept between calls.
 */
#include "MetadonneesMpris.h"

#include <QDBusObjectPath>
#include <QStringList>

QString StatutMpris(TEtatLecture etat) {
  switch (etat) {
    case TEtatLecture::Joue:
      return QStringLiteral("Playing");
    case TEtatLecture::EnPause:
      return QStringLiteral("Paused");
    case TEtatLecture::Arrete:
      break;
  }
  return QStringLiteral("Stopped");
}

QString CheminPiste(quint64 numero) { return QStringLiteral("/fr/ampliphonie/Player/piste/%1").arg(numero); }

QString CheminAucunePiste() { return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"); }

QVariantMap MetadonneesMpris(const TPisteMpris& piste) {
  QVariantMap carte;
  // With no track the map stops at the "no track" path, whatever texts the record still carries.
  if (!piste.Presente) {
    carte.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(CheminAucunePiste())));
    return carte;
  }
  carte.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(CheminPiste(piste.Numero))));
  if (!piste.Titre.isEmpty()) carte.insert(QStringLiteral("xesam:title"), piste.Titre);
  if (!piste.Artiste.isEmpty()) carte.insert(QStringLiteral("xesam:artist"), QStringList{piste.Artiste});
  if (!piste.Album.isEmpty()) carte.insert(QStringLiteral("xesam:album"), piste.Album);
  if (!piste.AdresseArt.isEmpty()) carte.insert(QStringLiteral("mpris:artUrl"), piste.AdresseArt);
  // The value must go in as a 64-bit integer, the type the interface sets for the length; 0,
  // unknown or live, leaves the key out.
  if (piste.LongueurUs > 0) carte.insert(QStringLiteral("mpris:length"), qlonglong(piste.LongueurUs));
  return carte;
}
