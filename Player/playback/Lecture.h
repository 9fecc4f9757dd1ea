#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

#include "SonLecture.h"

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

// What the window shows of playback, as the modes and the commands leave it:
// the pictures ImagePlay, ImagePause, ImageStop (always shown; reactive with
// the hand cursor), ImagePodcastPlay and ImagePodcastPause, the spectrum's
// visibility, and the tray menu's items MenuPlayPause and MenuStop (images
// by their index in ImageList4). The values at creation are the window's.
struct TAffichageLecture {
  bool PlayVisible = true;
  bool PlayReactive = true;
  bool PauseVisible = false;
  bool PauseReactive = true;
  bool StopReactive = false;
  bool PodcastPlayVisible = false;
  bool PodcastPlayReactive = true;
  bool PodcastPauseVisible = false;
  bool PodcastPauseReactive = true;
  bool SpectreVisible = true;
  QString MenuPlayPause = QStringLiteral("Ecouter en direct");
  int ImageMenuPlayPause = 1;
  QString MenuStop = QStringLiteral("Arrêter");
  int ImageMenuStop = 5;
  bool MenuStopActif = false;
  bool operator==(const TAffichageLecture&) const = default;
};

// The tray tip of the start-up countdown: the program's name and version,
// the seconds left (with the plural) and how to cancel, on several lines.
QString AstuceDecompte(const QString& version, int secondes);
// The program's name and version, the tray tip outside the countdown.
QString AstuceProgramme(const QString& version);

// Play, Pause and Stop, the playback modes, the blinking connection label,
// the automatic connection at start (first idle moment, or the countdown
// after a start from the start-up entry) and the automatic reconnection (the
// silence watchdog and the silent retries every 30 seconds).
//
// Owns HorlogeSpectrum (each tick reads the levels once, announces them,
// then the watchdog judges them; while the spectrum is not drawn it only
// asks the unit whether there was sound), HorlogeErreurConnexion,
// HorlogeRelanceConnexion and HorlogeDemarrageAutomatique, and the flags
// RelanceSilencieuse and RelanceEnMuet. It reads the sound unit through
// ISonLecture, asks it for work through its signals and learns the outcome
// through its Sur* slots:
// - Play asks for a connection (ConnexionDemandee); its last steps run when
//   the unit's ConnexionTerminee comes (at once for the resume of a pause,
//   which needs no connection).
// - Stop asks for the stop (ArretDemande); its last steps run when the
//   unit's ArretTermine comes, after the fade-out. A Play or a podcast
//   command given meanwhile runs after them, as if the stop had blocked.
// - Waits for the directory's worker end at its DemandeTerminee or after
//   DelaiAttenteAnnuaireMs, whichever comes first; the event loop runs on.
// A command of the listener (Play, Pause, Stop, the podcast command) ends
// an automatic reconnection under way: the unit cancels the connection and
// the retries stop.
//
// Main thread only.
class TLecture : public QObject {
  Q_OBJECT
 public:
  TLecture(ISonLecture& son, QObject* parent = nullptr);

  // Values; the program keeps the defaults, tests set their own.
  // Where the mouse pointer is now (the night rule of the countdown); when
  // unset the pointer counts as moved.
  std::function<QPoint()> PositionSouris;
  // The directory request was made in this run and its worker has not
  // made its last step yet.
  std::function<bool()> AnnuaireEnCours;
  // Hands a web address to the desktop (default: Executer).
  std::function<bool(const QString&)> OuvrirAdresse;
  int DelaiAttenteAnnuaireMs = 5000;

  bool RelanceSilencieuse() const { return relanceSilencieuse_; }
  bool RelanceEnMuet() const { return relanceEnMuet_; }
  TModeLecture Mode() const { return mode_; }
  const TAffichageLecture& Affichage() const { return affichage_; }
  // 0 nothing to do, 1 connect at the first idle moment, 2 done.
  int EtatEcouteLancement() const { return etatEcouteLancement_; }
  // Seconds left of the start-up countdown (the tag of its timer).
  int CompteARebours() const { return compteARebours_; }
  bool DecompteOccupe() const { return decompteOccupe_; }
  // The spectrum's enabled state (it draws), and the silent ticks counted.
  bool SpectreActif() const { return spectreActif_; }
  int TicksSilencieux() const { return ticksSilencieux_; }
  // The connection label: its tag (-1 at creation, 2 after a failure) and caption.
  int TagErreurConnexion() const { return tagErreurConnexion_; }
  const QString& LegendeErreur() const { return legendeErreur_; }
  // The help page that a click on the connection label opens.
  static QString AdresseAide();

 public Q_SLOTS:
  // The end of the window's construction: the spectrum and its watchdog run.
  void Demarrer();
  void DefinirVersion(const QString& version);
  // Fixed when the window is built: whether the program started at night,
  // and where the mouse pointer was then.
  void DefinirNuit(bool nuit, const QPoint& positionSourisDemarrage);
  // The window is shown at a normal start with the option "Connexion
  // automatique" on: listening starts at the first idle moment.
  void PreparerEcouteAuLancement();
  // The application's first idle moment after construction.
  void PremiereInactivite();

  // The listener's commands. `ordreFixe` false (Shift held) tries the
  // addresses in random order.
  void Play(bool ordreFixe = true);
  void Pause(bool podcast = false);
  void Stop();
  // The podcast picture's command: plays or resumes the chosen podcast.
  void CommandePodcast();
  // The tray menu's items.
  void CommandeMenuPlayPause(bool ordreFixe = true);
  void CommandeMenuStop();
  // A click on the connection label: the help page in the browser.
  void ClicErreurConnexion();

  // Starts (true) or cancels (false) the start-up countdown.
  void DemarrageAutomatique(bool lancer);
  // The options page's own reconnection leaves the stream muted.
  void DefinirRelanceEnMuet(bool enMuet);
  // The options page's reconnection of the live stream: Stop then Play,
  // silent, coming back muted when `enMuet`; both flags hold until the
  // connection's outcome is known.
  void RelancerDirect(bool enMuet, bool ordreFixe);
  // A podcast is chosen in the list (its play picture shows), or none.
  void DefinirPodcastChoisi(bool choisi);
  // The window is shown (true) or hidden (false): the spectrum draws only
  // while the window is shown and a stream is open. Hidden, HorlogeSpectrum
  // ticks every 400 ms instead of 80 for the watchdog alone.
  void DefinirSpectreActif(bool actif);

  // What the sound unit and the directory report.
  void SurConnexionTerminee(bool reussie, bool silencieuse);
  void SurArretTermine();
  void SurPodcastLance(bool reussi);
  void SurLegendeErreurConnexion(const QString& legende);
  void SurDemandeAnnuaireTerminee();

  // The timers' handlers (a test may run one tick by calling it).
  void HorlogeSpectrumTimer();
  void HorlogeErreurConnexionTimer();
  void HorlogeRelanceConnexionTimer();
  void HorlogeDemarrageAutomatiqueTimer();

 Q_SIGNALS:
  void ConnexionDemandee(bool ordreFixe);
  void PauseDemandee();
  void ArretDemande();
  void PodcastDemande();
  void ModeChange(TModeLecture mode);
  void AffichageChange(const TAffichageLecture& affichage);
  // The spectrum: shown or hidden by the mode, enabled (drawing) or not, and
  // the levels read at each tick, announced before the watchdog judges them.
  void SpectreVisibleChange(bool visible);
  void SpectreActifChange(bool actif);
  void SpectreLu(const TSpectre& niveaux);
  // The connection label: shown, its caption, its tag, its hint on or off.
  void ErreurConnexionVisible(bool visible);
  void LegendeErreurConnexion(const QString& legende);
  void EtiquetteErreurConnexionChange(int tag);
  void AideErreurConnexionChange(bool active);
  void RelanceChange(bool silencieuse, bool enMuet);
  // The directory is asked (the countdown was cancelled or came to its end).
  void AnnuaireDemande(bool force);
  void TitreARafraichir();
  void ConnectesAReinitialiser();
  // The start-up countdown runs (it owns the tray tip meanwhile).
  void DecompteChange(bool enCours);
  void AstuceIconeChange(const QString& astuce);
  void AnimationIconeChange(bool animee);
  // The busy cursor, on or back to normal.
  void Occupe(bool occupe);

 private:
  // What follows the Play of an automatic step, once its outcome is known.
  enum class TSuite { Aucune, Relance, Decompte, Options };
  // What waits for the directory.
  enum class TAttente { Aucune, Lancement, Decompte };

  void LancerPlay(bool ordreFixe, bool arretFait = false);
  void FinirPlay();
  void LancerPause(bool podcast);
  void LancerStop();
  void LancerPodcast();
  void AbandonnerConnexion();
  void Relancer(bool depuisSpectre);
  void DefinirSuite(TSuite suite);
  void TerminerSuite(bool abandon);
  void AttendreAnnuaire(TAttente attente);
  void FinAttenteAnnuaire();
  void LancerDecompte();
  bool Surveiller();
  void ChangerModeLecture(TModeLecture mode);
  void ChangerRelanceSilencieuse(bool silencieuse);
  void ChangerSpectreActif(bool actif);
  void ChangerTagErreur(int tag);
  void Publier();

  ISonLecture& son_;
  QTimer* horlogeSpectrum_;
  QTimer* horlogeErreurConnexion_;
  QTimer* horlogeRelanceConnexion_;
  QTimer* horlogeDemarrageAutomatique_;
  QTimer* attenteAnnuaire_;

  TAffichageLecture affichage_;
  TAffichageLecture affichagePublie_;
  TModeLecture mode_ = TModeLecture::Arrete;
  bool relanceSilencieuse_ = false;
  bool relanceEnMuet_ = false;
  int etatEcouteLancement_ = 0;
  bool podcastChoisi_ = false;
  QString version_;
  bool nuit_ = false;
  QPoint positionSourisDemarrage_;

  // The commands under way.
  bool connexionEnCours_ = false;  // Play waits for ConnexionTerminee
  bool arretEnCours_ = false;      // Stop waits for ArretTermine
  bool podcastEnCours_ = false;    // the podcast command waits for PodcastLance
  std::function<void()> apresArret_;
  TSuite suite_ = TSuite::Aucune;
  bool spectreSuspendu_ = false;  // HorlogeSpectrum waits for the reconnection's end
  TAttente attente_ = TAttente::Aucune;
  bool erreurAvantAttente_ = false;
  int tagAvantAttente_ = -1;

  // The spectrum and the watchdog.
  TSpectre niveaux_{};
  bool sonEntendu_ = false;  // the last reading: levels not all 0, or sound played
  bool fenetreMontree_ = true;
  bool spectreActif_ = false;
  int ticksSilencieux_ = 0;
  int tagSpectre_ = 0;  // 1: no silence counted until sound is heard again

  // The connection label and the countdown.
  int tagErreurConnexion_ = -1;
  QString legendeErreur_;
  int compteARebours_ = 60;
  bool decompteOccupe_ = false;
};
