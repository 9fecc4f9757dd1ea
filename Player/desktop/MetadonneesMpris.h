#pragma once
#include <QString>
#include <QVariantMap>

// What the desktop's media controls are told of playback, pure: the state
// names and the metadata map, built from the room's record.

// Playing, paused or stopped, as the media controls name them.
enum class TEtatLecture { Arrete, Joue, EnPause };

// "Playing", "Paused" or "Stopped".
QString StatutMpris(TEtatLecture etat);

// What is on air, as the room records it. Texts in the display form (one
// "&" for one "&").
struct TPisteMpris {
  // Stopped: no track at all.
  bool Presente = false;
  // The track's number: a new title, a new number.
  quint64 Numero = 0;
  QString Titre;
  QString Artiste;
  QString Album;       // the station's name
  QString AdresseArt;  // a file:// address of the station's icon, or empty
  // A podcast's length in microseconds; 0 when unknown or live.
  qint64 LongueurUs = 0;
};

// The object path that names track `numero`.
QString CheminPiste(quint64 numero);
// The object path of "no track".
QString CheminAucunePiste();

// The metadata map: mpris:trackid always (the "no track" path when none),
// then the fields that hold something (xesam:artist as a list of one).
QVariantMap MetadonneesMpris(const TPisteMpris& piste);
