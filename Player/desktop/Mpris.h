#pragma once
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "MetadonneesMpris.h"

class TPreferences;

// What the room says of the program, given once.
struct TIdentiteMpris {
  QString Identite;      // the program's name as the desktop shows it
  QString EntreeBureau;  // the desktop entry's id, without ".desktop"
  QString NomStation;    // the album of every track
  // A picture of the station (a file or a resource path), copied into the
  // cache folder so that other programs can read it; empty: no picture.
  QString Icone;
};

// The media-player face of the program on the session bus: the desktop's
// media keys and controls see it and drive it. Its state is what the other
// rooms announce (the playback state, the title on air, the podcast's
// length and position), and the volume is the preferences' own. Commands
// from the bus come out as signals that the application object wires to
// the playback room, the podcast player and the window.
//
// The properties below carry the names the bus imposes: the adaptors
// generated from the interfaces' XML read and write them, and call the
// slots of the same names. Each change of a player property is announced
// with PropertiesChanged (the position excepted, as the interface says;
// a jump announces Seeked).
//
// Without a session bus, or when another program holds the name, the room
// does nothing and says so in one line. Main thread only.
class TMpris : public QObject {
  Q_OBJECT
  // org.mpris.MediaPlayer2
  Q_PROPERTY(bool CanQuit READ Vrai)
  Q_PROPERTY(bool CanRaise READ Vrai)
  Q_PROPERTY(bool HasTrackList READ Faux)
  Q_PROPERTY(QString Identity READ Identite)
  Q_PROPERTY(QString DesktopEntry READ EntreeBureau)
  Q_PROPERTY(QStringList SupportedUriSchemes READ Aucun)
  Q_PROPERTY(QStringList SupportedMimeTypes READ Aucun)
  // org.mpris.MediaPlayer2.Player
  Q_PROPERTY(QString PlaybackStatus READ Statut)
  Q_PROPERTY(double Rate READ Vitesse WRITE setVitesse)
  Q_PROPERTY(QVariantMap Metadata READ Metadonnees)
  Q_PROPERTY(double Volume READ VolumeMpris WRITE setVolumeMpris)
  Q_PROPERTY(qlonglong Position READ PositionUs)
  Q_PROPERTY(double MinimumRate READ Vitesse)
  Q_PROPERTY(double MaximumRate READ Vitesse)
  Q_PROPERTY(bool CanGoNext READ Faux)
  Q_PROPERTY(bool CanGoPrevious READ Faux)
  Q_PROPERTY(bool CanPlay READ Vrai)
  Q_PROPERTY(bool CanPause READ Vrai)
  Q_PROPERTY(bool CanSeek READ PeutChercher)
  Q_PROPERTY(bool CanControl READ Vrai)

 public:
  static constexpr char kNomService[] = "org.mpris.MediaPlayer2.ampliphonie";
  static constexpr char kChemin[] = "/org/mpris/MediaPlayer2";
  static constexpr char kInterfaceLecteur[] = "org.mpris.MediaPlayer2.Player";

  TMpris(QDBusConnection bus, TPreferences& preferences, TIdentiteMpris identite, QObject* parent = nullptr);
  ~TMpris() override;

  // The room answers on the bus under its name.
  bool Publie() const { return publie_; }

  bool Vrai() const { return true; }
  bool Faux() const { return false; }
  QStringList Aucun() const { return {}; }
  QString Identite() const { return identite_.Identite; }
  QString EntreeBureau() const { return identite_.EntreeBureau; }
  QString Statut() const { return StatutMpris(etat_); }
  double Vitesse() const { return 1.0; }
  // The rate is fixed: a new one is ignored.
  void setVitesse(double) {}
  QVariantMap Metadonnees() const { return MetadonneesMpris(piste_); }
  double VolumeMpris() const;
  void setVolumeMpris(double volume);
  qlonglong PositionUs() const;
  bool PeutChercher() const;
  // The file:// address of the icon copied into the cache, or empty.
  const QString& AdresseArt() const { return piste_.AdresseArt; }

 public Q_SLOTS:
  // --- what the other rooms announce
  // Playback's state, and whether the open stream is a podcast.
  void DefinirLecture(TEtatLecture etat, bool podcast);
  // The title on air, in the labels' form (a doubled "&" for one).
  void DefinirTitre(const QString& titre, const QString& artiste);
  // The chosen podcast's name (the title while it plays).
  void DefinirPodcast(const QString& nom);
  // The sound unit opened a podcast of that length (seconds), or closed it.
  void SurPodcastOuvert(int longueurSecondes);
  void SurPodcastFerme();
  // The podcast player's seek bar: where the podcast is, in seconds.
  void SurBarrePodcast(int maximum, int position, bool active);
  // A jump of the podcast ended: where it landed is announced.
  void SurSautTermine();

  // --- the bus's methods (names imposed)
  void Raise();
  void Quit();
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  void Next() {}
  void Previous() {}
  void Seek(qlonglong Offset);
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
  void OpenUri(const QString&) {}

 Q_SIGNALS:
  // Raise and Quit: the window shows itself, the program closes.
  void AffichageDemande();
  void FermetureDemandee();
  // Play, Pause and PlayPause when they have something to do: the tray
  // menu's play/pause command (the addresses in their fixed order).
  void BasculeDemandee(bool ordreFixe);
  void ArretDemande();
  // Volume written: the program's volume (0..100) to apply, already stored
  // in the preferences.
  void VolumeDemande(int volume);
  // Seek and SetPosition: the podcast's new place, in seconds.
  void PositionDemandee(int secondes);
  // The bus's signal (relayed by the adaptor): the position jumped.
  void Seeked(qlonglong Position);

 private:
  void Enregistrer();
  void CopierIcone();
  // The player's properties as they are now (the position excepted).
  QVariantMap ProprietesLecteur() const;
  // Announces the properties that changed since the last announcement.
  void Publier();
  void NouvellePiste();
  void ActualiserTitre();

  QDBusConnection bus_;
  TPreferences& preferences_;
  TIdentiteMpris identite_;
  bool publie_ = false;

  TEtatLecture etat_ = TEtatLecture::Arrete;
  bool podcast_ = false;
  QString titreDirect_;
  QString artisteDirect_;
  QString nomPodcast_;
  int longueurPodcastSecondes_ = 0;
  int positionPodcastSecondes_ = 0;
  TPisteMpris piste_;
  QVariantMap annonce_;  // the properties last announced
};
