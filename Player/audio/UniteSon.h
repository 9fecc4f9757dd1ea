#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <mutex>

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

// Element 0 is the sum of elements 1..29, the levels (0..1) of 29 bands.
using TSpectre = std::array<float, 30>;

// The sound unit, a room of its own. It owns the audio state, takes the
// values it needs through its Definir* slots and announces what the window
// and the other rooms show through its signals; it knows no window.
//
// Thread: everything runs on the thread that owns the object (the main
// thread), except the metadata callback, which runs on the engine's stream
// thread: it replaces MusiqueEnCours under the lock and posts TitreChange
// to the owner's thread. The destructor frees the stream at once, and the
// engine joins the stream's thread when it frees it, so no callback reaches
// a destroyed unit.
//
// Fades: a 200 ms ramp is driven by a timer of the owner's event loop, which
// keeps serving its events meanwhile (a ramp of less than 10 ms ends at
// once). PauseSon and ArreterSon do their work when their ramp has brought
// the sound to 0 (at once when it is already 0 or nothing is open): until
// then Muet, FluxAudio and PodcastEnCours keep their values; then they
// announce PauseTerminee and ArretTermine. A command that arrives during a
// ramp:
// - Connecter during the fade-out of a pause resumes: the pause is dropped
//   and the sound fades back in from where it is. JouerPodcast does the same
//   for a podcast being paused.
// - Connecter or JouerPodcast during the fade-out of a stop completes the
//   stop at once (the rest of the ramp is skipped: the new stream must not
//   open while the old one still plays), then proceeds from nothing open.
// - InitialiserSon during the fade-out of a stop runs when the stop ends.
// - PauseSon during a stop's fade-out does nothing; ArreterSon during a
//   pause's fade-out turns it into a stop, from where the sound is.
// - AppliquerVolume and FonduVolume during the fade-out of a pause or a stop
//   are ignored (the sound is on its way out). During any other ramp,
//   AppliquerVolume becomes its new end value, reached in the time left,
//   and FonduVolume replaces it.
// - JouerPodcast replacing an open stream that is not being stopped frees it
//   at once, without its fade, since it answers whether the podcast plays.
class TUniteSon : public QObject {
  Q_OBJECT

 public:
  explicit TUniteSon(QObject* parent = nullptr);
  ~TUniteSon() override;
  TUniteSon(const TUniteSon&) = delete;
  TUniteSon& operator=(const TUniteSon&) = delete;

  static constexpr int kDureeFonduMs = 200;

  // --- state
  std::uint32_t FluxAudio() const { return fluxAudio_; }  // the open stream; 0 = nothing open
  bool PodcastEnCours() const { return podcastEnCours_; }  // a podcast whose playback started
  bool Muet() const { return muet_; }  // paused: the live stream runs silently, a podcast is paused
  bool TamponNormal() const { return tamponNormal_; }  // false: the listener minimised the live delay
  int DureeTampon() const { return dureeTampon_; }     // network buffer, ms, 0..5000
  bool ErreurConnexion() const { return erreurConnexion_; }  // the last connection failed
  bool FonduEnCours() const { return fondu_.isActive(); }
  // What is on air; both fields read together under the lock. Any thread.
  TMusiqueEnCours MusiqueEnCours() const;

  // --- queries
  bool SonActif() const;
  float VolumeCanal() const;  // the channel's volume, 0..100; 0 when nothing is open
  bool LireSpectre(TSpectre& Sortie);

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
  // The connection label and its caption ("Connexion...\r(tentative 1/3)").
  // Connecter does not return to the event loop between its attempts: the
  // receiver repaints the label at once.
  void ErreurConnexionVisible(bool visible);
  void LegendeErreurConnexion(const QString& legende);
  // After the attempts of Connecter; silencieuse: an automatic reconnection ran.
  void ConnexionTerminee(bool reussie, bool silencieuse);
  void ErreurConnexionChange(bool erreur);
  // The podcast seek bar: prepared (maximum in seconds, bar enabled, end
  // caption written, its timer started), moved, put back (its timer stopped).
  void PodcastOuvert(int maximumSecondes);
  void PodcastPosition(int secondes);
  void PodcastFerme();
  void TitreChange(const TMusiqueEnCours& musique);
  // The ramp of a pause or a stop reached 0 and the unit did the rest.
  void PauseTerminee();
  void ArretTermine();

 private:
  enum class FinFondu { Aucune, Pause, Arret };

  void poserVolume(float V);  // the channel's volume, muted or not
  void demarrerFondu(int duree, float depart, float arrivee, FinFondu fin);
  void etapeFondu();
  void terminerFondu();
  void terminerPause();
  void terminerArret();
  void libererFlux();  // frees the open stream at once: nothing open
  void changerErreurConnexion(bool erreur);
  void changerMusique(const TMusiqueEnCours& musique);
  TListeIP listeAdresses(bool ordreFixe) const;
  bool essayerAdresse(const TIP& ip);
  void lireTitreCourant();
  static void SurNouveauTitre(std::uint32_t sync, std::uint32_t canal, std::uint32_t donnee, void* utilisateur);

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
  FinFondu finFondu_ = FinFondu::Aucune;
  bool initialiserApresArret_ = false;

  mutable std::mutex verrouMusique_;  // guards musique_
  TMusiqueEnCours musique_;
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
