#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

#include "DecompteDemarrage.h"
#include "EtiquetteErreur.h"
#include "ModesLecture.h"
#include "SonLecture.h"
#include "SurveillanceSilence.h"

class QTimer;

// What the playback room asks of its surroundings, given at construction.
struct TEnvironnementLecture {
  // Where the mouse pointer is now (the night rule of the countdown); when
  // empty the pointer counts as moved.
  std::function<QPoint()> PositionSouris;
  // The directory request was made in this run and its worker has not made
  // its last step yet; when empty, never.
  std::function<bool()> AnnuaireEnCours;
  // The directory's answer was applied: asking for it again without force
  // starts no request. When empty, it was.
  std::function<bool()> AnnuaireRecu;
};

// The playback room: Play, Pause and Stop and the five playback modes, the
// automatic connection at start (first idle moment, or the countdown after
// a start from the start-up entry) and the automatic reconnection (the
// silence watchdog and the silent retries every 30 seconds).
//
// It is the room's one face to the others; its parts, each with its own
// timers and tested alone, are children that it drives and whose signals it
// passes on:
// - TSurveillanceSilence: HorlogeSpectrum, the levels and the watchdog;
// - TDecompteDemarrage: HorlogeDemarrageAutomatique, the start-up countdown;
// - TEtiquetteErreur: HorlogeErreurConnexion, the connection label.
// It owns HorlogeRelanceConnexion and the flags RelanceSilencieuse and
// RelanceEnMuet. It reads the sound unit through ISonLecture, asks it for
// work through its signals and learns the outcome through its Sur* slots;
// nothing here depends on a signal being delivered at once or later:
// - Play asks for a connection (ConnexionDemandee); its last steps run when
//   the unit's ConnexionTerminee comes, or at once for the resume of a
//   paused live stream (an open stream that no stop is fading out), which
//   needs no connection.
// - Stop asks for the stop (ArretDemande); its last steps run when the
//   unit's ArretTermine comes, after the fade-out. A Play or a podcast
//   command given meanwhile goes to the unit at once: the unit keeps it
//   until the stop has ended (its one queue of commands after a stop). A
//   second Stop, or a Pause, meanwhile drops it there.
// - Waits for the directory's worker end at its DemandeTerminee or after
//   DelaiAttenteAnnuaireMs, whichever comes first; the event loop runs on.
//   At the countdown's end, which asks for the directory, the wait does not
//   hinge on the request having started already: a directory not received
//   yet is awaited too.
// A command of the listener (Play, Pause, Stop, the podcast command) ends
// an automatic reconnection under way: the unit cancels the connection and
// the retries stop.
// While the machine is offline (DefinirEnLigne) nothing reconnects by
// itself: the watchdog judges nothing, and a retry that falls due waits for
// the network, its timer off. Back online the retries go on; Reconnecter,
// at the network's return or the machine's wake-up, reconnects at once a
// live stream that was playing or waiting for its next retry.
//
// Main thread only.
class TLecture : public QObject {
  Q_OBJECT
  Q_PROPERTY(TModeLecture Mode READ Mode NOTIFY ModeChange)
 public:
  explicit TLecture(ISonLecture& son, QObject* parent = nullptr);
  TLecture(ISonLecture& son, TEnvironnementLecture environnement, QObject* parent = nullptr);

  // A value; the program keeps the default, tests set their own.
  int DelaiAttenteAnnuaireMs = 5000;

  bool RelanceSilencieuse() const { return relanceSilencieuse_; }
  bool RelanceEnMuet() const { return relanceEnMuet_; }
  TModeLecture Mode() const { return mode_; }
  const TAffichageLecture& Affichage() const { return affichage_; }
  // 0 nothing to do, 1 connect at the first idle moment, 2 done.
  int EtatEcouteLancement() const { return etatEcouteLancement_; }
  // Seconds left of the start-up countdown (the tag of its timer).
  int CompteARebours() const { return decompte_->CompteARebours(); }
  bool DecompteOccupe() const { return decompte_->Occupe(); }
  // The spectrum's enabled state (it draws), and the silent ticks counted.
  bool SpectreActif() const { return surveillance_->SpectreActif(); }
  int TicksSilencieux() const { return surveillance_->TicksSilencieux(); }
  // The connection label: its tag (-1 at creation, 2 after a failure) and caption.
  int TagErreurConnexion() const { return etiquette_->Tag(); }
  const QString& LegendeErreur() const { return etiquette_->Legende(); }
  // The help page that a click on the connection label opens.
  static QString AdresseAide() { return TEtiquetteErreur::AdresseAide(); }
  bool EnLigne() const { return enLigne_; }
  // A retry of the live stream waits for the network to come back.
  bool RelanceDifferee() const { return relanceDifferee_; }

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
  // A click on the connection label: its help page (AdresseAOuvrir).
  void ClicErreurConnexion();

  // Starts (true) or cancels (false) the start-up countdown.
  void DemarrageAutomatique(bool lancer);
  // The options page's own reconnection leaves the stream muted.
  void DefinirRelanceEnMuet(bool enMuet);
  // The options page's reconnection of the live stream: Stop then Play,
  // silent, coming back muted when `enMuet`; both flags hold until the
  // connection's outcome is known.
  void RelancerDirect(bool enMuet, bool ordreFixe);
  // The network can reach the station (true) or the machine is offline.
  void DefinirEnLigne(bool enLigne);
  // The machine woke up or the network came back: a live stream that was
  // playing (or muted), or that waits for its next retry, reconnects now.
  void Reconnecter();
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
  // A web address for the desktop to open (the label's help page).
  void AdresseAOuvrir(const QString& adresse);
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

  void RelierParties();
  void LancerPlay(bool ordreFixe);
  void FinirPlay();
  void LancerPause(bool podcast);
  void LancerStop();
  void LancerPodcast();
  void AbandonnerConnexion();
  void Relancer();
  void ArmerRelance();
  void AnnulerRelance();
  void DefinirSuite(TSuite suite);
  void TerminerSuite(bool abandon);
  bool AnnuaireEnCours() const;
  bool AnnuaireRecu() const;
  void AttendreAnnuaire(TAttente attente);
  void FinAttenteAnnuaire();
  void LancerDecompte();
  void ChangerModeLecture(TModeLecture mode);
  void ChangerRelanceSilencieuse(bool silencieuse);
  void Publier();

  ISonLecture& son_;
  TEnvironnementLecture environnement_;
  TSurveillanceSilence* surveillance_;
  TDecompteDemarrage* decompte_;
  TEtiquetteErreur* etiquette_;
  QTimer* horlogeRelanceConnexion_;
  QTimer* attenteAnnuaire_;

  TAffichageLecture affichage_;
  TAffichageLecture affichagePublie_;
  TModeLecture mode_ = TModeLecture::Arrete;
  bool relanceSilencieuse_ = false;
  bool relanceEnMuet_ = false;
  int etatEcouteLancement_ = 0;
  bool podcastChoisi_ = false;
  bool enLigne_ = true;
  bool relanceDifferee_ = false;  // a retry fell due offline, or was armed then

  // The commands under way.
  bool connexionEnCours_ = false;  // Play waits for ConnexionTerminee
  bool arretEnCours_ = false;      // Stop waits for ArretTermine
  bool podcastEnCours_ = false;    // the podcast command waits for PodcastLance
  TSuite suite_ = TSuite::Aucune;
  TAttente attente_ = TAttente::Aucune;
};
