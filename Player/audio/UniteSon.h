#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "../nowplaying/SonTitre.h"
#include "../services/SonConnectes.h"
#include "CadenceTitres.h"
#include "SonLecture.h"
#include "SonPodcast.h"

// The live stream player: opens the station's stream from a list of
// addresses, fades, pauses by muting, stops, turns the stream's metadata into
// a title and an artist, computes the spectrum levels and plays podcasts.

struct TMusiqueEnCours {
  QString Titre;
  QString Artiste;
  bool operator==(const TMusiqueEnCours&) const = default;
};
Q_DECLARE_METATYPE(TMusiqueEnCours)

struct TIP {
  QString Adresse;
  bool VerifierNom = false;  // the stream must announce the station's name
};
using TListeIP = QList<TIP>;

class TTentativesConnexion;
class TSautPodcast;

// The sound unit, a room of its own. It owns the audio state, takes the
// values it needs through its Definir* slots and announces what the window
// and the other rooms show through its signals; it knows no window.
//
// Thread: everything runs on the thread that owns the object (the main
// thread), except two things. The metadata callback runs on the engine's
// stream thread: it replaces MusiqueEnCours under the lock and posts
// TitreChange to the owner's thread (one hand-over pending at a time, the
// announcements paced by TCadenceTitres). The attempts of Connecter run on a
// thread of their own (TTentativesConnexion), which posts each attempt and
// its end to the owner's thread; the signals are all emitted there. Neither
// a command nor the destructor waits for the attempts' thread (it may sit in
// the system's resolver): cancelled, it posts nothing more and ends by
// itself. The destructor then frees the stream at once; the engine joins the
// stream's thread when it frees it, so no callback reaches a destroyed unit.
//
// Connection: Connecter returns at once (ConnexionEnCours() is then true and
// ConnexionEnCoursChange(true) announced), except when it resumes a paused
// live stream, which needs no connection and announces none. The attempts'
// labels (LegendeErreurConnexion) arrive as the addresses are tried; when
// one answers, or none did, the unit plays it (or shows the failure) on the
// owner's thread and announces ConnexionEnCoursChange(false), then
// ConnexionTerminee. The reconnection flags (DefinirRelance) are those in
// force when Connecter was called. ArreterSon, PauseSon, a new Connecter,
// JouerPodcast and the destructor cancel a connection under way: the opening
// in progress is abandoned at once, a stream that answers afterwards is freed
// unplayed, and the cancelling call announces ErreurConnexionVisible(false),
// ConnexionEnCoursChange(false) and Occupe(false) (only the middle one for a
// connection still waiting for a stop, below); nothing of the cancelled
// connection arrives after that, and ConnexionTerminee never does.
//
// Fades: a 200 ms ramp of 10 ms steps (a ramp up from 0 applies its first
// step at once) is driven by a timer of the owner's event loop, which keeps
// serving its events meanwhile (a ramp of less than 10 ms ends at once).
// PauseSon and ArreterSon do their work when their ramp has brought
// the sound to 0 (at once when it is already 0 or nothing is open): until
// then Muet, FluxAudio and PodcastEnCours keep their values; then they
// announce PauseTerminee and ArretTermine. A command that arrives during a
// ramp:
// - Connecter during the fade-out of a pause resumes: the pause is dropped
//   and the sound fades back in from where it is. JouerPodcast does the same
//   for a podcast being paused.
// - Connecter or JouerPodcast during the fade-out of a stop waits for it
//   (the program's one queue of commands after a stop: the playback room
//   hands its commands over at once):
//   the sound fades fully out, the stop frees the stream and announces
//   ArretTermine (the receiver may initialise the engine there), then the
//   command runs from nothing open. Such a JouerPodcast returns false at
//   once (PodcastEnAttente() is then true) and its outcome comes with
//   PodcastLance. A later command replaces the waiting one; ArreterSon and
//   PauseSon drop it.
// - InitialiserSon during the fade-out of a stop runs when the stop ends.
// - PauseSon during a stop's fade-out does nothing; ArreterSon during a
//   pause's fade-out turns it into a stop, from where the sound is.
// - AppliquerVolume and FonduVolume during the fade-out of a pause or a stop
//   are ignored (the sound is on its way out). During any other ramp,
//   AppliquerVolume becomes its new end value, reached in the time left,
//   and FonduVolume replaces it.
// - JouerPodcast replacing an open stream that is not being stopped frees it
//   at once, without its fade.
//
// Podcasts: JouerPodcast opens the address on a thread of its own (a
// TTentativesConnexion of one address) and returns false at once
// (PodcastEnAttente() is then true); the outcome comes with PodcastLance,
// after PodcastOuvert and PodcastPosition when it plays. Only the resume of
// a paused podcast answers at once (PodcastLance comes before it returns). ArreterSon,
// PauseSon, Connecter, a new JouerPodcast and the destructor abandon an
// opening: its thread is interrupted, a stream that answers afterwards is
// freed unplayed, Occupe(false) is announced and PodcastLance never comes.
// A jump (PositionnerSecondes) runs on a thread of its own (TSautPodcast)
// and returns at once; PodcastDecodage announces that the stream could not
// jump and decodes forward, PodcastSautTermine its end. A later jump, a stop,
// a new stream and the destructor abandon it (nothing more is announced of
// it); the engine bounds each jump.
class TUniteSon : public QObject,
                  public ISonLecture,    // playback
                  public ISonTitre,      // the title display
                  public ISonConnectes,  // the listener count
                  public ISonPodcast {   // the podcast player
  Q_OBJECT

 public:
  explicit TUniteSon(QObject* parent = nullptr);
  ~TUniteSon() override;
  TUniteSon(const TUniteSon&) = delete;
  TUniteSon& operator=(const TUniteSon&) = delete;

  static constexpr int kDureeFonduMs = 200;
  static constexpr std::uint32_t kOptionsFlux = 0x800000;  // the engine's options for every stream opened

  // --- state
  std::uint32_t FluxAudio() const override { return fluxAudio_; }   // the open stream; 0 = nothing open
  bool PodcastEnCours() const override { return podcastEnCours_; }  // a podcast whose playback started
  bool Muet() const { return muet_; }                  // paused: the live stream runs silently, a podcast is paused
  bool TamponNormal() const { return tamponNormal_; }  // false: the listener minimised the live delay
  int DureeTampon() const { return dureeTampon_; }     // network buffer, ms, 0..5000
  bool ErreurConnexion() const { return erreurConnexion_; }  // the last connection failed
  bool FonduEnCours() const { return fondu_.isActive(); }
  // From Connecter (not a resume) until ConnexionTerminee or a cancellation.
  bool ConnexionEnCours() const override { return connexion_ != EtatConnexion::Aucune; }
  // A JouerPodcast has not given its outcome yet: it waits for a stop's
  // fade-out, or its opening is under way.
  bool PodcastEnAttente() const { return podcastApresArret_.has_value() || ouverturePodcast_ != nullptr; }
  // A stop is fading out: Connecter and JouerPodcast wait for its end.
  bool ArretEnCours() const override { return finFondu_ == FinFondu::Arret; }
  // What is on air; both fields read together under the lock. Any thread.
  TMusiqueEnCours MusiqueEnCours() const;

  // --- queries
  bool SonActif() const override;
  float VolumeCanal() const override;  // the channel's volume, 0..100; 0 when nothing is open
  bool LireSpectre(TSpectre& Sortie) override;
  bool SonDepuisLecture() override;
  // The podcast player's side (UniteSonPodcast.cpp).
  double LongueurSecondes() const override;
  double PositionSecondes() const override;
  bool PositionnerSecondes(int secondes) override;
  bool SautEnCours() const override { return sautEnCours_; }

 public Q_SLOTS:
  // --- inputs
  // The listening volume (0..100) the fades bring the sound to; applying it
  // to the channel at once is AppliquerVolume(CourbeVolume(volume)).
  void DefinirVolume(int volume);
  // The raw "IP" setting: the listener's own address, tried first.
  void DefinirReglageIP(const QString& ip);
  // The directory's addresses and the backup addresses, tried after it.
  void DefinirAdresses(const QStringList& adresses, const QStringList& secours);
  // Buffering, used from the next InitialiserSon on.
  void DefinirTampon(bool tamponNormal, int dureeTampon);
  // An automatic reconnection runs (no status texts); a connection must leave the stream muted.
  void DefinirRelance(bool silencieuse, bool enMuet);
  // The display went idle: MusiqueEnCours is emptied while nothing is open
  // (a stream opened since keeps what it announced). Announces nothing.
  void ViderMusiqueEnCours();

  // --- operations
  void InitialiserSon();
  void Connecter(bool OrdreFixe);
  void ArreterSon();
  void PauseSon();
  bool JouerPodcast(const QString& Adresse);
  void AppliquerVolume(float V);
  // A ramp of the channel's volume from Depart to Arrivee over Duree ms.
  void FonduVolume(int Duree, float Depart, float Arrivee);

 Q_SIGNALS:
  void Occupe(bool occupe);  // busy cursor on, or back to normal
  // The connection label and its caption ("Connexion...\r(tentative 1/3)"),
  // announced as each attempt starts.
  void ErreurConnexionVisible(bool visible);
  void LegendeErreurConnexion(const QString& legende);
  // A connection is under way (Connecter) or no longer (ended or cancelled).
  void ConnexionEnCoursChange(bool enCours);
  // After the attempts of Connecter, the stream playing (or muted) when
  // reussie; silencieuse: an automatic reconnection ran.
  void ConnexionTerminee(bool reussie, bool silencieuse);
  void ErreurConnexionChange(bool erreur);
  // The podcast seek bar: prepared (maximum in seconds, bar enabled, end
  // caption written, its timer started), moved, put back (its timer stopped).
  void PodcastOuvert(int maximumSecondes);
  void PodcastPosition(int secondes);
  void PodcastFerme();
  void TitreChange(const TMusiqueEnCours& musique);
  // The outcome of a JouerPodcast that opens (or waited for a stop): the podcast plays.
  void PodcastLance(bool lance);
  // The jump under way could not jump: it decodes forward up to its position.
  void PodcastDecodage();
  // The jump under way ended: at its position when reussi, otherwise where
  // the stream really is.
  void PodcastSautTermine(bool reussi);
  // The ramp of a pause or a stop reached 0 and the unit did the rest.
  void PauseTerminee();
  void ArretTermine();

 private:
  enum class FinFondu { Aucune, Pause, Arret };
  enum class EtatConnexion { Aucune, ApresArret, Tentatives };
  struct TDemandeConnexion {
    bool OrdreFixe = true;
    bool Silencieuse = false;  // the reconnection flags when Connecter was called
    bool EnMuet = false;
  };

  void PoserVolume(float V);  // the channel's volume, muted or not
  void DemarrerFondu(int duree, float depart, float arrivee, FinFondu fin);
  void EtapeFondu();
  float ValeurFondu(qint64 ecouleMs) const;  // the ramp's value that far into it
  void TerminerFondu();
  void LancerPause();
  void LancerArret();
  void TerminerPause();
  void TerminerArret();
  void LibererFlux();  // frees the open stream at once: nothing open
  void ChangerErreurConnexion(bool erreur);
  void ChangerMusique(const TMusiqueEnCours& musique);
  TListeIP ListeAdresses(bool ordreFixe) const;
  void ConnecterDemande(const TDemandeConnexion& demande);
  void LancerTentatives(const TListeIP& liste);
  void AnnoncerTentative(quint64 generation, int tentative, qsizetype total);
  void FinirConnexion(quint64 generation);
  void AnnulerConnexion();  // a connection under way, or waiting for a stop
  void ChangerConnexion(EtatConnexion etat);
  bool OuvrirPodcast(const QString& adresse);
  void FinirOuverturePodcast(quint64 generation);
  void AnnulerOuverturePodcast();  // a podcast being opened
  void AnnoncerDecodage(std::uint64_t numero);
  void FinirSaut(std::uint64_t numero, bool reussi);
  void AnnulerSaut();  // the jump under way, which then announces nothing more
  void LireTitreCourant();
  static void SurNouveauTitre(std::uint32_t sync, std::uint32_t canal, const char* texte, void* utilisateur);
  void TitreArrive();    // owner's thread: the stream's thread handed a title over
  void AnnoncerTitre();  // owner's thread: TitreChange with the title on air

  std::uint32_t fluxAudio_ = 0;
  bool podcastEnCours_ = false;
  bool muet_ = false;
  bool tamponNormal_ = true;
  int dureeTampon_ = 5000;
  bool erreurConnexion_ = false;

  int volume_ = 100;
  QString reglageIP_;
  QStringList adresses_;
  QStringList adressesSecours_;
  bool relanceSilencieuse_ = false;
  bool relanceEnMuet_ = false;

  QTimer fondu_{this};  // parented, so that it follows the unit to another thread
  QElapsedTimer depuisDebutFondu_;
  int dureeFondu_ = 0;
  float departFondu_ = 0;
  float arriveeFondu_ = 0;
  int avanceFonduMs_ = 0;  // a ramp up from 0 runs one step ahead of its clock
  FinFondu finFondu_ = FinFondu::Aucune;
  bool initialiserApresArret_ = false;

  // The connection under way: its attempts, the request it answers, and a
  // number that the attempts' posted news must match to be heard.
  EtatConnexion connexion_ = EtatConnexion::Aucune;
  bool connexionAnnoncee_ = false;  // the last ConnexionEnCoursChange
  TDemandeConnexion demande_;
  quint64 generation_ = 0;
  std::unique_ptr<TTentativesConnexion> tentatives_;
  std::optional<QString> podcastApresArret_;  // JouerPodcast waiting for a stop

  // The podcast being opened, and the number its posted end must match.
  std::unique_ptr<TTentativesConnexion> ouverturePodcast_;
  quint64 generationPodcast_ = 0;
  // The jumps' thread (started at the first jump), the number of the last
  // jump asked, whose news alone are heard, and whether it is under way.
  std::unique_ptr<TSautPodcast> sauts_;
  std::uint64_t numeroSaut_ = 0;
  bool sautEnCours_ = false;

  mutable std::mutex verrouMusique_;  // guards musique_
  TMusiqueEnCours musique_;

  // Titles from the stream's thread: one hand-over to the owner's thread at a
  // time (set by the callback that posts it, cleared when the title is
  // announced), and the announcements paced (TCadenceTitres), so that a
  // server that changes its title in every metadata block cannot flood the
  // event loop.
  std::atomic<bool> titreEnAttente_{false};
  TCadenceTitres cadenceTitres_;  // owner's thread
  QElapsedTimer horlogeTitres_;   // owner's thread
  QTimer titreDiffere_{this};     // owner's thread: the end of the interval of a burst
};

// --- pure logic

int CourbeVolume(float V);
// Tags: a metadata text as the stream sent it (UTF-8, or Windows-1252 when
// not valid UTF-8), or null. The fields keep the labels' form ("&" doubled);
// a text that holds neither "StreamTitle" nor "TITLE=" leaves them as they are.
void LireTitre(const char* Tags, QString& Titre, QString& Artiste);
// Tags: the ICY header lines, each zero-terminated, ended by an empty one; or null.
bool NomStationValide(const char* Tags);
void MelangerAdresses(TListeIP& Liste);
void AjouterAdresse(TListeIP& Liste, const QString& Adresse, bool VerifierNom);

// The "IP" setting as an address: lower-cased, "http://" put in front unless
// it already names http or https; empty stays empty.
QString AdresseReglageIP(const QString& valeur);
