#pragma once
#include <QObject>

class QTimer;

// The playback modes the window shows (play, pause and stop pictures, the
// spectrum, the tray menu's captions).
enum class TModeLecture {
  DirectEnCours = 0,
  PodcastEnCours = 1,
  DirectMuet = 2,
  PodcastEnPause = 3,
  Arrete = 4,
};

// Play, Pause and Stop for the live stream, the blinking connection label and
// the automatic connection and reconnection. Owns HorlogeSpectrum (the
// silence watchdog), HorlogeErreurConnexion, HorlogeRelanceConnexion and
// HorlogeDemarrageAutomatique, and the flags RelanceSilencieuse and
// RelanceEnMuet. It asks the sound unit for work through its signals and
// learns the outcome through SurConnexionTerminee. Main thread only.
class TLecture : public QObject {
  Q_OBJECT
 public:
  explicit TLecture(QObject* parent = nullptr);

  bool RelanceSilencieuse() const { return relanceSilencieuse_; }
  bool RelanceEnMuet() const { return relanceEnMuet_; }
  TModeLecture Mode() const { return mode_; }
  bool PodcastChoisi() const { return podcastChoisi_; }
  // 0 nothing to do, 1 connect at the first idle moment, 2 done.
  int EtatEcouteLancement() const { return etatEcouteLancement_; }

 public Q_SLOTS:
  // The end of the window's construction: the silence watchdog runs.
  void Demarrer();
  // The window is shown at a normal start with the option "Connexion
  // automatique" on: listening starts at the first idle moment.
  void PreparerEcouteAuLancement();
  // The application's first idle moment after construction.
  void PremiereInactivite();
  // `ordreFixe` false (Shift held) tries the addresses in random order.
  void Play(bool ordreFixe = true);
  void Pause(bool podcast = false);
  void Stop();
  // The sound unit's answer to a connection request.
  void SurConnexionTerminee(bool reussie, bool silencieuse);
  // Starts (true) or cancels (false) the start-up countdown.
  void DemarrageAutomatique(bool lancer);
  // The options page's own reconnection leaves the stream muted.
  void DefinirRelanceEnMuet(bool enMuet);
  // The podcast command: stops the live stream first (a paused podcast
  // resumes instead), then asks for the current podcast (PodcastDemande).
  void CommandePodcast();
  // The sound unit's answer to the podcast command.
  void SurPodcastLance(bool reussi);
  // Whether a podcast is selected.
  void DefinirPodcastChoisi(bool choisi);

 Q_SIGNALS:
  void ConnexionDemandee(bool ordreFixe);
  void PauseDemandee();
  void ArretDemande();
  void ModeChange(TModeLecture mode);
  // The connection label's tag: 2 once a connection failed (the label blinks).
  void EtiquetteErreurConnexionChange(int tag);
  void RelanceChange(bool silencieuse, bool enMuet);
  // The start-up countdown was cancelled: the directory is asked at once.
  void AnnuaireDemande(bool force);
  // Open the current podcast.
  void PodcastDemande();
  // The listener count starts again (the podcast could not be opened).
  void ConnectesAReinitialiser();

 private:
  void ChangerMode(TModeLecture mode);

  QTimer* horlogeSpectrum_;
  QTimer* horlogeErreurConnexion_;
  QTimer* horlogeRelanceConnexion_;
  QTimer* horlogeDemarrageAutomatique_;
  bool relanceSilencieuse_ = false;
  bool relanceEnMuet_ = false;
  int etatEcouteLancement_ = 0;
  TModeLecture mode_ = TModeLecture::Arrete;
  bool podcastChoisi_ = false;
};
